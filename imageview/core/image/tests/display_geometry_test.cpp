/*
 * Tests the display geometry functions. FitKeepingAspect fits a picture into a rectangle by scale
 * only. DisplayTransform builds the image-to-window matrix from a presentation state's zoom, pan
 * and 2 x 2 turn/flip matrix. ResampleSize decides when and to what size pixels are resampled.
 * ImageToTurnedImage and TurnedImageToImage map points between the image and its turned copy. The
 * expected values are worked out by hand and are checked by mapping corner and centre points
 * through the matrices.
 */
#include "core/image/DisplayGeometry.h"

#include <GXMatrixProc.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

GXPointF Map(const GXMatrix3R3C& transform, float x, float y)
{
    // Applies the 3 x 3 transform to one image point.
    return GXMatrixProc::Mul(transform, GXPointF{x, y});
}

// Builds a default state, whose matrix is the identity unless change applies a rotation or flip to
// it.
GXImagePresentationState WithMatrix(void (*change)(GXMatrix2R2C&))
{
    GXImagePresentationState state;
    if (change)
        change(state.matrix);
    return state;
}

TEST(DisplayGeometry, FitsPicturesByTheirLongerSide)
{
    struct Case
    {
        // 512 x 256 in 100 x 100 scales by min(100/512, 100/256), giving 100 x 50. 100 x 100 in
        // 300 x 200 is limited by the height and gives 200 x 200. A zero size gives 0 x 0.
        double columns, rows, width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {512, 256, 100, 100, 100, 50},  {256, 512, 100, 100, 50, 100},
        {100, 100, 300, 200, 200, 200}, {300, 200, 150, 100, 150, 100}, // same aspect
        {0, 100, 100, 100, 0, 0},       {100, 100, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        const FittedSize fitted = FitKeepingAspect(c.columns, c.rows, c.width, c.height);
        EXPECT_DOUBLE_EQ(fitted.width, c.fittedWidth) << c.columns << "x" << c.rows;
        EXPECT_DOUBLE_EQ(fitted.height, c.fittedHeight) << c.columns << "x" << c.rows;
    }
}

TEST(DisplayGeometry, CentresTheFittedImageInTheRectangle)
{
    GXMatrix3R3C transform;
    // A 256-pixel image in a 512 rectangle scales by 2, so the corner stays at 0 and pixel 128
    // lands on 256.
    ASSERT_TRUE(DisplayTransform(256, 256, GXRectF{0, 0, 512, 512}, GXImagePresentationState(), transform));
    const GXPointF corner = Map(transform, 0, 0);
    const GXPointF centre = Map(transform, 128, 128);
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 0);
    EXPECT_FLOAT_EQ(centre.x, 256);
    EXPECT_FLOAT_EQ(centre.y, 256);

    GXMatrix3R3C inverse;
    // The transform must be invertible so that window points can be mapped back to image pixels.
    ASSERT_TRUE(GXMatrixProc::Invert(transform, inverse));
    const GXPointF back = Map(inverse, centre.x, centre.y);
    EXPECT_NEAR(back.x, 128, 1e-3);
    EXPECT_NEAR(back.y, 128, 1e-3);

    // The rectangle's offset is carried into the transform, so the corner moves to (10, 20).
    ASSERT_TRUE(DisplayTransform(256, 256, GXRectF{10, 20, 512, 512}, GXImagePresentationState(), transform));
    EXPECT_FLOAT_EQ(Map(transform, 0, 0).x, 10);
    EXPECT_FLOAT_EQ(Map(transform, 0, 0).y, 20);
}

