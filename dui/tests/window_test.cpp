/*
 * Tests window lifetime: modal loops, centring, self-deleting windows, showing and hiding, and
 * destruction when the object goes out of scope. ModalProbe answers a private message by recording
 * whether its owner is enabled, then closes with code 7. SelfOwned deletes itself in
 * OnFinalMessage and reports its destruction through a bool it holds by reference.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

using namespace dui;

namespace {

// A private message posted to the modal window so that it is handled inside ShowModal's loop.
constexpr UINT kProbe = WM_APP + 1;

// A modal window that notes whether its owner is disabled, then closes with 7.
class ModalProbe : public SkinWindow {
public:
    using SkinWindow::SkinWindow;
    bool ownerEnabledWhileModal = true;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == kProbe) {
            // GW_OWNER gives the owner passed to Create, read while the modal loop runs.
            ownerEnabledWhileModal = IsWindowEnabled(GetWindow(GetHWND(), GW_OWNER)) != FALSE;
            Close(7);
            return 0;
        }
        return SkinWindow::HandleMessage(msg, wParam, lParam);
    }
};

// A window that frees itself in its final message.
class SelfOwned : public SkinWindow {
public:
    explicit SelfOwned(bool& destroyed) : SkinWindow(std::string("<Label/>")), destroyed_(destroyed) {}
    ~SelfOwned() override { destroyed_ = true; }

protected:
    // The object deletes itself here, so it must be heap-allocated and nothing may touch it after
    // this call.
    void OnFinalMessage(HWND) override { delete this; }

private:
    // A reference, so the caller's flag must outlive the window.
    bool& destroyed_;
};

} // namespace

TEST(Window, ShowModalRunsUntilCloseAndReturnsItsCode)
{
    SkinWindow owner(std::string("<Label/>"));
    HWND ownerHwnd = owner.Open(300, 200);
    ModalProbe modal(std::string("<Label/>"));
    ASSERT_NE(modal.Create(ownerHwnd, L"modal", WS_POPUP, 0, 0, 0, 100, 50), nullptr);
    // Posted before ShowModal, so it waits in the queue until the loop starts.
    modal.PostMessage(kProbe);
    EXPECT_EQ(modal.ShowModal(), 7u);
    EXPECT_FALSE(modal.ownerEnabledWhileModal);
    // When the loop ends, the window is gone, its handle is cleared, its final message has run
    // once and the owner is enabled again.
    EXPECT_EQ(modal.GetHWND(), nullptr);
    EXPECT_EQ(modal.finalMessages, 1);
    EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
    DestroyWindow(ownerHwnd);
}

TEST(Window, ShowModalLeavesOnQuitAndPassesTheQuitOn)
{
    SkinWindow modal(std::string("<Label/>"));
    ASSERT_NE(modal.Create(nullptr, L"modal", WS_POPUP, 0, 0, 0, 100, 50), nullptr);
    // With WM_QUIT already queued, ShowModal returns and posts the quit again with code 3, leaving
    // the window alive.
    PostQuitMessage(3);
    modal.ShowModal();
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(IsWindow(modal.GetHWND()));
    DestroyWindow(modal.GetHWND());
}

TEST(Window, CenterWindowCentresOnTheOwnerOrTheWorkArea)
{
    SkinWindow owner(std::string("<Label/>"));
    HWND ownerHwnd = owner.Open(400, 300, 100, 100);
    SkinWindow popup(std::string("<Label/>"));
    popup.Create(ownerHwnd, L"popup", WS_POPUP, 0, 0, 0, 100, 50);
    popup.CenterWindow();
    RECT rc;
    GetWindowRect(popup.GetHWND(), &rc);
    // Centred on the owner at (100, 100), 400 x 300: left 100 + 150 = 250, top 100 + 125 = 225.
    EXPECT_EQ(rc.left, 100 + (400 - 100) / 2);
    EXPECT_EQ(rc.top, 100 + (300 - 50) / 2);

    SkinWindow alone(std::string("<Label/>"));
    alone.Create(nullptr, L"alone", WS_POPUP, 0, 0, 0, 100, 50);
    alone.CenterWindow();
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(alone.GetHWND(), &rc);
    // A window without an owner is centred in the work area instead.
    EXPECT_EQ(rc.left, work.left + (work.right - work.left - 100) / 2);
    EXPECT_EQ(rc.top, work.top + (work.bottom - work.top - 50) / 2);
    DestroyWindow(popup.GetHWND());
    DestroyWindow(alone.GetHWND());
    DestroyWindow(ownerHwnd);
}

TEST(Window, SelfOwnedWindowsFreeThemselvesAfterTheirLastMessage)
{
    bool destroyed = false;
    auto* window = new SelfOwned(destroyed);
    HWND hwnd = window->Open(50, 50);
    ASSERT_NE(hwnd, nullptr);
    window->Close();
    // Pump lets the queued close messages run so the final message can delete the object.
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(destroyed);
}

TEST(Window, ShowWindowShowsHidesAndCanLeaveActivationAlone)
{
    SkinWindow window(std::string("<Label/>"));
    window.Create(nullptr, L"w", WS_POPUP, 0, 0, 0, 50, 50);
    // The second argument false shows the window without activating it.
    window.ShowWindow(true, false);
    EXPECT_TRUE(IsWindowVisible(window.GetHWND()));
    window.ShowWindow(false);
    EXPECT_FALSE(IsWindowVisible(window.GetHWND()));
}

TEST(Window, DestroyingTheObjectDestroysItsWindow)
{
    HWND hwnd = nullptr;
    {
        SkinWindow window(std::string("<Label/>"));
        hwnd = window.Open(50, 50);
        ASSERT_TRUE(IsWindow(hwnd));
    }
    // The destructor destroyed the window when the scope ended.
    EXPECT_FALSE(IsWindow(hwnd));
}
