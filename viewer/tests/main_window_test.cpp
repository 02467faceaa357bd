/*
 * Drives a real CMainWindow through Win32 messages and checks its title and icon, which strips are
 * visible at start, where the toolbar, series list and status strip land after a resize, the
 * minimum track size, the exit code of the message loop after a close, and the update notice
 * popup. Each test creates its own window with CreateMain and asserts the handle is non-null,
 * because every later call needs a live window. The update tests hand texts over through the
 * shared UpdateHandoff, then call Pump so this thread's queue delivers them. They then check that
 * the notice shows, that it takes no activation and that its buttons hide it.
 */
#include "MainWindow.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Returns the child's rectangle in the parent's client coordinates. GetWindowRect gives screen
// coordinates, and mapping from the desktop (nullptr) with a count of 2 converts both corners,
// which RECT lays out as two consecutive POINTs.
RECT ChildRect(HWND parent, HWND child)
{
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

} // namespace

TEST(MainWindow, TitleAndStartState)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // The buffer holds up to 99 characters plus the terminator; a longer title would come back cut
    // and fail the comparison.
    wchar_t title[100] = {};
    GetWindowTextW(window, title, 100);
    EXPECT_STREQ(title, L"OrvaTools DICOM Viewer - Ver1.7.1");
    EXPECT_TRUE(IsWindowVisible(window.GetStatusBar()));
    EXPECT_TRUE(IsWindowVisible(window.GetToolBar()));
    EXPECT_FALSE(IsWindowVisible(window.GetSeriesList()));
    // WM_GETICON with ICON_BIG returns the large icon's handle, so a nonzero result means one was
    // set.
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    auto* status = window.GetStatusBar().GetPaintManager().FindControl(L"statusTextLabel");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetText(), L"Ready");
}

TEST(MainWindow, ResizingKeepsTheStripsAndRefusesLessThanTheMinimum)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // At 1000 by 800 the toolbar covers the top 38 pixels and the status strip the last 20. The
    // series list is 200 wide and fills the space between them. Edges are compared with client
    // coordinates, so the frame's size plays no part.
    SetWindowPos(window, nullptr, 0, 0, 1000, 800, SWP_NOZORDER);
    RECT client{};
    GetClientRect(window, &client);
    const RECT toolbar = ChildRect(window, window.GetToolBar());
    EXPECT_EQ(toolbar.left, 0);
    EXPECT_EQ(toolbar.top, 0);
    EXPECT_EQ(toolbar.right, client.right);
    EXPECT_EQ(toolbar.bottom, 38);
    const RECT list = ChildRect(window, window.GetSeriesList());
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.top, 38);
    EXPECT_EQ(list.right, 200);
    EXPECT_EQ(list.bottom, client.bottom - 20);
    const RECT status = ChildRect(window, window.GetStatusBar());
    EXPECT_EQ(status.top, client.bottom - 20);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right, client.right);

    MINMAXINFO info{};
    // The window's own handler fills the zeroed structure, so the 600 by 500 minimum checked below
    // comes from it.
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 600);
    EXPECT_EQ(info.ptMinTrackSize.y, 500);
}

TEST(MainWindow, ClosingEndsTheMessageLoopWithZero)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // Posting rather than sending puts WM_CLOSE on the queue, so the loop below is what dispatches
    // it.
    PostMessageW(window, WM_CLOSE, 0, 0);
    MSG msg{};
    int code = -1;
    // GetMessageW returns 0 for WM_QUIT and -1 on error, and either ends the loop; the message
    // check below tells the two apart.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    // For WM_QUIT, wParam carries the code given to PostQuitMessage.
    code = static_cast<int>(msg.wParam);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(code, 0);
    // IsWindow being false shows the window was destroyed, not just hidden.
    EXPECT_FALSE(IsWindow(window));
}

