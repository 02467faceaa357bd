#include "view2d/series/GXScrollbar.h"
#include "view2d/series/ScrollThumb.h"

#include "TestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ThumbCase
{
    int bar;
    int count;
    int position;
    int height;
    int top;
};

// Height: bar / count, at least 32, never more than the bar. Top: (bar - height) / (count - 1) x position.
const ThumbCase kThumbCases[] = {
    {400, 100, 0, 32, 0},                           // 4 pixels would be too small to grab
    {400, 100, 99, 32, 368},                        // the last position reaches the bottom
    {400, 4, 1, 100, 100},   {401, 3, 1, 133, 134}, // 133.67 truncated; (401 - 133) / 2 = 134
    {400, 1, 0, 0, 0},                              // one page: no thumb
    {400, 0, 0, 0, 0},       {20, 5, 3, 20, 0},     // a bar lower than 32 pixels: the thumb fills it
    {32, 5, 4, 32, 0},
};

TEST(ScrollThumb, HeightAndTopFollowTheBar)
{
    for (const ThumbCase& c : kThumbCases) {
        SCOPED_TRACE(testing::Message()
                     << "bar " << c.bar << ", count " << c.count << ", position " << c.position);
        EXPECT_EQ(ThumbHeight(c.bar, c.count), c.height);
        EXPECT_EQ(ThumbTop(c.bar, c.count, c.position), c.top);
    }
}

TEST(ScrollThumb, DraggedThumbGivesTheNearestPosition)
{
    // 4 positions in 400 pixels: the thumb travels 100 pixels per position.
    EXPECT_EQ(ThumbPosition(400, 4, 0), 0);
    EXPECT_EQ(ThumbPosition(400, 4, 49), 0);
    EXPECT_EQ(ThumbPosition(400, 4, 50), 1);
    EXPECT_EQ(ThumbPosition(400, 4, 149), 1);
    EXPECT_EQ(ThumbPosition(400, 4, 300), 3);
    // A thumb that fills its bar cannot move: no position instead of a division by zero.
    EXPECT_EQ(ThumbPosition(32, 5, 0), -1);
    EXPECT_EQ(ThumbPosition(20, 5, 0), -1);
    EXPECT_EQ(ThumbPosition(400, 1, 0), -1);
}

class ScrollLog : public IGXScrollCallback
{
  public:
    std::vector<int> positions;
    void OnScroll(int position) override { positions.push_back(position); }
};

// A 17 x 400 scrollbar in a shown host, with a listener.
class ScrollbarTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar.Create(host.hwnd(), 0, 0, 17, 400));
        bar.MoveWindow(0, 0, 17, 400);
        bar.RegisterCallback(&log);
    }
    HWND Wnd() { return bar.GetWindow(); }
    uint32_t PixelAt(int x, int y)
    {
        RedrawWindow(Wnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return CaptureClient(Wnd()).At(x, y);
    }

    TestHost host;
    GXScrollbar bar;
    ScrollLog log;
};

TEST_F(ScrollbarTest, RangeClampsThePositionAndPlacesTheThumb)
{
    bar.SetRange(4, 2);
    EXPECT_EQ(bar.GetPosition(), 2);
    EXPECT_EQ(log.positions, std::vector<int>{2});
    const RECT thumb = bar.GetThumbRect();
    EXPECT_EQ(thumb.left, 2);
    EXPECT_EQ(thumb.right, 14); // width = client right - 5
    EXPECT_EQ(thumb.top, 200);
    EXPECT_EQ(thumb.bottom, 300);

    bar.SetRange(2, 3);
    EXPECT_EQ(bar.GetPosition(), 1);
    bar.SetRange(0, 5);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(bar.GetThumbRect().bottom - bar.GetThumbRect().top, 0);
    EXPECT_EQ(log.positions, (std::vector<int>{2, 1, 0}));
}

TEST_F(ScrollbarTest, ClicksBesideTheThumbAndTheWheelStepOnePage)
{
    bar.SetRange(4, 0);
    log.positions.clear();
    SendMouse(Wnd(), WM_LBUTTONDOWN, 8, 300, MK_LBUTTON); // below the thumb
    SendMouse(Wnd(), WM_LBUTTONUP, 8, 300);
    EXPECT_EQ(bar.GetPosition(), 1);
    SendMouse(Wnd(), WM_LBUTTONDOWN, 8, 20, MK_LBUTTON); // above it
    SendMouse(Wnd(), WM_LBUTTONUP, 8, 20);
    EXPECT_EQ(bar.GetPosition(), 0);
    SendMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    SendMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(bar.GetPosition(), 2);
    SendMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(bar.GetPosition(), 1);
    EXPECT_EQ(log.positions, (std::vector<int>{1, 0, 1, 2, 1}));
}

TEST_F(ScrollbarTest, StepsStopAtBothEnds)
{
    bar.SetRange(3, 2);
    log.positions.clear();
    bar.StepForward();
    EXPECT_EQ(bar.GetPosition(), 2);
    bar.SetPosition(0);
    bar.StepBack();
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(log.positions, std::vector<int>{0});
}

