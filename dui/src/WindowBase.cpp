/*
 * Binds a C++ object to a Win32 window. Create passes the object through CreateWindowExW, and
 * WindowProc stores it in GWLP_USERDATA at WM_NCCREATE and routes every later message to the
 * virtual HandleMessage. WindowProc tracks nesting depth and a chain of deleted flags, so a
 * handler may destroy the window or delete the object mid-message. OnFinalMessage runs after
 * WM_NCDESTROY once no handler of the window is still on the stack. ShowModal runs its own message
 * loop and gets its result from the WM_CLOSE wParam that Close posts.
 */
#include "dui/WindowBase.h"

#include <algorithm>

namespace dui {

// Setting the flag tells any WindowProc frame still running for this object not to touch it after
// HandleMessage returns.
WindowBase::~WindowBase()
{
    if (deleted_)
        *deleted_ = true;
    if (hwnd_ && IsWindow(hwnd_)) {
        // The derived part is gone: detach before the window dies.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

// The class is registered once per module and name; a later window of the same class finds it
// through GetClassInfoExW instead of failing in RegisterClassExW.
bool WindowBase::RegisterWindowClass()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, GetWindowClassName(), &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = GetClassCursor();
    wc.lpszClassName = GetWindowClassName();
    return RegisterClassExW(&wc) != 0;
}

HWND WindowBase::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu)
{
    // An object holds at most one window. hwnd_ itself is set in WindowProc during WM_NCCREATE,
    // before CreateWindowExW returns.
    if (hwnd_ || !RegisterWindowClass())
        return nullptr;
    return CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                           GetModuleHandleW(nullptr), this);
}

HWND WindowBase::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc, HMENU menu)
{
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu);
}

void WindowBase::ShowWindow(bool show, bool takeFocus)
{
    if (hwnd_)
        ::ShowWindow(hwnd_, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Returns the wParam of the WM_CLOSE that reached the window, or 0 if none did. The loop runs
// until the window is gone, GetMessageW fails or WM_QUIT arrives; WM_QUIT is posted again so the
// outer loop also ends.
UINT WindowBase::ShowModal()
{
    HWND self = hwnd_;
    if (!self)
        return 0;
    UINT result = 0;
    // WindowProc writes into this local through modalResult_ when WM_CLOSE arrives.
    modalResult_ = &result;
    HWND owner = GetWindow(self, GW_OWNER);
    ::ShowWindow(self, SW_SHOWNORMAL);
    if (owner)
        EnableWindow(owner, FALSE);
    MSG msg{};
    bool quit = false;
    while (IsWindow(self)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            break;
        }
        if (got < 0)
            break;
        if (msg.hwnd == self && msg.message == WM_CLOSE && owner) {
            // Give the owner back its input before this window goes, so that
            // activation returns to it.
            EnableWindow(owner, TRUE);
            SetFocus(owner);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The window object may have freed itself with its window; while the
    // window lives, the object does too.
    if (IsWindow(self))
        modalResult_ = nullptr;
    if (owner)
        EnableWindow(owner, TRUE);
    if (quit)
        PostQuitMessage(static_cast<int>(msg.wParam));
    return result;
}

void WindowBase::CenterWindow()
{
    if (!hwnd_)
        return;
    RECT window;
    GetWindowRect(hwnd_, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT area = work;
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);
    // For example, an 800-wide window over a 0..1920 work area with no visible owner lands at x =
    // 560. Centring on an owner near a screen edge is then pulled back inside.
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    // Stay on the work area.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The result travels in wParam and is picked up by WindowProc when the posted WM_CLOSE is handled.
void WindowBase::Close(UINT result)
{
    if (hwnd_)
        ::PostMessageW(hwnd_, WM_CLOSE, result, 0);
}

LRESULT WindowBase::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(hwnd_, msg, wParam, lParam);
}

bool WindowBase::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(hwnd_, msg, wParam, lParam) != FALSE;
}

LRESULT WindowBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void WindowBase::OnFinalMessage(HWND) {}

LRESULT CALLBACK WindowBase::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowBase* self = nullptr;
    // Messages that arrive before WM_NCCREATE find no object in the user data and go to
    // DefWindowProcW.
    if (msg == WM_NCCREATE) {
        self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);

    if (msg == WM_CLOSE && self->modalResult_)
        *self->modalResult_ = static_cast<UINT>(wParam);
    // A handler may delete the object; the destructor tells this frame.
    bool deleted = false;
    bool* outerDeleted = self->deleted_;
    // Each nested call saves the outer flag and installs its own, so a deletion seen by an inner
    // frame is passed on to every outer frame.
    self->deleted_ = &deleted;
    ++self->depth_;
    const LRESULT result = self->HandleMessage(msg, wParam, lParam);
    if (deleted) {
        if (outerDeleted)
            *outerDeleted = true;
        return result;
    }
    --self->depth_;
    self->deleted_ = outerDeleted;
    // From here the object no longer refers to the window. destroyed_ defers OnFinalMessage while
    // depth_ shows an outer handler still running.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->modalResult_ = nullptr;
        self->destroyed_ = true;
    }
    // The final message waits until the outermost handler of this window has
    // returned, so that a handler that destroyed the window can finish.
    if (self->destroyed_ && self->depth_ == 0) {
        self->destroyed_ = false;
        self->OnFinalMessage(hwnd);
    }
    return result;
}

} // namespace dui
