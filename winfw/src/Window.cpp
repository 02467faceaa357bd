/*
 * Binds Win32 windows to Window objects. CreateEx registers the class on first use and publishes
 * the object in t_creating for the length of CreateWindowExW. StaticWndProc then ties the new
 * window's first message to that object by setting hwnd_ and storing the object in GWLP_USERDATA.
 * Each later message is found through GWLP_USERDATA and run through detail::RunHandler into the
 * virtual WndProc. WndProcDefault maps WM_CREATE, WM_CLOSE and WM_DESTROY to the On* handlers.
 */
#include "winfw/Window.h"

#include "HandlerFrame.h"

namespace winfw {
namespace {

// The object whose window is being created on this thread: messages that
// come before WM_NCCREATE (WM_GETMINMAXINFO) already reach it.
thread_local Window* t_creating = nullptr;

} // namespace

Window::~Window()
{
    // Marks through handlers_.deleted that the object is gone, so whoever holds that flag can see
    // it.
    if (handlers_.deleted)
        *handlers_.deleted = true;
    if (hwnd_ && IsWindow(hwnd_)) {
        // Clearing the user data first sends the destruction messages to DefWindowProcW, so no
        // handler runs on the dying object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

bool Window::RegisterClassOnce(const wchar_t* className)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // An already registered class is reused as is, whatever procedure it names.
    if (GetClassInfoExW(instance, className, &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0;
}

HWND Window::Create(HWND parent)
{
    return CreateEx(0, nullptr, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, parent, nullptr);
}

HWND Window::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                      int cx, int cy, HWND parent, HMENU menu)
{
    // One object owns at most one window, so a second call returns nullptr.
    if (hwnd_)
        return nullptr;
    if (!className)
        className = DefaultClassName();
    if (!RegisterClassOnce(className))
        return nullptr;
    Window* outer = t_creating;
    t_creating = this;
    HWND hwnd = CreateWindowExW(exStyle, className, title, style, x, y, cx, cy, parent, menu,
                                GetModuleHandleW(nullptr), nullptr);
    // Restoring the outer value means a window created during another window's creation hands
    // t_creating back to the outer object.
    t_creating = outer;
    return hwnd;
}

void Window::Destroy()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

int Window::OnCreate(CREATESTRUCTW&)
{
    return 0;
}

void Window::OnClose()
{
    Destroy();
}

void Window::OnDestroy() {}

void Window::OnFinalMessage() {}

void Window::OnWindowGone(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    handlers_.destroyed = true;
}

LRESULT Window::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return WndProcDefault(msg, wParam, lParam);
}

LRESULT Window::WndProcDefault(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // A negative OnCreate result becomes -1, which makes CreateWindowExW fail and return
        // nullptr.
        return OnCreate(*reinterpret_cast<CREATESTRUCTW*>(lParam)) < 0 ? -1 : 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return DefWindowProcW(hwnd_, msg, wParam, lParam);
    }
}

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The hwnd_ check lets only the first window created while the object is published bind to it.
    // Any other window of the class falls through to DefWindowProcW.
    if (!self && t_creating && !t_creating->hwnd_) {
        self = t_creating;
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);

    return detail::RunHandler(*self, hwnd, msg, [&] { return self->WndProc(msg, wParam, lParam); });
}

} // namespace winfw