TEST_F(ScrollbarTest, DraggingTheThumbReportsEveryMoveAndSnapsOnRelease)
{
    bar.SetRange(4, 0); // thumb 0 .. 100, 100 pixels per position
    log.positions.clear();
    SendMouse(Wnd(), WM_LBUTTONDOWN, 8, 50, MK_LBUTTON);
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 60, MK_LBUTTON);  // thumb at 10: still 0
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 230, MK_LBUTTON); // thumb at 180: nearest is 2
    EXPECT_EQ(bar.GetThumbRect().top, 180);
    EXPECT_EQ(PixelAt(8, 185), 0x828282u);              // the dragged colour, where the pointer put it
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 900, MK_LBUTTON); // far below: the thumb stops at the bottom
    EXPECT_EQ(bar.GetThumbRect().top, 300);
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 500, MK_LBUTTON); // back up, still below the bar
    EXPECT_EQ(bar.GetThumbRect().top, 300);
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 190, MK_LBUTTON); // the grabbed point is under the pointer again
    EXPECT_EQ(bar.GetThumbRect().top, 140);
    SendMouse(Wnd(), WM_LBUTTONUP, 8, 190);
    EXPECT_EQ(log.positions, (std::vector<int>{0, 2, 3, 3, 1}));
    EXPECT_EQ(bar.GetPosition(), 1);
    EXPECT_EQ(bar.GetThumbRect().top, 100); // snapped from 140
}

TEST_F(ScrollbarTest, ADragWhoseReleaseIsLostSnapsTheThumbAndLaterMovesChangeNothing)
{
    for (bool captureTaken : {true, false}) {
        SCOPED_TRACE(captureTaken ? "capture taken" : "move without the button");
        bar.SetRange(4, 0); // thumb 0 .. 100, 100 pixels per position
        SendMouse(Wnd(), WM_LBUTTONDOWN, 8, 50, MK_LBUTTON);
        SendMouse(Wnd(), WM_MOUSEMOVE, 8, 190, MK_LBUTTON); // thumb at 140: position 1
        if (captureTaken)
            SetCapture(host.hwnd());
        else
            SendMouse(Wnd(), WM_MOUSEMOVE, 8, 200, 0);
        EXPECT_NE(GetCapture(), Wnd());
        EXPECT_EQ(bar.GetThumbRect().top, 100) << "snapped as at a release";
        log.positions.clear();
        SendMouse(Wnd(), WM_MOUSEMOVE, 8, 330, MK_LBUTTON);
        EXPECT_EQ(bar.GetPosition(), 1);
        EXPECT_EQ(bar.GetThumbRect().top, 100);
        EXPECT_TRUE(log.positions.empty());
        bar.SetPosition(0);
    }
}

TEST_F(ScrollbarTest, AnUnchangedRangeLeavesTheDraggedThumbWhereThePointerHoldsIt)
{
    bar.SetRange(4, 0);
    SendMouse(Wnd(), WM_LBUTTONDOWN, 8, 50, MK_LBUTTON);
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 80, MK_LBUTTON); // thumb at 30, still position 0
    bar.SetRange(4, 0);
    EXPECT_EQ(bar.GetThumbRect().top, 30);
    bar.SetRange(5, 0); // a new count places the thumb again
    EXPECT_EQ(bar.GetThumbRect().top, 0);
    SendMouse(Wnd(), WM_LBUTTONUP, 8, 80);
}

TEST_F(ScrollbarTest, ABarNoTallerThanTheThumbCannotBeDraggedNorCrash)
{
    bar.MoveWindow(0, 0, 17, 30);
    bar.SetRange(5, 2);
    log.positions.clear();
    SendMouse(Wnd(), WM_LBUTTONDOWN, 8, 10, MK_LBUTTON);
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 25, MK_LBUTTON);
    SendMouse(Wnd(), WM_LBUTTONUP, 8, 25);
    EXPECT_EQ(bar.GetPosition(), 2);
    EXPECT_TRUE(log.positions.empty());
}

TEST_F(ScrollbarTest, PaintsTheThumbOnlyWithTwoPagesOrMore)
{
    bar.SetRange(1, 0);
    EXPECT_EQ(PixelAt(8, 5), 0x242424u);
    bar.SetRange(4, 1);
    EXPECT_EQ(PixelAt(8, 150), 0x5A5A5Au);
    EXPECT_EQ(PixelAt(8, 50), 0x242424u);
    EXPECT_EQ(PixelAt(1, 150), 0x242424u); // the thumb keeps two pixels from the left edge
    EXPECT_EQ(PixelAt(2, 150), 0x555555u); // outline
    SendMouse(Wnd(), WM_MOUSEMOVE, 8, 150);
    EXPECT_EQ(PixelAt(8, 150), 0x737373u);
    SendMessageW(Wnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(PixelAt(8, 150), 0x5A5A5Au);
}

} // namespace
