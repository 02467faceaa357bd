/*
 * Tests the 2×2 and 3×3 matrix helpers: quarter turns and flips, reset, inversion, and mapping
 * points through a matrix. Each check maps basis vectors or points with Mul, so the results show
 * what the matrices do rather than which elements they store. The 3×3 case reads points as rows,
 * with the translation in the bottom row: x' = x·m[0][0] + y·m[1][0] + m[2][0]. Failed inversions
 * are expected to leave the output matrix as it was.
 */
#include "GXMatrixProc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a matrix from its elements in row order: a and b fill row 0, and c and d fill row 1.
GXMatrix2R2C Make2(float a, float b, float c, float d)
{
    GXMatrix2R2C matrix;
    matrix.m[0][0] = a;
    matrix.m[0][1] = b;
    matrix.m[1][0] = c;
    matrix.m[1][1] = d;
    return matrix;
}

// Compares all four elements exactly, and tags each failure with the case name and the element's
// position.
void ExpectMatrix(const GXMatrix2R2C& actual, const GXMatrix2R2C& expected, const std::string& what)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_FLOAT_EQ(actual.m[r][c], expected.m[r][c]) << what << " [" << r << "][" << c << "]";
}

void ExpectPoint(const GXPointF& actual, float x, float y, const std::string& what)
{
    // A tolerance is used because the turns and flips are checked through multiplication, which
    // may leave tiny rounding errors.
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
}

} // namespace

// On a screen with y downward, "right" is (1, 0) and "down" is (0, 1).
TEST(GXMatrixProc, TurnsAndFlipsMoveScreenDirectionsAsSeen)
{
    struct Case
    {
        const char* name;
        std::function<void(GXMatrix2R2C&)> operation;
        GXPointF right; // where (1, 0) goes
        GXPointF down;  // where (0, 1) goes
    };
    // The expected directions assume that a default-constructed matrix starts as the identity.
    // RotateCW sends right (1, 0) to down (0, 1), which is a clockwise turn on a screen whose y
    // axis points down.
    const Case cases[] = {
        {"RotateCW", GXMatrixProc::RotateCW, {0, 1}, {-1, 0}},
        {"RotateAntiCW", GXMatrixProc::RotateAntiCW, {0, -1}, {1, 0}},
        {"FlipX", GXMatrixProc::FlipX, {-1, 0}, {0, 1}},
        {"FlipY", GXMatrixProc::FlipY, {1, 0}, {0, -1}},
    };
    for (const Case& c : cases) {
        GXMatrix2R2C matrix;
        c.operation(matrix);
        ExpectPoint(GXMatrixProc::Mul(matrix, {1, 0}), c.right.x, c.right.y, c.name);
        ExpectPoint(GXMatrixProc::Mul(matrix, {0, 1}), c.down.x, c.down.y, c.name);
    }
}

TEST(GXMatrixProc, SequencesThatUndoThemselvesGiveTheStart)
{
    // The start is not square: any odd number of quarter turns would swap the 2 and the 1, so an
    // extra or missing step would show.
    const GXMatrix2R2C start = Make2(2.0f, 0.0f, 0.0f, 1.0f);
    using Op = void (*)(GXMatrix2R2C&);
    struct Case
    {
        const char* name;
        std::vector<Op> steps;
    };
    const Case cases[] = {
        {"four clockwise turns",
         {GXMatrixProc::RotateCW, GXMatrixProc::RotateCW, GXMatrixProc::RotateCW, GXMatrixProc::RotateCW}},
        {"four anticlockwise turns",
         {GXMatrixProc::RotateAntiCW, GXMatrixProc::RotateAntiCW, GXMatrixProc::RotateAntiCW,
          GXMatrixProc::RotateAntiCW}},
        {"clockwise then anticlockwise", {GXMatrixProc::RotateCW, GXMatrixProc::RotateAntiCW}},
        {"two flips left-right", {GXMatrixProc::FlipX, GXMatrixProc::FlipX}},
        {"two flips top-bottom", {GXMatrixProc::FlipY, GXMatrixProc::FlipY}},
        {"both flips then two turns",
         {GXMatrixProc::FlipX, GXMatrixProc::FlipY, GXMatrixProc::RotateCW, GXMatrixProc::RotateCW}},
    };
    for (const Case& c : cases) {
        GXMatrix2R2C matrix = start;
        for (Op step : c.steps)
            step(matrix);
        // Each sequence should return exactly to the start, so the comparison is exact rather than
        // approximate.
        ExpectMatrix(matrix, start, c.name);
    }
}

// A pixel-aspect stretch of 2 along the image's x stays attached to the image: after a
// clockwise turn the image's x axis points down on screen and is still twice as long.
TEST(GXMatrixProc, AStretchInTheFirstElementTurnsWithTheImage)
{
    GXMatrix2R2C matrix = Make2(2.0f, 0.0f, 0.0f, 1.0f);
    GXMatrixProc::RotateCW(matrix);
    // The image's x axis, twice as long as its y axis, now points down at length 2.
    ExpectPoint(GXMatrixProc::Mul(matrix, {1, 0}), 0.0f, 2.0f, "image x");
    ExpectPoint(GXMatrixProc::Mul(matrix, {0, 1}), -1.0f, 0.0f, "image y");
    // FlipX reverses only the screen's x direction. Image x points straight down and keeps (0, 2),
    // while image y turns from (-1, 0) to (1, 0).
    GXMatrixProc::FlipX(matrix);
    ExpectPoint(GXMatrixProc::Mul(matrix, {1, 0}), 0.0f, 2.0f, "image x after flip");
    ExpectPoint(GXMatrixProc::Mul(matrix, {0, 1}), 1.0f, 0.0f, "image y after flip");
}

