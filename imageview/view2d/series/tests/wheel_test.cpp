// Wheel steps queued faster than pages are drawn: added together and shown as one move.
#include "SeriesFixture.h"

#include <string>

namespace {

class WheelTest : public SeriesWindowTest
{
  protected:
    static constexpr int kImages = 120;

    void SetUp() override
    {
        SeriesWindowTest::SetUp();
        AddAll(maker.MakeSeries(kImages));
        series.RegisterCallback(&log);
        Pump();
        log.events.clear();
    }
    void TearDown() override { series.UnRegisterCallback(&log); }

    // Wheel messages queued on the image window as the system queues them: one per notch,
    // back (towards the first image) for a positive delta.
    void QueueWheel(int notches, short delta)
    {
        for (int i = 0; i < notches; ++i)
            ASSERT_TRUE(PostMessageW(ImageWindow(0), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(50, 50)));
    }
    // The images shown, one entry per move that reached the screen.
    std::vector<std::string> Moves() const { return log.events; }
    int ShownNumber() { return Shown()[0]; }
};

TEST_F(WheelTest, QueuedStepsAreShownAsOneMoveOfAllOfThem)
{
    ASSERT_EQ(ShownNumber(), 1);
    QueueWheel(100, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ShownNumber(), 101) << "each step moves one image";
    EXPECT_EQ(Moves(), (std::vector<std::string>{"current 101"}));

    // Steps both ways are added together: 7 forward and 12 back.
    log.events.clear();
    QueueWheel(7, -WHEEL_DELTA);
    QueueWheel(12, WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ShownNumber(), 96);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"current 96"}));

    // More steps than images stop at the ends.
    log.events.clear();
    QueueWheel(500, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ShownNumber(), kImages);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"current " + std::to_string(kImages)}));
    QueueWheel(3, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ShownNumber(), kImages);
}

TEST_F(WheelTest, AStepAloneMovesAtOnce)
{
    SendMessageW(ImageWindow(0), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(50, 50));
    EXPECT_EQ(ShownNumber(), 2);
    SendMessageW(series.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(ShownNumber(), 3);
    SendMessageW(series.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(ShownNumber(), 2);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"current 2", "current 3", "current 2"}));
}

TEST_F(WheelTest, StepsHeldBackForAWheelMessageOfAnotherWindowAreShownOnceTheQueueIsEmpty)
{
    // The waiting wheel message goes to the host window, which does not page.
    QueueWheel(5, -WHEEL_DELTA);
    ASSERT_TRUE(PostMessageW(host.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0));
    const DWORD deadline = GetTickCount() + 60000;
    while (ShownNumber() != 6 && GetTickCount() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        Pump();
    }
    EXPECT_EQ(ShownNumber(), 6);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"current 6"}));
}

} // namespace
