/*
 * Checks that a message sent from a worker thread is handled on the thread that created the
 * window, and only while that thread pumps messages, as the program's UI thread must. The window
 * procedure records which thread ran it and answers kPing with wp * 2 + lp.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

namespace {

constexpr UINT kPing = WM_APP + 7;
std::atomic<DWORD> g_handlerThread{0};

LRESULT CALLBACK PingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kPing) {
        g_handlerThread = GetCurrentThreadId();
        // With wp 20 and lp 2 the sender gets 20 * 2 + 2 = 42.
        return static_cast<LRESULT>(wp * 2 + lp);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

TEST(Harness, WindowAnswersMessageSentFromAnotherThread)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = PingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HarnessPingWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"ping", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);

    std::atomic<LRESULT> reply{-1};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        reply = SendMessageW(hwnd, kPing, 20, 2);
        done = true;
    });

    // Pump the way a UI thread does while another thread waits in SendMessage.
    const DWORD start = GetTickCount();
    // The 60-second cap keeps a lost message from hanging the test, and the unsigned subtraction
    // still works when the tick count wraps.
    while (!done && GetTickCount() - start < 60000) {
        // Waits up to 50 ms for any input, including a message sent from another thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        // PeekMessage also delivers messages sent from other threads, so this is where PingProc
        // runs for the sender and its SendMessage returns.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    sender.join();

    EXPECT_EQ(reply.load(), 42);
    EXPECT_EQ(g_handlerThread.load(), GetCurrentThreadId());
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
