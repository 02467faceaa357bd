/*
 * Builds, inverts and applies the row-vector display matrices. The turns and flips right-multiply
 * a 2 x 2 matrix through MultiplyInPlace. Invert works in double and rejects a determinant that is
 * small next to the row lengths, writing float results only on success. Mul treats a point as a
 * row vector; the 3 x 3 forms add the third row as a translation.
 */
#include "GXMatrixProc.h"

#include "GXAdjugate.h"

#include <cmath>

namespace {

// A determinant this small next to the product of the row lengths (its largest possible
// value) means nearly dependent rows, whatever the scale of the matrix.
constexpr double kSingularRatio = 1e-6;

void MultiplyInPlace(GXMatrix2R2C& matrix, const float (&right)[2][2])
{
    // The product goes into a separate matrix because every entry reads a full row of the
    // original.
    GXMatrix2R2C product;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            product.m[r][c] = matrix.m[r][0] * right[0][c] + matrix.m[r][1] * right[1][c];
    matrix = product;
}

// By Hadamard's inequality the absolute determinant never exceeds this product.
template <int N> double RowLengthProduct(const float (&m)[N][N])
{
    double product = 1.0;
    for (int r = 0; r < N; ++r) {
        double sum = 0.0;
        for (int c = 0; c < N; ++c)
            sum += double(m[r][c]) * m[r][c];
        product *= std::sqrt(sum);
    }
    return product;
}

bool Invertible(double determinant, double rowLengthProduct)
{
    // E.g. rows (1, 1) and (1, 1.000001) give a determinant near 1e-6, below 1e-6 times their
    // product of about 2, and are rejected; diag(1, 1e-7) gives 1e-7 against 1e-13 and passes.
    return std::isfinite(determinant) && determinant != 0.0 &&
           std::fabs(determinant) > kSingularRatio * rowLengthProduct;
}

} // namespace

void GXMatrixProc::Reset(GXMatrix2R2C& matrix)
{
    matrix = GXMatrix2R2C();
}

void GXMatrixProc::Reset(GXMatrix3R3C& matrix)
{
    matrix = GXMatrix3R3C();
}

void GXMatrixProc::RotateCW(GXMatrix2R2C& matrix)
{
    // (1, 0) times this matrix gives (0, 1), so right turns to down.
    MultiplyInPlace(matrix, {{0.0f, 1.0f}, {-1.0f, 0.0f}});
}

void GXMatrixProc::RotateAntiCW(GXMatrix2R2C& matrix)
{
    MultiplyInPlace(matrix, {{0.0f, -1.0f}, {1.0f, 0.0f}});
}

void GXMatrixProc::FlipX(GXMatrix2R2C& matrix)
{
    MultiplyInPlace(matrix, {{-1.0f, 0.0f}, {0.0f, 1.0f}});
}

void GXMatrixProc::FlipY(GXMatrix2R2C& matrix)
{
    MultiplyInPlace(matrix, {{1.0f, 0.0f}, {0.0f, -1.0f}});
}

bool GXMatrixProc::Invert(const GXMatrix2R2C& matrix, GXMatrix2R2C& inverse)
{
    const auto& m = matrix.m;
    const double determinant = double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0];
    if (!Invertible(determinant, RowLengthProduct(m)))
        return false;
    GXMatrix2R2C result;
    result.m[0][0] = float(m[1][1] / determinant);
    result.m[0][1] = float(-m[0][1] / determinant);
    result.m[1][0] = float(-m[1][0] / determinant);
    result.m[1][1] = float(m[0][0] / determinant);
    // Filled in a temporary first, so matrix and inverse may be the same object.
    inverse = result;
    return true;
}

bool GXMatrixProc::Invert(const GXMatrix3R3C& matrix, GXMatrix3R3C& inverse)
{
    const auto& m = matrix.m;
    double adjugate[3][3];
    GXAdjugate3(m, adjugate);
    // Expands along row 0, whose cofactors sit in adjugate column 0.
    const double determinant = m[0][0] * adjugate[0][0] + m[0][1] * adjugate[1][0] + m[0][2] * adjugate[2][0];
    if (!Invertible(determinant, RowLengthProduct(m)))
        return false;
    GXMatrix3R3C result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = float(adjugate[r][c] / determinant);
    inverse = result;
    return true;
}

GXPointF GXMatrixProc::Mul(const GXMatrix2R2C& matrix, const GXPointF& point)
{
    const auto& m = matrix.m;
    return {point.x * m[0][0] + point.y * m[1][0], point.x * m[0][1] + point.y * m[1][1]};
}

GXPointF GXMatrixProc::Mul(const GXMatrix3R3C& matrix, const GXPointF& point)
{
    const auto& m = matrix.m;
    // The third column is never read, so no projective division takes place.
    return {point.x * m[0][0] + point.y * m[1][0] + m[2][0], point.x * m[0][1] + point.y * m[1][1] + m[2][1]};
}

void GXMatrixProc::Mul(const GXMatrix3R3C& matrix, const double* in, double* out)
{
    const auto& m = matrix.m;
    // Both inputs are read before either output is written, which lets in and out overlap.
    const double x = in[0], y = in[1];
    out[0] = x * m[0][0] + y * m[1][0] + m[2][0];
    out[1] = x * m[0][1] + y * m[1][1] + m[2][1];
}
