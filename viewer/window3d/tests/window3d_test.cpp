// The 3D window itself: its place and children, resizing, the 4D-ready event, and how
// closing releases the control of each window.
#include "ViewerTestUtil.h"
#include "Window3DFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GetClientRect always reports left and top as 0, so right and bottom are the client width and
// height.
RECT ClientOf(HWND hwnd)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

// Builds a call in the form the fake control records and the tests compare against; e.g.
// MoveCall("Move", 0, 38, 884, 523) gives "Move(0,38,884,523)".
std::string MoveCall(const char* name, int x, int y, int width, int height)
{
    return std::string(name) + "(" + std::to_string(x) + "," + std::to_string(y) + "," +
           std::to_string(width) + "," + std::to_string(height) + ")";
}

} // namespace

TEST(Window3D, OpensCentredWithItsToolbarAboveTheControl)
{
    Window3DFixture window;
    wchar_t title[64] = {};
    GetWindowTextW(window.hwnd(), title, 64);
    EXPECT_STREQ(title, L"3D VR - OrvaTools DICOM Viewer");
    EXPECT_EQ(GetParent(window.hwnd()), nullptr);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_NE(SendMessageW(window.hwnd(), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(SendMessageW(window.hwnd(), WM_GETICON, ICON_BIG, 0), 0);

    RECT frame{}, work{};
    GetWindowRect(window.hwnd(), &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The outer frame must be 900 x 600 and centred in the work area, exactly across and within
    // one pixel down.
    EXPECT_EQ(frame.right - frame.left, 900);
    EXPECT_EQ(frame.bottom - frame.top, 600);
    EXPECT_EQ(frame.left - work.left, work.right - frame.right);
    EXPECT_NEAR(frame.top - work.top, work.bottom - frame.bottom, 1);

    const RECT client = ClientOf(window.hwnd());
    wchar_t className[32] = {};
    GetClassNameW(window.toolbar(), className, 32);
    EXPECT_STREQ(className, L"ToolBar3D");
    EXPECT_EQ(GetParent(window.toolbar()), window.hwnd());
    RECT bar = ClientOf(window.toolbar());
    EXPECT_EQ(bar.right, client.right);
    // The toolbar is 38 pixels tall, and that same 38 is the control's top edge and is taken off
    // its height below.
    EXPECT_EQ(bar.bottom, 38);
    Calls made;
    // The layout Move sent once the window is shown is dropped, so what remains must be exactly a
    // Create at the rectangle below the toolbar followed by RegisterCallback, in that order.
    for (const std::string& call : window.creationCalls())
        if (call != MoveCall("Move", 0, 38, client.right, client.bottom - 38)) // laid out once shown
            made.push_back(call);
    EXPECT_EQ(made, (Calls{MoveCall("Create", 0, 38, client.right, client.bottom - 38), "RegisterCallback"}));
    // Exactly one callback is registered, and it is the window object itself seen through its
    // IGXVisualCtrlCallback base.
    ASSERT_EQ(window.control().callbacks.size(), 1u);
    EXPECT_EQ(window.control().callbacks[0], static_cast<IGXVisualCtrlCallback*>(&window.window()));
}

TEST(Window3D, ResizingMovesToolbarAndControlAndKeepsAMinimumSize)
{
    Window3DFixture window;
    // Only the outer size changes, to 1000 x 700; after Pump the control's most recent call must
    // be a Move into the new client area below the toolbar.
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const RECT client = ClientOf(window.hwnd());
    EXPECT_EQ(window.control().calls.back(), MoveCall("Move", 0, 38, client.right, client.bottom - 38));
    EXPECT_EQ(ClientOf(window.toolbar()).right, client.right);

    // The record is emptied so that only calls caused by minimizing are seen.
    window.control().calls.clear();
    ShowWindow(window.hwnd(), SW_MINIMIZE);
    Pump();
    EXPECT_TRUE(window.control().calls.empty()); // nothing is laid out into an empty client area
    ShowWindow(window.hwnd(), SW_RESTORE);
    Pump();

    // The message is sent straight to the window with a zeroed struct, and its handler must fill
    // in a minimum tracking size of 600 x 500.
    MINMAXINFO info{};
    SendMessageW(window.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 600);
    EXPECT_EQ(info.ptMinTrackSize.y, 500);
}

TEST(Window3D, FourDReadyStartsPlayback)
{
    Window3DFixture window;
    // Three callbacks fire, but only On4DReady leads to a control call (Play4D); the path update
    // and the reserved event record nothing.
    window.control().callbacks.at(0)->On4DReady();
    window.control().callbacks.at(0)->OnPathUpdated(2.0f);
    window.control().callbacks.at(0)->OnReservedEvent();
    EXPECT_EQ(window.control().calls, (Calls{"Play4D"}));
}

TEST(Window3D, ClosingOneWindowReleasesItsControlAndLeavesTheOtherWorking)
{
    // The open count is shared by every window in the process, so it is checked relative to its
    // value at the start.
    const int before = Window3D::GetOpenCount();
    FakeControls controls;
    // The test never deletes either object; closing or destroying its window is what releases each
    // one's control and lowers the count.
    auto* first = new Window3D(controls.Factory());
    auto* second = new Window3D(controls.Factory());
    const HWND firstWindow = first->Create3D();
    const HWND secondWindow = second->Create3D();
    ASSERT_NE(firstWindow, nullptr);
    ASSERT_NE(secondWindow, nullptr);
    // The factory made one fake per window in creation order, so At(0) belongs to the first window
    // and At(1) to the second.
    ASSERT_EQ(controls.Count(), 2);
    EXPECT_EQ(Window3D::GetOpenCount(), before + 2);

    SendMessageW(firstWindow, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_TRUE(controls.At(0).released);
    EXPECT_FALSE(controls.At(1).released);
    EXPECT_EQ(Window3D::GetOpenCount(), before + 1);

    controls.At(1).calls.clear();
    // Layout has to run before FindControl so that axisBtn has a rectangle to click the centre of.
    second->GetToolBar().GetPaintManager().EnsureLayout();
    Click(second->GetToolBar().GetHWND(),
          Center(second->GetToolBar().GetPaintManager().FindControl(L"axisBtn")));
    EXPECT_EQ(controls.At(1).calls, (Calls{"ShowMPRCross(0)"}));

    DestroyWindow(secondWindow); // a window destroyed without WM_CLOSE frees itself too
    Pump();
    EXPECT_TRUE(controls.At(1).released);
    EXPECT_EQ(Window3D::GetOpenCount(), before);
}

TEST(Window3D, CloseAllClosesEveryOpenWindow)
{
    FakeControls controls;
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
        auto* window = new Window3D(controls.Factory());
        windows.push_back(window->Create3D());
        ASSERT_NE(windows.back(), nullptr);
    }
    // Unlike the test above, this one expects the count to reach 0 outright, so no window from an
    // earlier test may still be open.
    Window3D::CloseAll();
    Pump();
    EXPECT_EQ(Window3D::GetOpenCount(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(IsWindow(windows[size_t(i)]));
        EXPECT_TRUE(controls.At(i).released);
    }
}

TEST(Window3D, WithoutAControlTheWindowIsNotMade)
{
    const int before = Window3D::GetOpenCount();
    FakeControls controls;
    // With fail set, the factory gives no control: Create3D returns null, the caller deletes the
    // object, and the count does not change.
    controls.fail = true;
    auto* window = new Window3D(controls.Factory());
    EXPECT_EQ(window->Create3D(), nullptr);
    delete window;
    EXPECT_EQ(Window3D::GetOpenCount(), before);

    // A control whose own window cannot be made is released with the 3D window.
    controls.fail = false;
    // The setup hook runs on each new fake; here a control exists but its Create fails, and it
    // must still be released. Count is 1 because the failing factory above made none.
    controls.setup = [](FakeVisualCtrl& control) { control.createFails = true; };
    window = new Window3D(controls.Factory());
    EXPECT_EQ(window->Create3D(), nullptr);
    delete window;
    ASSERT_EQ(controls.Count(), 1);
    EXPECT_TRUE(controls.At(0).released);
}