TEST(GXMatrixProc, ResetGivesTheIdentity)
{
    GXMatrix2R2C two = Make2(3, 4, 5, 6);
    GXMatrixProc::Reset(two);
    ExpectMatrix(two, Make2(1, 0, 0, 1), "2 x 2");

    // Two off-diagonal elements are set, so Reset is shown to clear old values as well as write
    // the diagonal.
    GXMatrix3R3C three;
    three.m[2][0] = 10.0f;
    three.m[0][1] = 2.0f;
    GXMatrixProc::Reset(three);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(three.m[r][c], r == c ? 1.0f : 0.0f);
}

TEST(GXMatrixProc, InvertsTwoByTwoMatrices)
{
    struct Case
    {
        GXMatrix2R2C matrix;
        GXMatrix2R2C inverse; // worked out by hand: (1 / det) [d -b; -c a]
    };
    const Case cases[] = {
        {Make2(2, 0, 0, 4), Make2(0.5f, 0, 0, 0.25f)},
        {Make2(0, 1, -1, 0), Make2(0, -1, 1, 0)},
        {Make2(1, 2, 3, 4), Make2(-2, 1, 1.5f, -0.5f)},
        {Make2(0.002f, 0, 0, 0.002f), Make2(500, 0, 0, 500)},
    };
    for (const Case& c : cases) {
        GXMatrix2R2C inverse;
        ASSERT_TRUE(GXMatrixProc::Invert(c.matrix, inverse));
        ExpectMatrix(inverse, c.inverse, "inverse");
    }
}

TEST(GXMatrixProc, InvertsAnAffineDisplayTransform)
{
    // Scale 0.5, a quarter turn and a translation of (100, 40): x' = -0.5 y + 100, y' = 0.5 x + 40.
    GXMatrix3R3C transform;
    transform.m[0][0] = 0.0f;
    transform.m[0][1] = 0.5f;
    transform.m[1][0] = -0.5f;
    transform.m[1][1] = 0.0f;
    transform.m[2][0] = 100.0f;
    transform.m[2][1] = 40.0f;

    // Forward mapping of (10, 20): x' = 20·(-0.5) + 100 = 90 and y' = 10·0.5 + 40 = 45.
    ExpectPoint(GXMatrixProc::Mul(transform, {10, 20}), 90.0f, 45.0f, "forward");

    GXMatrix3R3C inverse;
    ASSERT_TRUE(GXMatrixProc::Invert(transform, inverse));
    // By hand: x = 2 (y' - 40), y = 2 (100 - x').
    ExpectPoint(GXMatrixProc::Mul(inverse, {90, 45}), 10.0f, 20.0f, "inverse");
    // The hand-solved inverse has its translation in the bottom row: x = 2y' − 80 and y = 200 −
    // 2x'.
    EXPECT_NEAR(inverse.m[2][0], -80.0f, 1e-4f);
    EXPECT_NEAR(inverse.m[2][1], 200.0f, 1e-4f);
    EXPECT_NEAR(inverse.m[2][2], 1.0f, 1e-6f);

    double point[2] = {90.0, 45.0};
    // The same array is passed as input and output, so this overload must read both coordinates
    // before writing either one.
    GXMatrixProc::Mul(inverse, point, point);
    EXPECT_NEAR(point[0], 10.0, 1e-4);
    EXPECT_NEAR(point[1], 20.0, 1e-4);
}

TEST(GXMatrixProc, RefusesSingularMatrices)
{
    const GXMatrix2R2C untouched = Make2(7, 7, 7, 7);
    // The third matrix has a determinant of exactly zero. The last one, 1·2.000001 − 2·1 ≈ 1e-6,
    // is only close to zero but must still be refused.
    const GXMatrix2R2C singular2[] = {Make2(0, 0, 0, 0), Make2(1, 2, 2, 4), Make2(1e-3f, 1.0f, 1e-3f, 1.0f),
                                      Make2(1, 2, 1, 2.000001f)};
    for (const GXMatrix2R2C& matrix : singular2) {
        GXMatrix2R2C inverse = untouched;
        // The output starts filled with 7s. Those 7s must still be there after a refusal.
        EXPECT_FALSE(GXMatrixProc::Invert(matrix, inverse));
        ExpectMatrix(inverse, untouched, "left untouched");
    }

    // The linear part has rows (1, 0) and (2, 0), so its determinant is 0 whatever the translation
    // is.
    GXMatrix3R3C flat; // the image collapses onto a line
    flat.m[1][0] = 2.0f;
    flat.m[1][1] = 0.0f;
    flat.m[0][0] = 1.0f;
    flat.m[0][1] = 0.0f;
    flat.m[2][0] = 5.0f;
    GXMatrix3R3C inverse;
    inverse.m[0][0] = 9.0f;
    EXPECT_FALSE(GXMatrixProc::Invert(flat, inverse));
    // The 9 written into the output beforehand shows that a failed 3×3 inversion does not write to
    // it.
    EXPECT_EQ(inverse.m[0][0], 9.0f);
}
