#pragma once

#include <cstdio>
#include <functional>

#include <windows.h>

// A message-only window of the calling thread whose messages at WM_APP and above go to a
// handler: what a view control's window is to a data-center listener.
class MessageWindow
{
  public:
    using Handler = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

    explicit MessageWindow(Handler handler) : m_handler(std::move(handler))
    {
        static const ATOM atom = [] {
            WNDCLASSW c = {};
            c.lpfnWndProc = Procedure;
            c.hInstance = GetModuleHandleW(nullptr);
            c.lpszClassName = L"DataCenterTestWindow";
            return RegisterClassW(&c);
        }();
        (void)atom;
        m_window = CreateWindowW(L"DataCenterTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), this);
    }
    ~MessageWindow() { DestroyWindow(m_window); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Handle() const { return m_window; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message >= WM_APP)
            return self->m_handler(message, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Handler m_handler;
    HWND m_window = nullptr;
};

// Serves this thread's messages until done() holds or a minute has passed; false on timeout.
template <typename Done> bool PumpUntil(Done done)
{
    const ULONGLONG end = GetTickCount64() + 60000;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// Ends the process when a test has not finished within the given time: a deadlock fails
// the run instead of hanging it.
class Watchdog
{
  public:
    explicit Watchdog(DWORD milliseconds)
        : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_limit(milliseconds)
    {
        m_thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    ~Watchdog()
    {
        SetEvent(m_done);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        CloseHandle(m_done);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    static DWORD WINAPI Watch(void* context)
    {
        auto* self = static_cast<Watchdog*>(context);
        if (WaitForSingleObject(self->m_done, self->m_limit) == WAIT_TIMEOUT) {
            fprintf(stderr, "Watchdog: the test did not finish in time (deadlock?)\n");
            fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
        return 0;
    }

    HANDLE m_done;
    DWORD m_limit;
    HANDLE m_thread = nullptr;
};
