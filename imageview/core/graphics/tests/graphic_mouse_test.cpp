/*
 * Drives graphics with window mouse messages and direct hit tests through FakeWindow's scale of 2
 * and offset of (10, 20). It checks which part a window point hits, how drags move points in image
 * coordinates, when repaints are requested and which cursor is set. The length fixture sets the
 * points, image and window and then calls UpdateShape, in that order, so that hit tests see the
 * current window shape. Some tests call DragTo directly to check the point arithmetic without any
 * messages.
 */
#include "GraphicTestDoubles.h"
#include "core/graphics/GXGraphicAngle.h"
#include "core/graphics/GXGraphicLength.h"
#include "core/graphics/GXGraphicRectangle.h"

#include <gtest/gtest.h>

namespace {

// A length from image (10, 10) to (60, 10), shown at twice the size from (10, 20): window
// (30, 40) to (130, 40).
struct LengthOnWindow : ::testing::Test
{
    FakeImage image{128, 128, 0.5, 0.5};
    FakeWindow window;
    GXGraphicLength length;

    void SetUp() override
    {
        ASSERT_TRUE(length.SetPoints(PointList({{10, 10}, {60, 10}})));
        length.SetImageObject(&image);
        length.SetWindow(&window);
        length.UpdateShape();
    }

    // This reads the current image point, after any drag.
    GXPointF Point(int index) { return length.GetPoints().GetValue(index); }
};

} // namespace

TEST_F(LengthOnWindow, HandlesWinOverTheBodyAndTheBodyEndsWithTheSegment)
{
    struct Case
    {
        int x, y;
        int kind, index;
    };
    // Window (30, 40) and (130, 40) are the two ends of the line. (31, 41) lies in both handle 0
    // and the band, and the handle wins. (80, 44) is 4 pixels off the line, a body hit, while (80,
    // 46) is 6 pixels off, a miss. (20, 40) lies on the line's extension 10 pixels past the end,
    // beyond the handle.
    const Case cases[] = {
        {31, 41, HitHandle, 0},  // inside both handle 0 and the band
        {129, 38, HitHandle, 1},
        {80, 44, HitBody, 0},    // within 5 pixels of the segment
        {80, 46, HitNone, 0},
        {20, 40, HitNone, 0},    // before the first end, beyond the handle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(length.HitTest(c.x, c.y), c.kind != HitNone) << c.x << ", " << c.y;
        EXPECT_EQ(length.GetHitKind(), c.kind) << c.x << ", " << c.y;
        EXPECT_EQ(length.GetHitIndex(), c.index) << c.x << ", " << c.y;
    }
}

TEST(GraphicMouse, OfHandlesOnOnePointTheLastWins)
{
    FakeWindow window;
    GXGraphicLength length;
    GXGraphicAngle angle;
    GXGraphicRectangle rectangle;
    // Every point sits at image (5, 5), which is window (20, 30), so all handles overlap and the
    // highest index must win.
    ASSERT_TRUE(length.SetPoints(PointList({{5, 5}, {5, 5}})));
    ASSERT_TRUE(angle.SetPoints(PointList({{5, 5}, {5, 5}, {5, 5}})));
    ASSERT_TRUE(rectangle.SetPoints(PointList({{5, 5}, {5, 5}})));
    const struct
    {
        GXGraphic* graphic;
        int handle;
    } cases[] = {{&length, 1}, {&angle, 2}, {&rectangle, 3}};
    for (const auto& c : cases) {
        c.graphic->SetWindow(&window);
        c.graphic->UpdateShape();
        // No image is set, because hit testing needs only the window.
        EXPECT_TRUE(c.graphic->HitTest(20, 30));
        EXPECT_EQ(c.graphic->GetHitKind(), HitHandle);
        EXPECT_EQ(c.graphic->GetHitIndex(), c.handle);
    }
}

TEST_F(LengthOnWindow, DraggingAHandleMovesThatEnd)
{
    // Window (130, 40) is handle 1.
    EXPECT_TRUE(length.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(130, 40)));
    EXPECT_TRUE(length.IsDragging());
    EXPECT_TRUE(length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(150, 60)));
    // Window (150, 60) maps back to image ((150 - 10) / 2, (60 - 20) / 2) = (70, 20).
    EXPECT_EQ(Point(1).x, 70.0f);
    EXPECT_EQ(Point(1).y, 20.0f);
    EXPECT_EQ(Point(0).x, 10.0f);
    // The new segment runs from (10, 10) to (70, 20): hypot(60, 10) image pixels at 0.5 mm each.
    EXPECT_NEAR(length.GetResult().length, 0.5 * std::hypot(60.0, 10.0), 1e-4);
    EXPECT_TRUE(length.OnMessage(WM_LBUTTONUP, 0, At(150, 60)));
    EXPECT_FALSE(length.IsDragging());
    // A second release with no drag open is not taken.
    EXPECT_FALSE(length.OnMessage(WM_LBUTTONUP, 0, At(150, 60)));
}

