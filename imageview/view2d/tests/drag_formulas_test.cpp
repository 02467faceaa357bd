/*
 * Checks the pure formulas behind the drag tools and the overlay font size, with no windows
 * involved. Each test is a table of inputs with the expected outputs, and the case is streamed
 * into the failure message so a broken row can be told apart. The formulas cover the window-level
 * dead zone, window-level steps, zoom, pan and the font size in points for a given DPI.
 */
#include "view2d/plugins/DragFormulas.h"
#include "view2d/window/OverlayFontSize.h"

#include <gtest/gtest.h>

TEST(WindowLevelDrag, TheDeadZoneIsTwoPixelsAroundThePressPointInBothDirections)
{
    struct Case
    {
        int x, y;
        bool dead;
    };
    // The press point is (100, 100). A move stays dead while both offsets are within 2, for
    // example (102, 98). An offset of 3 on either axis leaves the zone, for example (103, 100) or
    // (97, 102).
    const Case cases[] = {{100, 100, true}, {102, 98, true},   {98, 102, true}, {103, 100, false},
                          {100, 97, false}, {103, 103, false}, {97, 102, false}};
    for (const Case& c : cases)
        EXPECT_EQ(InWindowLevelDeadZone(c.x, c.y, 100, 100), c.dead) << c.x << "," << c.y;
}

TEST(WindowLevelDrag, StepsGrowWithTheWidthAndScaleWithTheSlope)
{
    struct Case
    {
        double centre, width, slope;
        int dx, dy;
        // Outputs after one move of (dx, dy) from the given centre, width and slope.
        double expectedCentre, expectedWidth;
    };
    // step = max(1, trunc(width / 800)); right widens, up (negative dy) raises the centre.
    const Case cases[] = {
        {40, 4000, 1.0, 1, 0, 40, 4005},      // step 5
        {40, 500, 1.0, 1, 0, 40, 501},        // step 0 raised to 1
        {40, 1600, 1.0, -3, 0, 40, 1594},     // step 2
        {40, 1599, 1.0, 0, -4, 44, 1599},     // step 1
        {40, 4000, 0.5, 2, 0, 40, 4005},      // step 5 halved
        {0, 4000, 0.5, 0, 3, -7.5, 4000},     // down lowers the centre
        {-1000, 100, 1.0, 0, 100000, -101000, 100}, // the centre has no limit
        {40, 10, 1.0, -50, 0, 40, 1},         // the width stays at least 1
    };
    for (const Case& c : cases) {
        // For example, width 4000 with slope 0.5 gives step trunc(4000 / 800) x 0.5 = 2.5, so dx 2
        // adds 5 to reach 4005. Width 10 with dx -50 would go to -40, but it is held at 1.
        const WindowLevel result = WindowLevelAfterMove(c.centre, c.width, c.slope, c.dx, c.dy);
        EXPECT_DOUBLE_EQ(result.centre, c.expectedCentre) << "width " << c.width << " dx " << c.dx << " dy " << c.dy;
        EXPECT_DOUBLE_EQ(result.width, c.expectedWidth) << "width " << c.width << " dx " << c.dx << " dy " << c.dy;
    }
}

TEST(ZoomDrag, DraggingTheWindowsHeightChangesTheZoomByOne)
{
    struct Case
    {
        float zoom;
        int height, dy;
        bool changes;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 400, 400, true, 2.0f},
        {1.0f, 400, -100, true, 0.75f},
        {2.5f, 200, 20, true, 2.6f},
        {1.0f, 400, -1000, true, 1.0f / 400}, // negative: one pixel's worth
        {0.0f, 400, 50, false, 0.0f},
        {1.0f, 0, 50, false, 0.0f},
    };
    for (const Case& c : cases) {
        // ZoomAfterMove returns whether it wrote its output, so the output is read only when it
        // does.
        float zoom = -1.0f;
        // The new zoom is zoom + dy / height: 1 + 400 / 400 = 2, 1 - 100 / 400 = 0.75 and 2.5 + 20
        // / 200 = 2.6. A result that would go negative, as in 1 - 1000 / 400, becomes 1 / height
        // instead. A zoom or height of 0 gives no change.
        EXPECT_EQ(ZoomAfterMove(c.zoom, c.height, c.dy, zoom), c.changes) << c.zoom << " " << c.height << " " << c.dy;
        if (c.changes) {
            EXPECT_FLOAT_EQ(zoom, c.expected) << c.zoom << " " << c.height << " " << c.dy;
        }
    }
}

TEST(PanDrag, ThePanMovesByThePointersMoveOverTheWindowsSize)
{
    struct Case
    {
        float panX, panY;
        int width, height, dx, dy;
        float expectedX, expectedY;
    };
    // The pan is turned into whole pixels toward zero before the move is added. For example, 0.123
    // x 200 = 24.6 becomes 24, and with dx 10 the result is 34 / 200. For y, 0 - 5 / 100 gives
    // -0.05.
    const Case cases[] = {
        {0.0f, 0.0f, 200, 100, 10, -5, 0.05f, -0.05f},
        {0.123f, -0.5f, 200, 100, 10, 0, 34.0f / 200, -0.5f}, // trunc(24.6) = 24
        {-0.123f, 0.0f, 200, 100, 0, 1, -24.0f / 200, 0.01f}, // truncated toward zero
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        ASSERT_TRUE(PanAfterMove(c.panX, c.panY, c.width, c.height, c.dx, c.dy, x, y));
        EXPECT_FLOAT_EQ(x, c.expectedX);
        EXPECT_FLOAT_EQ(y, c.expectedY);
    }
}

TEST(PanDrag, AWindowWithoutWidthOrHeightChangesNothing)
{
    // The outputs start at 7, so the false return can be shown to leave them untouched.
    float x = 7, y = 7;
    EXPECT_FALSE(PanAfterMove(0.1f, 0.1f, 0, 100, 5, 5, x, y));
    EXPECT_FALSE(PanAfterMove(0.1f, 0.1f, 100, 0, 5, 5, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

TEST(OverlayFont, TheFontFollowsTheWindowHeightWithinLimits)
{
    struct Case
    {
        int windowHeight, screenHeight;
        double pixels;
    };
    // H is the window height and S the screen height. At H = 0.618 S the size is 618 / 34 pixels.
    // Between 16/34 and 1 of that height the size stays the same, so H 400 also gives 618 / 34.
    // Small windows use H / 16, for example 100 / 16 = 6.25. Large windows use H / 34.
    const Case cases[] = {
        {618, 1000, 618.0 / 34}, // 0.618 of the screen: 0.618 x S / 34
        {400, 1000, 618.0 / 34}, // between 16/34 and 1 of that: the same constant size
        {100, 1080, 100.0 / 16}, // small windows: H / 16
        {2000, 1000, 2000.0 / 34}, // large windows: H / 34
    };
    for (const Case& c : cases) {
        // The expected size is in pixels and is turned into points at the given DPI: 618 / 34 is
        // about 18.18 pixels, which is about 13.63 points at 96 DPI.
        EXPECT_NEAR(OverlayFontPoints(c.windowHeight, c.screenHeight, 96), c.pixels * 72 / 96, 1e-4)
            << c.windowHeight;
        EXPECT_NEAR(OverlayFontPoints(c.windowHeight, c.screenHeight, 120), c.pixels * 72 / 120, 1e-4)
            << c.windowHeight;
    }
}
