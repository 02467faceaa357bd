/*
 * Provides the size and coordinate arithmetic for drawing images. It covers aspect-kept fitting,
 * the row-vector display transform under a presentation state, the choice of whether to resample
 * before drawing, and mapping points to and from an image turned by a 2x2 matrix. DisplayTransform
 * reads the pixel-aspect stretch back out of the state's matrix, fits the stretched picture, then
 * scales that same matrix. The two turned-image mappings share one offset computation, so each
 * undoes the other.
 */
#include "DisplayGeometry.h"

#include <GXMatrixProc.h>

#include <algorithm>
#include <cmath>

FittedSize FitKeepingAspect(double columns, double rows, double width, double height)
{
    // The condition is written negated, so NaN sizes also give the zero size.
    if (!(columns > 0 && rows > 0 && width > 0 && height > 0))
        return {};
    const double aspect = columns / rows;
    // A 512 x 256 picture into 400 x 300: aspect 2 is above 1.33, so it becomes 400 x 200.
    if (width / height >= aspect)
        return {aspect * height, height};
    return {width, width / aspect};
}

namespace {

// The matrix is the pixel-aspect stretch along the image's rows, followed by turns and
// mirrors whose determinant is +1 or -1: the size of its determinant is the stretch.
double PixelAspectStretch(const GXMatrix2R2C& matrix)
{
    const auto& m = matrix.m;
    const double stretch = std::fabs(double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0]);
    // A zero, infinite or NaN determinant falls back to no stretch.
    return stretch > 0 && std::isfinite(stretch) ? stretch : 1.0;
}

} // namespace

bool DisplayTransform(int columns, int rows, const GXRectF& rect, const GXImagePresentationState& state,
                      GXMatrix3R3C& out)
{
    const double w = rect.width, h = rect.height;
    if (columns <= 0 || rows <= 0 || !(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    const double c = columns, r = rows;
    // The picture fitted is the stretched one, c x stretch wide and r high.
    const double stretchedColumns = c * PixelAspectStretch(state.matrix);
    const double aspect = stretchedColumns / r;
    double fittedWidth = w, fittedHeight = h;
    if (aspect < w / h)
        fittedWidth = std::trunc(h * aspect);
    else
        fittedHeight = std::trunc(w / aspect);

    double zoom = state.zoom;
    const double shorter = std::min(fittedWidth, fittedHeight);
    const long long whole = static_cast<long long>(shorter);
    // The 0.001 keeps a product such as 449.9999 from truncating one pixel short.
    const long long zoomed = static_cast<long long>(zoom * shorter + 0.001);
    // With fitted side 300 and zoom 1.505, zoomed is 451, which is odd, so zoom becomes 452 / 300
    // and both sizes stay even.
    if (whole > 0 && zoomed % 2 != whole % 2)
        zoom = double(zoomed + 1) / double(whole);

    // The scale maps the stretched width onto the fitted width. The stretch itself comes back in
    // when the state's matrix is multiplied in below.
    const double scale = zoom * fittedWidth / stretchedColumns;
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    double a[2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            a[i][j] = scale * state.matrix.m[i][j];
    // With row vectors, the image centre (c/2, r/2) lands at (c/2 a00 + r/2 a10, c/2 a01 + r/2
    // a11). Subtracting that puts the centre on the rectangle's centre, shifted by the pan as a
    // fraction of the rectangle size.
    const double tx = rect.x + w / 2 + w * state.panX - (c / 2 * a[0][0] + r / 2 * a[1][0]);
    const double ty = rect.y + h / 2 + h * state.panY - (c / 2 * a[0][1] + r / 2 * a[1][1]);

    GXMatrix3R3C result;
    result.m[0][0] = float(a[0][0]);
    result.m[0][1] = float(a[0][1]);
    result.m[1][0] = float(a[1][0]);
    result.m[1][1] = float(a[1][1]);
    result.m[2][0] = float(tx);
    result.m[2][1] = float(ty);
    out = result;
    return true;
}

bool ResampleSize(int columns, int rows, int width, int height, int windowWidth, int& targetWidth,
                  int& targetHeight)
{
    FittedSize fitted = FitKeepingAspect(columns, rows, width, height);
    const double limit = std::max(double(windowWidth), 2.0 * columns);
    if (fitted.width > limit) {
        fitted.height *= limit / fitted.width;
        fitted.width = limit;
    }
    const int fittedWidth = int(fitted.width);
    // For 512 columns, a fitted width of 300 lies within 256 to 1024, so nothing is resampled and
    // the targets are left untouched.
    if (columns / 2 <= fittedWidth && fittedWidth <= 2 * columns)
        return false;
    targetWidth = fittedWidth;
    targetHeight = int(fitted.height);
    return true;
}

namespace {

// Where the turned image's far corner lands decides how far it is moved into positive
// coordinates.
GXPointF TurnedOffset(const GXMatrix2R2C& matrix, int columns, int rows)
{
    // A half turn sends corner (511, 511) to (-511, -511), giving offset (511, 511). Coordinates
    // that are already positive are not moved.
    const GXPointF corner = GXMatrixProc::Mul(matrix, GXPointF{float(columns - 1), float(rows - 1)});
    return {std::max(0.0f, -corner.x), std::max(0.0f, -corner.y)};
}

} // namespace

GXPointF ImageToTurnedImage(const GXMatrix2R2C& matrix, int columns, int rows, const GXPointF& point)
{
    const GXPointF turned = GXMatrixProc::Mul(matrix, point);
    const GXPointF offset = TurnedOffset(matrix, columns, rows);
    return {turned.x + offset.x, turned.y + offset.y};
}

bool TurnedImageToImage(const GXMatrix2R2C& matrix, int columns, int rows, const GXPointF& point,
                        GXPointF& out)
{
    GXMatrix2R2C inverse;
    // A singular matrix gives false and leaves out untouched.
    if (!GXMatrixProc::Invert(matrix, inverse))
        return false;
    const GXPointF offset = TurnedOffset(matrix, columns, rows);
    // The offset is removed before the inverse is applied, reversing the order used in
    // ImageToTurnedImage.
    out = GXMatrixProc::Mul(inverse, GXPointF{point.x - offset.x, point.y - offset.y});
    return true;
}