TEST_F(LengthOnWindow, DraggingTheBodyMovesBothEnds)
{
    // Window (80, 40) is image (35, 10) and window (70, 60) is image (30, 20). The offset (-5, 10)
    // moves the ends to (5, 20) and (55, 20).
    EXPECT_TRUE(length.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(80, 40)));
    EXPECT_TRUE(length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(70, 60)));
    EXPECT_EQ(Point(0).x, 5.0f);
    EXPECT_EQ(Point(0).y, 20.0f);
    EXPECT_EQ(Point(1).x, 55.0f);
    EXPECT_EQ(Point(1).y, 20.0f);
}

TEST_F(LengthOnWindow, ReleaseWhereTheLastMoveWasRequestsNoRepaint)
{
    length.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(80, 40));
    length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 40));
    int before = window.repaints;
    // A release at the last move's point moves nothing and requests no repaint.
    length.OnMessage(WM_LBUTTONUP, 0, At(90, 40));
    EXPECT_EQ(window.repaints, before);

    length.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 40));
    length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(100, 40));
    before = window.repaints;
    // A release one pixel beyond the last move shifts the line again and repaints once.
    length.OnMessage(WM_LBUTTONUP, 0, At(101, 40));
    EXPECT_EQ(window.repaints, before + 1);
}

TEST_F(LengthOnWindow, MovesWithAButtonHeldAreLeftToTheTools)
{
    // Moves with a button held but no drag open are not taken.
    EXPECT_FALSE(length.OnMessage(WM_MOUSEMOVE, MK_RBUTTON, At(80, 40)));
    EXPECT_FALSE(length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(80, 40)));
    const int before = window.repaints;
    // A move with no button is a hover. It is taken and repaints once because the hover kind
    // changes.
    EXPECT_TRUE(length.OnMessage(WM_MOUSEMOVE, 0, At(80, 40)));
    EXPECT_EQ(length.GetHitKind(), HitBody);
    EXPECT_EQ(window.repaints, before + 1);
    EXPECT_TRUE(length.OnMessage(WM_MOUSEMOVE, 0, At(81, 40)));
    EXPECT_EQ(window.repaints, before + 1);  // the same hover look
    // 50 pixels below the line misses, clears the hover and repaints once more.
    EXPECT_FALSE(length.OnMessage(WM_MOUSEMOVE, 0, At(81, 90)));
    EXPECT_EQ(length.GetHitKind(), HitNone);
    EXPECT_EQ(window.repaints, before + 2);
}

TEST_F(LengthOnWindow, PressBesideTheGraphicIsNotTaken)
{
    // (80, 100) is 60 pixels below the line, so the press starts no drag, and the length does not
    // take Delete here.
    EXPECT_FALSE(length.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(80, 100)));
    EXPECT_FALSE(length.IsDragging());
    EXPECT_FALSE(length.OnMessage(WM_KEYDOWN, VK_DELETE, 0));
}

TEST_F(LengthOnWindow, StepsBelowFiveThousandthsOfAPixelAreDroppedNotSummed)
{
    window.scale = 1000.0f;  // one window pixel is 0.001 image pixels
    // The offset keeps the body's window point at (26000, 1000), small enough for the 16-bit words
    // of an LPARAM.
    window.offsetX = window.offsetY = -9000.0f;
    length.UpdateShape();
    const GXPointF body = window.ToWindow({35, 10});
    ASSERT_TRUE(length.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(body)));
    // Each step of 4 window pixels is 0.004 image pixels, below the threshold. The steps are not
    // summed, so even 0.04 in total leaves the points unchanged.
    for (int step = 1; step <= 10; ++step)
        EXPECT_TRUE(length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(int(body.x) + 4 * step, int(body.y))));
    EXPECT_EQ(Point(0).x, 10.0f);
    EXPECT_EQ(Point(1).x, 60.0f);
    // A step of 0.006 moves it.
    EXPECT_TRUE(length.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(int(body.x) + 46, int(body.y))));
    EXPECT_NEAR(Point(0).x, 10.006f, 1e-4);
}

TEST_F(LengthOnWindow, CursorFollowsTheHoverState)
{
    // HitTest sets the hover state that WM_SETCURSOR reads: a body hit gives the size-all cursor,
    // a handle hit gives the hand, and a miss is not taken.
    length.HitTest(80, 40);
    EXPECT_TRUE(length.OnMessage(WM_SETCURSOR, 0, 0));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEALL));
    length.HitTest(130, 40);
    EXPECT_TRUE(length.OnMessage(WM_SETCURSOR, 0, 0));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    length.HitTest(80, 100);
    EXPECT_FALSE(length.OnMessage(WM_SETCURSOR, 0, 0));
}

