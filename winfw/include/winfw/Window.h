#pragma once
// A window object bound to its window: creation, close and destroy handlers,
// an overridable window procedure and the default processing behind it.
#include "winfw/HandlerState.h"

#include <windows.h>

namespace winfw {

class Window {
public:
    Window() = default;
    // Destroys a window that still exists (without calling the handlers).
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The framework's default class ("WinfwWindow"), overlapped and visible,
    // default position and size.
    HWND Create(HWND parent = nullptr);
    // className null means the default class.
    HWND CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int cx,
                  int cy, HWND parent, HMENU menu);

    HWND GetHwnd() const { return hwnd_; }
    operator HWND() const { return hwnd_; }
    void Destroy();

    // The default window class's name.
    static const wchar_t* DefaultClassName() { return L"WinfwWindow"; }

protected:
    // WM_CREATE: return 0 to go on, -1 to fail the creation.
    virtual int OnCreate(CREATESTRUCTW& cs);
    // WM_CLOSE: destroys the window.
    virtual void OnClose();
    // WM_DESTROY.
    virtual void OnDestroy();
    // Every message; the default hands it to WndProcDefault.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The framework's processing: the handlers above, DefWindowProc otherwise.
    LRESULT WndProcDefault(UINT msg, WPARAM wParam, LPARAM lParam);
    // Runs after the window is gone (its handle already cleared); an object
    // that owns itself may delete itself here.
    virtual void OnFinalMessage();

private:
    template <typename Object, typename Handler>
    friend auto detail::RunHandler(Object& self, HWND hwnd, UINT msg, Handler handler);
    void OnWindowGone(HWND hwnd);
    static bool RegisterClassOnce(const wchar_t* className);
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    detail::HandlerState handlers_;
};

} // namespace winfw
