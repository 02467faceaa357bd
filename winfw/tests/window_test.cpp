/*
 * Checks the Window life cycle through two subclasses. Recorder logs each handler in calls,
 * answers kAsk, and can refuse creation or impose a minimum tracking size. SelfDeleting destroys
 * and deletes itself on WM_CLOSE. The tests cover handler order, default creation, refused
 * creation, a minimum that holds from the first message, self-deletion, and a destructor that
 * removes the window without running handlers.
 */
#include "winfw/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kAsk = WM_APP + 3;

// Notes every handler call in order.
class Recorder : public winfw::Window {
public:
    std::vector<std::string> calls;
    CREATESTRUCTW created{};
    bool failCreation = false;
    SIZE minimum{0, 0};

protected:
    int OnCreate(CREATESTRUCTW& cs) override
    {
        calls.push_back("create");
        // The copy is taken because cs only lives for the WM_CREATE call.
        created = cs;
        return failCreation ? -1 : 0;
    }
    void OnClose() override
    {
        calls.push_back("close");
        Window::OnClose();
    }
    void OnDestroy() override { calls.push_back("destroy"); }
    void OnFinalMessage() override { calls.push_back("final"); }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Answers before the default handling, so sending 41 returns 42.
        if (msg == kAsk)
            return static_cast<LRESULT>(wParam + 1);
        // WM_GETMINMAXINFO comes before WM_NCCREATE, and it reaches this code only because the
        // object is already bound through t_creating.
        if (msg == WM_GETMINMAXINFO && minimum.cx > 0) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
        }
        return WndProcDefault(msg, wParam, lParam);
    }
};

// Closes by destroying its window and deleting itself.
class SelfDeleting : public winfw::Window {
public:
    explicit SelfDeleting(bool& deleted) : deleted_(deleted) {}
    ~SelfDeleting() override { deleted_ = true; }
    int finals = 0;

protected:
    void OnClose() override
    {
        // Destroy runs first, while the object is alive, so its destroy handlers reach it; delete
        // this must come last.
        Destroy();
        delete this;
    }
    void OnFinalMessage() override { ++finals; }

private:
    bool& deleted_;
};

} // namespace

TEST(Window, HandlersRunInTheirOrderAroundTheWindowsLife)
{
    Recorder window;
    HWND hwnd = window.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW, 10, 10, 640, 480, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(window.GetHwnd(), hwnd);
    EXPECT_EQ(window.created.cx, 640);
    EXPECT_EQ(SendMessageW(hwnd, kAsk, 41, 0), 42);
    wchar_t className[64];
    GetClassNameW(hwnd, className, 64);
    EXPECT_EQ(std::wstring(className), winfw::Window::DefaultClassName());

    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(window.GetHwnd(), nullptr);
    // WM_CLOSE reaches Destroy through Window::OnClose, followed by WM_DESTROY and then the
    // final-message handler.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "close", "destroy", "final"}));
}

TEST(Window, CreateMakesAVisibleOverlappedWindow)
{
    Recorder window;
    HWND hwnd = window.Create();
    ASSERT_NE(hwnd, nullptr);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    window.Destroy();
}

TEST(Window, ACreationHandlerCanRefuse)
{
    Recorder window;
    window.failCreation = true;
    // A refusal in OnCreate makes CreateEx return nullptr and leaves GetHwnd null.
    EXPECT_EQ(window.CreateEx(0, nullptr, L"no", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr), nullptr);
    EXPECT_EQ(window.GetHwnd(), nullptr);
    EXPECT_EQ(window.calls.front(), "create");
}

TEST(Window, TheMinimumSizeHoldsFromTheFirstMessage)
{
    Recorder window;
    window.minimum = SIZE{600, 500};
    HWND hwnd = window.CreateEx(0, nullptr, L"min", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The 200 by 100 request is already raised to the 600 by 500 minimum during creation.
    EXPECT_EQ(rc.right - rc.left, 600);
    EXPECT_EQ(rc.bottom - rc.top, 500);
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(hwnd, &rc);
    // The test expects the later shrink to 300 to be held at 600 wide by the same minimum.
    EXPECT_EQ(rc.right - rc.left, 600);
    window.Destroy();
}

TEST(Window, AnObjectMayDeleteItselfWhenItCloses)
{
    bool deleted = false;
    auto* window = new SelfDeleting(deleted);
    HWND hwnd = window->CreateEx(0, nullptr, L"self", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Window, DestroyingTheObjectDestroysTheWindowQuietly)
{
    HWND hwnd = nullptr;
    std::vector<std::string> calls;
    {
        Recorder window;
        hwnd = window.CreateEx(0, nullptr, L"scoped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        // The calls are copied inside the scope because the Recorder is gone after it.
        calls = window.calls;
    }
    EXPECT_FALSE(IsWindow(hwnd));
    // Only create is logged. The destructor unhooks the object before destroying the window, so no
    // close, destroy or final handler runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"create"}));
}