TEST_F(LengthOnWindow, TitleIsSetAndClearedWithARepaint)
{
    const int before = window.repaints;
    length.SetTitle("L1");
    EXPECT_STREQ(length.GetTitle().c_str(), "L1");
    length.SetTitle(nullptr);
    EXPECT_TRUE(length.GetTitle().empty());
    // Setting the title and clearing it each request a repaint.
    EXPECT_EQ(window.repaints, before + 2);
}

TEST(GraphicMouse, DraggingACornerPastTheOtherSwapsThemHarmlessly)
{
    // A rectangle from (10, 10) to (20, 30) on 1 mm pixels; its handle 1 sits at (20, 10)
    // and moves p1.x and p0.y. Dragged 15 pixels left and 5 down: corners (10, 15), (5, 30).
    FakeImage image(64, 64, 1.0, 1.0);
    FakeWindow window;
    GXGraphicRectangle rectangle;
    ASSERT_TRUE(rectangle.SetPoints(PointList({{10, 10}, {20, 30}})));
    rectangle.SetImageObject(&image);
    rectangle.SetWindow(&window);
    rectangle.UpdateShape();
    // Image (20, 10) is the rectangle's handle 1.
    ASSERT_TRUE(rectangle.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(window.ToWindow({20, 10}))));
    ASSERT_EQ(rectangle.GetHitIndex(), 1);
    ASSERT_TRUE(rectangle.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(window.ToWindow({5, 15}))));
    const GXArray<GXPointF>& p = rectangle.GetPoints();
    EXPECT_EQ(p.GetValue(0).x, 10.0f);
    EXPECT_EQ(p.GetValue(0).y, 15.0f);
    EXPECT_EQ(p.GetValue(1).x, 5.0f);
    EXPECT_EQ(p.GetValue(1).y, 30.0f);
    // The corners (10, 15) and (5, 30) give a 5 by 15 area: 75 pixels, and 75 mm² at 1 mm per
    // pixel.
    EXPECT_EQ(rectangle.GetResult().pixelCount, 5u * 15u);
    EXPECT_NEAR(rectangle.GetResult().area, 75.0f, 1e-4);
}

TEST(GraphicMouse, UnknownHitsDoNotDrag)
{
    GXGraphicAngle angle;
    ASSERT_TRUE(angle.SetPoints(PointList({{0, 0}, {5, 5}, {10, 0}})));
    GXGraphicData out;
    // The angle has handles 0 to 2, so index 3, an extra hit and a label hit are all refused.
    EXPECT_FALSE(angle.DragTo(HitHandle, 3, {0, 0}, {0, 0}, {1, 1}, out));
    EXPECT_FALSE(angle.DragTo(HitExtra, 0, {0, 0}, {0, 0}, {1, 1}, out));
    EXPECT_FALSE(angle.DragTo(HitLabel, 0, {0, 0}, {0, 0}, {1, 1}, out));
    // With the drag ending at (1, 2) from (0, 0), handle 2 moves point 1 from (5, 5) to (6, 7),
    // while point 2 keeps x 10.
    ASSERT_TRUE(angle.DragTo(HitHandle, 2, {0, 0}, {0, 0}, {1, 2}, out));
    EXPECT_EQ(out.points.GetValue(1).x, 6.0f);
    EXPECT_EQ(out.points.GetValue(1).y, 7.0f);
    EXPECT_EQ(out.points.GetValue(2).x, 10.0f);
}

TEST(GraphicMouse, ZeroLengthSegmentHasNoBand)
{
    // Right after the first click both ends coincide: only the handles can be hit.
    FakeWindow window;
    GXGraphicLength length;
    ASSERT_TRUE(length.SetPoints(PointList({{20, 20}, {20, 20}})));
    length.SetWindow(&window);
    ASSERT_TRUE(length.UpdateShape());
    const GXPointF end = window.ToWindow({20, 20});
    // Image (20, 20) is window (50, 60), where the handles of both ends coincide.
    EXPECT_TRUE(length.HitTest(int(end.x), int(end.y)));
    EXPECT_EQ(length.GetHitKind(), HitHandle);
    // Six pixels away in any of these directions is outside the handles, and there is no band to
    // catch it.
    for (int dx : {-6, 6})
        for (int dy : {-6, 0, 6}) {
            EXPECT_FALSE(length.HitTest(int(end.x) + dx, int(end.y) + dy));
            EXPECT_EQ(length.GetHitKind(), HitNone);
        }
    EXPECT_EQ(length.GetResult().length, 0.0f);
    // A zero-length line gives an empty label.
    EXPECT_TRUE(length.GetLabel().empty());
}