TEST(DisplayGeometry, ZoomedSizeKeepsTheParityOfTheFittedSize)
{
    GXImagePresentationState state;
    state.zoom = 1.5f;
    GXMatrix3R3C transform;
    // 1.5 x 511 = 766.5: 766 is even, 511 odd, so the zoom becomes 767 / 511.
    ASSERT_TRUE(DisplayTransform(256, 256, GXRectF{0, 0, 511, 511}, state, transform));
    // The expected scale is the adjusted 767 window pixels spread over 256 image pixels.
    EXPECT_NEAR(transform.m[0][0], 767.0 / 511 * 511 / 256, 1e-5);
    // The 767-wide image is centred on the rectangle centre 255.5, so its left edge is at 255.5 -
    // 383.5 = -128.
    EXPECT_NEAR(Map(transform, 0, 0).x, 255.5 - 767.0 / 2, 1e-3);
    // 1.5 x 512 = 768 has the parity of 512: the zoom stays.
    ASSERT_TRUE(DisplayTransform(256, 256, GXRectF{0, 0, 512, 512}, state, transform));
    EXPECT_NEAR(transform.m[0][0], 1.5 * 512 / 256, 1e-5);
}

TEST(DisplayGeometry, TurnsMirrorsAndPansAboutTheRectangleCentre)
{
    // A 200 x 100 image fits a 400 x 400 rectangle as 400 x 200, two window pixels per image
    // pixel; worked out by hand: where the image's top-left corner goes.
    struct Case
    {
        const char* name;
        void (*change)(GXMatrix2R2C&);
        float panX, panY;
        float x, y;
    } cases[] = {
        {"none", nullptr, 0, 0, 0, 100},
        {"clockwise", GXMatrixProc::RotateCW, 0, 0, 300, 0},
        {"anticlockwise", GXMatrixProc::RotateAntiCW, 0, 0, 100, 400},
        {"left-right", GXMatrixProc::FlipX, 0, 0, 400, 100},
        {"top-bottom", GXMatrixProc::FlipY, 0, 0, 0, 300},
        {"panned", nullptr, 0.25f, -0.1f, 100, 60},
    };
    for (const Case& c : cases) {
        GXImagePresentationState state = WithMatrix(c.change);
        state.panX = c.panX;
        state.panY = c.panY;
        GXMatrix3R3C transform;
        ASSERT_TRUE(DisplayTransform(200, 100, GXRectF{0, 0, 400, 400}, state, transform)) << c.name;
        const GXPointF corner = Map(transform, 0, 0);
        EXPECT_NEAR(corner.x, c.x, 1e-3) << c.name;
        EXPECT_NEAR(corner.y, c.y, 1e-3) << c.name;
        // The image centre stays on the (panned) rectangle centre.
        const GXPointF centre = Map(transform, 100, 50);
        EXPECT_NEAR(centre.x, 200 + 400 * c.panX, 1e-3) << c.name;
        EXPECT_NEAR(centre.y, 200 + 400 * c.panY, 1e-3) << c.name;
    }
}

TEST(DisplayGeometry, StretchInTheMatrixWidensThePictureThatIsFitted)
{
    // 100 x 100 pixels twice as wide as high: a 2:1 picture, 200 x 100 in a 200 x 200
    // rectangle; turned a quarter, 100 x 200 about the same centre.
    struct Case
    {
        const char* name;
        void (*change)(GXMatrix2R2C&);
        float left, top, right, bottom;
    } cases[] = {
        {"stretched", nullptr, 0, 50, 200, 150},
        {"stretched and turned", GXMatrixProc::RotateCW, 50, 0, 150, 200},
    };
    for (const Case& c : cases) {
        GXImagePresentationState state;
        // A matrix entry of 2 in x makes the 100 x 100 pixels a 200 x 100 picture. It fits a 200 x
        // 200 rectangle at full width and is centred vertically between 50 and 150.
        state.matrix.m[0][0] = 2.0f;
        if (c.change)
            c.change(state.matrix);
        GXMatrix3R3C transform;
        ASSERT_TRUE(DisplayTransform(100, 100, GXRectF{0, 0, 200, 200}, state, transform)) << c.name;
        const GXPointF a = Map(transform, 0, 0), b = Map(transform, 100, 100);
        EXPECT_NEAR(std::min(a.x, b.x), c.left, 1e-3) << c.name;
        EXPECT_NEAR(std::min(a.y, b.y), c.top, 1e-3) << c.name;
        EXPECT_NEAR(std::max(a.x, b.x), c.right, 1e-3) << c.name;
        EXPECT_NEAR(std::max(a.y, b.y), c.bottom, 1e-3) << c.name;
    }
}