TEST(MainWindow, TheNoticeIsAHiddenOwnedPopupThatFollowsTheWindowsBottomRightCorner)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    HWND notice = window.GetNotifyWindow();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(IsWindowVisible(notice));
    EXPECT_EQ(GetWindow(notice, GW_OWNER), window.GetHwnd());
    // Neither WS_CHILD nor WS_CAPTION is set: a top-level owned popup without a title bar.
    EXPECT_EQ(GetWindowLongPtrW(notice, GWL_STYLE) & (WS_CHILD | WS_CAPTION), 0);

    for (const POINT origin : {POINT{10, 20}, POINT{150, 90}}) {
        // At both origins the 360 by 150 notice must sit 380 pixels left of the frame's right edge
        // and 186 above its bottom. For example, at origin (10, 20) its left edge is 10 + 900 -
        // 380 = 530 and its top edge is 20 + 700 - 186 = 534.
        SetWindowPos(window, nullptr, origin.x, origin.y, 900, 700, SWP_NOZORDER);
        RECT rc{};
        GetWindowRect(notice, &rc);
        EXPECT_EQ(rc.left, origin.x + 900 - 380);
        EXPECT_EQ(rc.top, origin.y + 700 - 186);
        EXPECT_EQ(rc.right - rc.left, 360);
        EXPECT_EQ(rc.bottom - rc.top, 150);
    }
    // Rounded corners: the corner pixel lies outside the window's region, the middle inside.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies the window's region into the given one and returns ERROR when none is
    // set, so this also proves a region exists.
    ASSERT_NE(GetWindowRgn(notice, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    // (180, 75) is the centre of the 360 by 150 notice.
    EXPECT_TRUE(PtInRegion(region, 180, 75));
    DeleteObject(region);
}

TEST(MainWindow, UpdateTextsFromAnotherThreadShowTheNoticeWithoutActivatingIt)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // The main window is brought to the front first, so the later check shows that showing the
    // notice did not take activation for itself.
    SetForegroundWindow(window);
    HWND notice = window.GetNotifyWindow();

    // A message with nothing handed over does nothing.
    SendMessageW(window, CMainWindow::kUpdateTextsMessage, 0, 0);
    EXPECT_FALSE(IsWindowVisible(notice));

    // "更新 1.8" in UTF-8.
    const UpdateTexts texts{"a", "setup.exe", "b", "https://example.invalid/setup.exe",
                            "\xE6\x9B\xB4\xE6\x96\xB0 1.8"};
    // The handoff is shared, so the worker can hold it past the window; after DestroyWindow, Post
    // returns false instead of reaching a dead window.
    std::shared_ptr<UpdateHandoff> handoff = window.GetUpdateHandoff();
    bool posted = false;
    // Post runs on another thread, as the update check would. The join makes sure it has returned
    // before posted is read. The notice only appears once Pump runs this thread's queue.
    std::thread worker([&] { posted = handoff->Post(texts); });
    worker.join();
    ASSERT_TRUE(posted);
    Pump();
    EXPECT_TRUE(IsWindowVisible(notice));
    EXPECT_NE(GetActiveWindow(), notice);
    EXPECT_EQ(window.GetUpdateTexts(), texts);
    auto* label = window.GetNotifyWindow().GetPaintManager().FindControl(L"textLabel");
    ASSERT_NE(label, nullptr);
    // The label shows the UTF-8 text converted to UTF-16.
    EXPECT_EQ(label->GetText(), L"\u66F4\u65B0 1.8");

    DestroyWindow(window);
    // Once the window is gone, Post reports failure, so late texts have nowhere to go.
    EXPECT_FALSE(handoff->Post(texts));
}

TEST(MainWindow, TheNoticesButtonsHideItAndTheUpdateButtonAsksForTheUpdateWindow)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    NotifyWindow& notice = window.GetNotifyWindow();
    // Each click shows the notice again and lays it out so the button has a position. It then
    // sends a press and a release at the button's centre. SendMessageW handles both at once, so
    // nothing needs pumping.
    const auto clickButton = [&](const wchar_t* name) {
        notice.ShowWindow(true, false);
        notice.GetPaintManager().EnsureLayout();
        dui::Control* button = notice.GetPaintManager().FindControl(name);
        ASSERT_NE(button, nullptr);
        // No pumping: the posted request must still be in the queue.
        const POINT pt = Center(button);
        MoveMouse(notice, pt);
        SendMessageW(notice, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        SendMessageW(notice, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    };
    MSG msg{};
    // Pumping first drains whatever the window queued while starting, so the queue checks below
    // only see what the clicks posted.
    Pump();
    clickButton(L"closeBtn");
    EXPECT_FALSE(IsWindowVisible(notice));
    // The close button leaves no WM_USER + 1 for the main window; PM_REMOVE would also clear any
    // such message before the next click.
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));

    clickButton(L"updateBtn");
    EXPECT_FALSE(IsWindowVisible(notice));
    // The update button hides the notice too and leaves a WM_USER + 1 request for the main window,
    // still queued because nothing was pumped.
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}
