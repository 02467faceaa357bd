#pragma once
// The window class of the toolkit: registers its class by name and hands every
// message to HandleMessage.
#include <windows.h>

namespace dui {

class WindowBase {
public:
    WindowBase() = default;
    // Destroys a window that still exists (without OnFinalMessage).
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND GetHWND() const { return hwnd_; }
    operator HWND() const { return hwnd_; }

    // Creates the window; null on failure.
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc, HMENU menu = nullptr);

    void ShowWindow(bool show = true, bool takeFocus = true);
    // Shows the window with its owner disabled and runs a message loop until
    // the window is destroyed; returns the code given to Close.
    UINT ShowModal();
    // Centres the window on its owner, or on the work area without one.
    void CenterWindow();
    // Asks the window to close (posted WM_CLOSE); ShowModal returns result.
    void Close(UINT result = IDOK);

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual const wchar_t* GetWindowClassName() const = 0;
    // Defaults of the window class.
    virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
    virtual HCURSOR GetClassCursor() const { return LoadCursor(nullptr, IDC_ARROW); }
    // Every message of the window; the default is DefWindowProc.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Runs once the window is gone and no handler of it is running any more;
    // a window object that owns itself may delete itself here.
    virtual void OnFinalMessage(HWND hwnd);

private:
    bool RegisterWindowClass();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    int depth_ = 0;        // nesting of HandleMessage calls
    bool destroyed_ = false;   // WM_NCDESTROY seen, OnFinalMessage pending
    bool* deleted_ = nullptr;  // set by the destructor for the running handlers
    UINT* modalResult_ = nullptr;
};

} // namespace dui
