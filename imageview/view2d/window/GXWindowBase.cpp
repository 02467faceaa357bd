/*
 * Wraps a Win32 window for subclasses. Create registers the class once per class name and passes
 * this object to CreateWindowExW, and _WindowProc binds the object to the handle and hands each
 * message to HandleMessage. HandleMessage first records which mouse buttons are held, then calls
 * the matching virtual On handler, then HandleCustomerMessage, and uses DefWindowProcW when
 * neither sets handled. When a button comes up without its up message arriving, the button
 * tracking calls that button's release handler itself, so a drag is never left open. Every On
 * handler defaults to doing nothing and letting the message go on.
 */
#include "GXWindowBase.h"

#include "view2d/ImagoraModule.h"

namespace {

// The keys that reach OnKeyDown and OnKeyUp; all others go on to HandleCustomerMessage.
bool IsRoutedKey(WPARAM key)
{
    // F1 to F12 have consecutive virtual-key codes, so a range test covers all twelve.
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_DELETE || (key >= VK_F1 && key <= VK_F12);
}

using Handler = LRESULT (GXWindowBase::*)(WPARAM, LPARAM, int&);

// A mouse button: its key flag, its press and release messages and the release's handler.
struct MouseButton
{
    WPARAM flag;
    UINT down;
    UINT up;
    Handler release;
};

// The order of this table is the order in which missed releases are reported: left, right, then
// middle.
const MouseButton kMouseButtons[] = {
    {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, &GXWindowBase::OnLButtonUp},
    {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, &GXWindowBase::OnRButtonUp},
    {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, &GXWindowBase::OnMButtonUp},
};

} // namespace

// m_heldButtons holds MK_ button flags only; m_lastMousePoint holds the packed client point of the
// last mouse message.
GXWindowBase::GXWindowBase() : m_hWnd(nullptr), m_rect{}, m_heldButtons(0), m_lastMousePoint(0) {}

GXWindowBase::~GXWindowBase()
{
    // The handle may already be destroyed along with its parent, hence the IsWindow check.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

HWND GXWindowBase::Create(HWND parent, int x, int y, int width, int height)
{
    if (!RegisterWindowClass())
        return nullptr;
    // this travels as the creation parameter and is picked up in _WindowProc at WM_NCCREATE.
    m_hWnd = CreateWindowExW(GetWndStyleEx(), GetWindowClassName(), GetWindowName(), GetWndStyle(), x, y, width,
                             height, parent, nullptr, ImagoraModule(), this);
    return m_hWnd;
}

int GXWindowBase::MoveWindow(int x, int y, int width, int height)
{
    // m_rect keeps the parent-relative rectangle last passed here; GetWindowRect returns it, and
    // Create does not set it.
    m_rect = RECT{x, y, x + width, y + height};
    return ::MoveWindow(m_hWnd, x, y, width, height, TRUE);
}

void GXWindowBase::UpdateWindow()
{
    // The whole client area is invalidated with erase; with paints held, no immediate paint is
    // forced and the window paints when its WM_PAINT comes.
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (!m_paintsHeld)
        ::UpdateWindow(m_hWnd);
}

void GXWindowBase::HoldPaints(bool hold)
{
    m_paintsHeld = hold;
}

void GXWindowBase::ShowWindow(bool show)
{
    ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

void GXWindowBase::SetFocus()
{
    ::SetFocus(m_hWnd);
}

RECT GXWindowBase::GetWindowRect()
{
    return m_rect;
}

HWND GXWindowBase::GetWindow()
{
    return m_hWnd;
}

unsigned long GXWindowBase::GetWndStyleEx() const
{
    return 0;
}

int GXWindowBase::RegisterWindowClass()
{
    WNDCLASSEXW found{};
    found.cbSize = sizeof(found);
    // A class already registered under this name counts as success, so later windows of the same
    // class skip registration.
    if (GetClassInfoExW(ImagoraModule(), GetWindowClassName(), &found))
        return 1;

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = GetWindowClassStyle();
    wc.lpfnWndProc = _WindowProc;
    wc.hInstance = ImagoraModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    return RegisterClassExW(&wc) != 0 ? 1 : 0;
}

LRESULT CALLBACK GXWindowBase::_WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    GXWindowBase* window = nullptr;
    if (msg == WM_NCCREATE) {
        // Messages that arrive before WM_NCCREATE find no object pointer and go to DefWindowProcW.
        window = static_cast<GXWindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    } else {
        window = reinterpret_cast<GXWindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // WM_NCDESTROY is the last message, so the pointer is cleared for any later lookup while
        // this message is still dispatched to the object.
        if (msg == WM_NCDESTROY && window)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    if (!window)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    return window->HandleMessage(msg, wParam, lParam);
}

void GXWindowBase::ReleaseMouseCapture()
{
    // The capture is kept while any button is still held: releasing left with right down keeps it.
    if (m_heldButtons == 0 && GetCapture() == m_hWnd)
        ReleaseCapture();
}

void GXWindowBase::TrackButtons(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEMOVE) {
        // A held button missing from the move went up unseen; it is released where the move ended.
        ReleaseButtons(m_heldButtons & ~wParam, wParam, lParam);
        m_lastMousePoint = lParam;
        return;
    }
    if (msg == WM_CAPTURECHANGED) {
        // Without the capture the release would go elsewhere: every held button is released here.
        if (reinterpret_cast<HWND>(lParam) != m_hWnd)
            ReleaseButtons(m_heldButtons, 0, m_lastMousePoint);
        return;
    }
    // Each down or up sets or clears its button's flag and stores the point; other messages leave
    // the state alone.
    for (const MouseButton& button : kMouseButtons) {
        if (msg == button.down)
            m_heldButtons |= button.flag;
        else if (msg == button.up)
            m_heldButtons &= ~button.flag;
        else
            continue;
        m_lastMousePoint = lParam;
    }
}

void GXWindowBase::ReleaseButtons(WPARAM buttons, WPARAM keys, LPARAM point)
{
    for (const MouseButton& button : kMouseButtons) {
        // Checked each time: a release handler may release the other buttons itself.
        if (!(buttons & m_heldButtons & button.flag))
            continue;
        // The flag is cleared before the handler runs, so a ReleaseMouseCapture inside it already
        // sees the button as up.
        m_heldButtons &= ~button.flag;
        // The handler's answer is dropped: no default processing (no context menu) follows.
        int handled = 0;
        (this->*button.release)((keys & ~button.flag) | m_heldButtons, point, handled);
    }
}

LRESULT GXWindowBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Tracking runs before dispatch, so a real up message has already cleared its flag when its
    // handler runs.
    TrackButtons(msg, wParam, lParam);
    Handler handler = nullptr;
    switch (msg) {
    case WM_CREATE: handler = &GXWindowBase::OnCreate; break;
    case WM_PAINT: handler = &GXWindowBase::OnPaint; break;
    case WM_SIZE: handler = &GXWindowBase::OnSize; break;
    case WM_MOUSEMOVE: handler = &GXWindowBase::OnMouseMove; break;
    case WM_MOUSEHOVER: handler = &GXWindowBase::OnMouseHover; break;
    case WM_MOUSELEAVE: handler = &GXWindowBase::OnMouseLeave; break;
    case WM_LBUTTONDBLCLK: handler = &GXWindowBase::OnLButtonDBClick; break;
    case WM_LBUTTONDOWN: handler = &GXWindowBase::OnLButtonDown; break;
    case WM_LBUTTONUP: handler = &GXWindowBase::OnLButtonUp; break;
    case WM_RBUTTONDOWN: handler = &GXWindowBase::OnRButtonDown; break;
    case WM_RBUTTONUP: handler = &GXWindowBase::OnRButtonUp; break;
    case WM_MBUTTONDOWN: handler = &GXWindowBase::OnMButtonDown; break;
    case WM_MBUTTONUP: handler = &GXWindowBase::OnMButtonUp; break;
    case WM_MOUSEWHEEL: handler = &GXWindowBase::OnMouseWheel; break;
    case WM_COMMAND: handler = &GXWindowBase::OnCommand; break;
    case WM_CTLCOLOREDIT: handler = &GXWindowBase::OnCtlColorEdit; break;
    // Other keys skip the On handlers and go straight to HandleCustomerMessage.
    case WM_KEYDOWN:
        if (IsRoutedKey(wParam))
            handler = &GXWindowBase::OnKeyDown;
        break;
    case WM_KEYUP:
        if (IsRoutedKey(wParam))
            handler = &GXWindowBase::OnKeyUp;
        break;
    // F10 arrives as a system key, and it is the only system key routed.
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10)
            handler = &GXWindowBase::OnKeyDown;
        break;
    case WM_SYSKEYUP:
        if (wParam == VK_F10)
            handler = &GXWindowBase::OnKeyUp;
        break;
    case WM_SETCURSOR: handler = &GXWindowBase::OnSetCursor; break;
    case WM_CONTEXTMENU: handler = &GXWindowBase::OnContextMenu; break;
    default: break;
    }

    int handled = 0;
    if (handler) {
        // The result is kept only when the handler sets handled; otherwise the message goes on.
        const LRESULT result = (this->*handler)(wParam, lParam, handled);
        if (handled)
            return result;
    }
    // This also gets messages whose On handler declined them.
    const LRESULT result = HandleCustomerMessage(msg, wParam, lParam, handled);
    if (handled)
        return result;
    return DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