TEST(DisplayGeometry, RefusesImagesWithoutSizeAndEmptyRectangles)
{
    GXMatrix3R3C transform;
    const GXImagePresentationState state;
    // A zero image size, a zero rectangle width or a negative rectangle height is refused.
    EXPECT_FALSE(DisplayTransform(0, 100, GXRectF{0, 0, 100, 100}, state, transform));
    EXPECT_FALSE(DisplayTransform(100, 0, GXRectF{0, 0, 100, 100}, state, transform));
    EXPECT_FALSE(DisplayTransform(100, 100, GXRectF{0, 0, 0, 100}, state, transform));
    EXPECT_FALSE(DisplayTransform(100, 100, GXRectF{0, 0, 100, -5}, state, transform));
}

TEST(DisplayGeometry, ResamplesOnlyOutsideHalfToTwiceTheImageWidth)
{
    struct Case
    {
        int columns, rows, width, height, window;
        bool resampled;
        int targetWidth, targetHeight;
    } cases[] = {
        {512, 512, 256, 256, 256, false, 0, 0},
        {512, 512, 1024, 1024, 1024, false, 0, 0},
        {512, 512, 255, 255, 255, true, 255, 255},
        {512, 512, 1025, 1025, 1025, true, 1025, 1025},
        {512, 256, 300, 300, 300, false, 0, 0},
        {512, 256, 100, 100, 100, true, 100, 50},
        // Zoom 20 in a 1000-pixel window: capped at twice the image width, which the
        // full-resolution pixels serve.
        {1000, 1000, 20000, 20000, 1000, false, 0, 0},
        // A small image in a large window is resampled to the window width at most.
        {100, 100, 20000, 20000, 1000, true, 1000, 1000},
        {100, 50, 20000, 20000, 1000, true, 1000, 500},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        // The target size is checked only when resampling is reported. On a false result width and
        // height are not checked.
        EXPECT_EQ(ResampleSize(c.columns, c.rows, c.width, c.height, c.window, width, height), c.resampled)
            << c.columns << " at " << c.width;
        if (c.resampled) {
            EXPECT_EQ(width, c.targetWidth) << c.columns << " at " << c.width;
            EXPECT_EQ(height, c.targetHeight) << c.columns << " at " << c.width;
        }
    }
}

TEST(DisplayGeometry, TurnedImagePointsStayInPositiveCoordinates)
{
    // A 3 x 2 image; expected pixel positions worked out by hand.
    struct Case
    {
        const char* name;
        void (*change)(GXMatrix2R2C&);
        GXPointF in, out;
    } cases[] = {
        {"none", nullptr, {2, 1}, {2, 1}},
        {"clockwise", GXMatrixProc::RotateCW, {0, 0}, {1, 0}},
        {"clockwise", GXMatrixProc::RotateCW, {2, 0}, {1, 2}},
        {"anticlockwise", GXMatrixProc::RotateAntiCW, {0, 0}, {0, 2}},
        {"left-right", GXMatrixProc::FlipX, {0, 1}, {2, 1}},
        {"top-bottom", GXMatrixProc::FlipY, {0, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        const GXMatrix2R2C matrix = WithMatrix(c.change).matrix;
        const GXPointF turned = ImageToTurnedImage(matrix, 3, 2, c.in);
        EXPECT_FLOAT_EQ(turned.x, c.out.x) << c.name;
        EXPECT_FLOAT_EQ(turned.y, c.out.y) << c.name;
        GXPointF back;
        ASSERT_TRUE(TurnedImageToImage(matrix, 3, 2, turned, back)) << c.name;
        EXPECT_FLOAT_EQ(back.x, c.in.x) << c.name;
        EXPECT_FLOAT_EQ(back.y, c.in.y) << c.name;
    }
    GXMatrix2R2C singular;
    // Zeroing one entry of the identity leaves a singular matrix, so the inverse mapping must
    // fail.
    singular.m[0][0] = 0;
    GXPointF unused;
    EXPECT_FALSE(TurnedImageToImage(singular, 3, 2, GXPointF{1, 1}, unused));
}

} // namespace
