// GXImageWindow: input goes to the plug-ins first, then to the listeners.
#include "GXImageWindow.h"

#include "core/Listeners.h"
#include "view2d/window/ImageWindowRecord.h"

#include <windowsx.h>

#include <cstdlib>

namespace {

// A right click that moved less than 3 pixels both ways opens the context menu.
bool IsShortRightClick(LPARAM down, LPARAM up)
{
    // Example: down at (100,50) and up at (102,48) differ by 2 and 2, so the click is short; up at
    // (103,50) is not.
    return std::abs(GET_X_LPARAM(down) - GET_X_LPARAM(up)) < 3 &&
           std::abs(GET_Y_LPARAM(down) - GET_Y_LPARAM(up)) < 3;
}

} // namespace

void GXImageWindow::TriggerImageWindowMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Each listener gets every input message sent through NotifyMessage, whether or not a plug-in
    // consumed it.
    TellListeners(m_data->listeners, [&](IGXImageWindowCallback* listener) {
        listener->OnImageWindowMessageEvent(this, msg, wParam, lParam);
    });
}

void GXImageWindow::TriggerImageObjectChangedEvent(IGXImageObject* image)
{
    TellListeners(m_data->listeners, [&](IGXImageWindowCallback* listener) {
        listener->OnImageObjectChangedEvent(this, image);
    });
    // Window listeners hear of the change before host listeners.
    TellListeners(m_data->hostListeners,
                  [&](IPluginHostCallback* listener) { listener->OnImageObjectChangedEvent(image); });
}

bool GXImageWindow::NotifyMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Without an image the plug-ins never see input; only their answer decides whether the message
    // counts as handled.
    const bool consumed = m_data->image && m_data->plugins.OnMessage(msg, wParam, lParam);
    TriggerImageWindowMessageEvent(msg, wParam, lParam);
    return consumed;
}

LRESULT GXImageWindow::OnMouseMove(WPARAM wParam, LPARAM lParam, int& handled)
{
    handled = NotifyMessage(WM_MOUSEMOVE, wParam, lParam);
    // Leave tracking ends after each WM_MOUSELEAVE, so it is requested again on every move.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, GetWindow(), 100};
    TrackMouseEvent(&track);
    return 0;
}

LRESULT GXImageWindow::OnMouseHover(WPARAM wParam, LPARAM lParam, int& handled)
{
    handled = NotifyMessage(WM_MOUSEHOVER, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnMouseLeave(WPARAM wParam, LPARAM lParam, int& handled)
{
    handled = NotifyMessage(WM_MOUSELEAVE, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnLButtonDBClick(WPARAM wParam, LPARAM lParam, int& handled)
{
    handled = NotifyMessage(WM_LBUTTONDBLCLK, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnLButtonDown(WPARAM wParam, LPARAM lParam, int& handled)
{
    ::SetFocus(GetWindow());
    // The capture keeps moves and the release coming when the pointer leaves the window;
    // GXWindowBase gives it up once the last button is up.
    SetCapture(GetWindow());
    handled = NotifyMessage(WM_LBUTTONDOWN, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnLButtonUp(WPARAM wParam, LPARAM lParam, int& handled)
{
    ReleaseMouseCapture();
    handled = NotifyMessage(WM_LBUTTONUP, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnRButtonDown(WPARAM wParam, LPARAM lParam, int& handled)
{
    ::SetFocus(GetWindow());
    SetCapture(GetWindow());
    handled = NotifyMessage(WM_RBUTTONDOWN, wParam, lParam);
    // Stored after the plug-ins have seen the press, for the short-click test on release.
    m_data->rightDownPoint = lParam;
    return 0;
}

LRESULT GXImageWindow::OnRButtonUp(WPARAM wParam, LPARAM lParam, int& handled)
{
    ReleaseMouseCapture();
    handled = NotifyMessage(WM_RBUTTONUP, wParam, lParam);
    // A short click overrides the plug-ins' answer, so even a consumed right release still opens
    // the menu.
    m_data->rightUpPoint = lParam;
    // Left to the default processing, which answers with WM_CONTEXTMENU.
    if (IsShortRightClick(m_data->rightDownPoint, m_data->rightUpPoint))
        handled = 0;
    return 0;
}

LRESULT GXImageWindow::OnMButtonDown(WPARAM wParam, LPARAM lParam, int& handled)
{
    // Unlike the left and right buttons, the middle button does not take focus.
    SetCapture(GetWindow());
    handled = NotifyMessage(WM_MBUTTONDOWN, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnMButtonUp(WPARAM wParam, LPARAM lParam, int& handled)
{
    ReleaseMouseCapture();
    handled = NotifyMessage(WM_MBUTTONUP, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnMouseWheel(WPARAM wParam, LPARAM lParam, int& handled)
{
    handled = NotifyMessage(WM_MOUSEWHEEL, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnKeyDown(WPARAM wParam, LPARAM lParam, int& handled)
{
    // Only the keys GXWindowBase routes arrive here.
    handled = NotifyMessage(WM_KEYDOWN, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnSetCursor(WPARAM wParam, LPARAM lParam, int& handled)
{
    handled = NotifyMessage(WM_SETCURSOR, wParam, lParam);
    return 0;
}

LRESULT GXImageWindow::OnContextMenu(WPARAM wParam, LPARAM lParam, int& handled)
{
    // Whether the menu is handled is left to the plug-ins; unconsumed, it goes on to default
    // processing.
    handled = NotifyMessage(WM_CONTEXTMENU, wParam, lParam);
    return 0;
}