// Default handlers: nothing done, the message goes on.
#define GX_DEFAULT_HANDLER(name)                                                                             \
    LRESULT GXWindowBase::name(WPARAM, LPARAM, int& handled)                                                 \
    {                                                                                                        \
        handled = 0;                                                                                         \
        return 0;                                                                                            \
    }

// The default handles nothing, so unrouted messages end in DefWindowProcW.
LRESULT GXWindowBase::HandleCustomerMessage(UINT, WPARAM, LPARAM, int& handled)
{
    handled = 0;
    return 0;
}

GX_DEFAULT_HANDLER(OnCreate)
GX_DEFAULT_HANDLER(OnPaint)
GX_DEFAULT_HANDLER(OnSize)
GX_DEFAULT_HANDLER(OnMouseMove)
GX_DEFAULT_HANDLER(OnMouseHover)
GX_DEFAULT_HANDLER(OnMouseLeave)
GX_DEFAULT_HANDLER(OnLButtonDBClick)
GX_DEFAULT_HANDLER(OnLButtonDown)
GX_DEFAULT_HANDLER(OnLButtonUp)
GX_DEFAULT_HANDLER(OnRButtonDown)
GX_DEFAULT_HANDLER(OnRButtonUp)
GX_DEFAULT_HANDLER(OnMButtonDown)
GX_DEFAULT_HANDLER(OnMButtonUp)
GX_DEFAULT_HANDLER(OnMouseWheel)
GX_DEFAULT_HANDLER(OnCommand)
GX_DEFAULT_HANDLER(OnCtlColorEdit)
GX_DEFAULT_HANDLER(OnCtlColorStatic)
GX_DEFAULT_HANDLER(OnKeyDown)
GX_DEFAULT_HANDLER(OnKeyUp)
GX_DEFAULT_HANDLER(OnSetCursor)
GX_DEFAULT_HANDLER(OnContextMenu)

#undef GX_DEFAULT_HANDLER
