#include "MainWindow.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

namespace {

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
    wchar_t title[100] = {};
    GetWindowTextW(window, title, 100);
    EXPECT_STREQ(title, L"OrvaTools DICOM Viewer - Ver1.7.1");
    EXPECT_TRUE(IsWindowVisible(window.GetStatusBar()));
    EXPECT_FALSE(IsWindowVisible(window.GetSeriesList()));
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    auto* status = window.GetStatusBar().GetPaintManager().FindControl(L"statusTextLabel");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetText(), L"Ready");
}

TEST(MainWindow, ResizingKeepsTheStripsAndRefusesLessThanTheMinimum)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    SetWindowPos(window, nullptr, 0, 0, 1000, 800, SWP_NOZORDER);
    RECT client{};
    GetClientRect(window, &client);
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
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 600);
    EXPECT_EQ(info.ptMinTrackSize.y, 500);
}

TEST(MainWindow, ClosingEndsTheMessageLoopWithZero)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    MSG msg{};
    int code = -1;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    code = static_cast<int>(msg.wParam);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsWindow(window));
}
