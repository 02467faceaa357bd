/*
 * Implements a vertical scroll bar window over `m_count` positions with a current `m_position`.
 * Each change of range or position rebuilds the thumb rectangle from the `ThumbHeight`/`ThumbTop`
 * helpers, repaints, and reports the new position to registered `IGXScrollCallback` listeners
 * through `OnScroll`. A click above or below the thumb steps by one. Dragging moves the thumb
 * freely and maps its top back to a position with `ThumbPosition`. Wheel notches are counted in
 * `m_wheelSteps` and applied as one move once no further wheel message waits, or when a short
 * timer fires. Painting goes through an off-screen canvas.
 */
#include "view2d/series/GXScrollbar.h"

#include "core/Listeners.h"
#include "core/image/MemoryCanvas.h"
#include "view2d/series/ScrollThumb.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace {

const COLORREF kBackground = RGB(0x24, 0x24, 0x24);
const COLORREF kThumb = RGB(0x5A, 0x5A, 0x5A);
const COLORREF kThumbHover = RGB(0x73, 0x73, 0x73);
const COLORREF kThumbDragged = RGB(0x82, 0x82, 0x82);
const COLORREF kThumbOutline = RGB(0x55, 0x55, 0x55);

// Timer id used to apply gathered wheel steps, recognised again in `HandleCustomerMessage`.
const UINT_PTR kWheelTimer = 1;

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

void GXScrollbar::RegisterCallback(IGXScrollCallback* callback)
{
    AddListener(m_listeners, callback);
}

void GXScrollbar::UnRegisterCallback(IGXScrollCallback* callback)
{
    RemoveListener(m_listeners, callback);
}

void GXScrollbar::SetRange(int count, int position)
{
    // A negative count becomes 0, and the position is clamped to 0..count-1 (or to 0 when empty):
    // count 10 with position 12 gives 9.
    const int newCount = std::max(count, 0);
    const int clamped = std::clamp(position, 0, std::max(newCount - 1, 0));
    // Unchanged, the thumb stays put: while it is dragged, that is where the pointer holds it.
    if (newCount == m_count && clamped == m_position)
        return;
    m_count = newCount;
    const bool changed = clamped != m_position;
    m_position = clamped;
    // The thumb is rebuilt whenever the count changes, but listeners hear only of a changed
    // position.
    Recalculate();
    if (changed)
        NotifyScroll();
}

void GXScrollbar::SetPosition(int position)
{
    ChangePosition(std::clamp(position, 0, std::max(m_count - 1, 0)));
}

void GXScrollbar::StepBack()
{
    MoveBy(-1);
}

void GXScrollbar::StepForward()
{
    MoveBy(1);
}

void GXScrollbar::MoveBy(int steps)
{
    // Backward steps stop at 0 and forward steps at `m_count - 1`: position 3 with -5 gives 0, and
    // position 8 of 10 with +4 gives 9. At either end nothing happens, so listeners are not told.
    if (steps < 0 && m_position > 0)
        ChangePosition(std::max(std::min(m_position, m_count) + steps, 0));
    else if (steps > 0 && m_position < m_count - 1)
        ChangePosition(std::min(m_position + steps, m_count - 1));
}

void GXScrollbar::ChangePosition(int position)
{
    // Skipping an unchanged position avoids a repaint and a repeated notification.
    if (position == m_position)
        return;
    m_position = position;
    Recalculate();
    NotifyScroll();
}

void GXScrollbar::NotifyScroll()
{
    TellListeners(m_listeners, [this](IGXScrollCallback* listener) { listener->OnScroll(m_position); });
}

void GXScrollbar::Recalculate()
{
    // The thumb is measured from the current client size; a thumb height of zero means no thumb,
    // with its top at 0.
    GetClientRect(GetWindow(), &m_client);
    const int height = m_client.bottom - m_client.top;
    const int thumbHeight = ThumbHeight(height, m_count);
    const int top = thumbHeight > 0 ? ThumbTop(height, m_count, m_position) : 0;
    // The thumb starts 2 pixels in from the left; its width never goes below zero on a narrow bar.
    m_thumb = RECT{m_client.left + 2, top, m_client.left + 2 + std::max(int(m_client.right) - 5, 0),
                   top + thumbHeight};
    Repaint();
}

void GXScrollbar::Repaint()
{
    // `FALSE`: no background erase, since `OnPaint` fills the whole client area itself.
    InvalidateRect(GetWindow(), nullptr, FALSE);
}

bool GXScrollbar::IsOverThumb(int y) const
{
    // A thumb of no height is never hit; the bottom row is excluded.
    return m_thumb.bottom > m_thumb.top && y >= m_thumb.top && y < m_thumb.bottom;
}

void GXScrollbar::SetHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    Repaint();
}

const wchar_t* GXScrollbar::GetWindowClassName() const
{
    return L"WindowScrollbarClass";
}

unsigned long GXScrollbar::GetWindowClassStyle() const
{
    return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

const wchar_t* GXScrollbar::GetWindowName() const
{
    return L"WindowScrollbar";
}

unsigned long GXScrollbar::GetWndStyle() const
{
    return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}

LRESULT GXScrollbar::OnPaint(WPARAM, LPARAM, int& handled)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(GetWindow(), &paint);
    RECT client;
    GetClientRect(GetWindow(), &client);
    // The canvas is at least 1 x 1, so a client area of zero size still gets a canvas.
    MemoryCanvas canvas(std::max(int(client.right), 1), std::max(int(client.bottom), 1));
    HDC memory = canvas.Dc();

    FillSolid(memory, client, kBackground);
    if (m_count > 1 && m_thumb.bottom > m_thumb.top) {
        // Dragged outranks hover, which outranks the plain colour.
        FillSolid(memory, m_thumb, m_dragging ? kThumbDragged : m_hover ? kThumbHover : kThumb);
        HPEN pen = CreatePen(PS_SOLID, 1, kThumbOutline);
        HGDIOBJ oldPen = SelectObject(memory, pen);
        // The null brush leaves the rectangle's inside alone, so only the outline is drawn over
        // the fill.
        HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(NULL_BRUSH));
        Rectangle(memory, m_thumb.left, m_thumb.top, m_thumb.right, m_thumb.bottom);
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldPen);
        DeleteObject(pen);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    EndPaint(GetWindow(), &paint);
    handled = 1;
    return 0;
}

LRESULT GXScrollbar::OnSize(WPARAM, LPARAM, int& handled)
{
    Recalculate();
    handled = 1;
    return 0;
}

LRESULT GXScrollbar::OnLButtonDown(WPARAM, LPARAM lParam, int& handled)
{
    ::SetFocus(GetWindow());
    // Capturing the mouse keeps move and button-up messages coming while the pointer is dragged
    // off the bar.
    SetCapture(GetWindow());
    const int y = GET_Y_LPARAM(lParam);
    SetHover(IsOverThumb(y));
    if (m_hover) {
        // Dragging is only possible with more than one position. `m_grabOffset` keeps the thumb at
        // the same place under the pointer.
        m_dragging = m_count > 1;
        m_grabOffset = y - int(m_thumb.top);
        Repaint();
    } else if (y < m_thumb.top) {
        StepBack();
    } else {
        StepForward();
    }
    handled = 1;
    return 0;
}

LRESULT GXScrollbar::OnLButtonUp(WPARAM, LPARAM, int& handled)
{
    if (m_dragging) {
        m_dragging = false;
        // Once the drag ends, the thumb snaps to where `m_position` puts it.
        Recalculate();
    }
    ReleaseMouseCapture();
    handled = 1;
    return 0;
}

LRESULT GXScrollbar::OnMouseMove(WPARAM, LPARAM lParam, int& handled)
{
    const int y = GET_Y_LPARAM(lParam);
    if (m_dragging) {
        // The thumb keeps the place where it was grabbed under the pointer, within the bar.
        const int barHeight = m_client.bottom - m_client.top;
        const int thumbHeight = m_thumb.bottom - m_thumb.top;
        // The top is kept inside the bar: on a 300-pixel bar with a 60-pixel thumb it stays within
        // 0..240.
        const int top = std::clamp(y - m_grabOffset, 0, std::max(barHeight - thumbHeight, 0));
        m_thumb.top = top;
        m_thumb.bottom = top + thumbHeight;
        const int position = ThumbPosition(barHeight, m_count, top);
        // A negative result from `ThumbPosition` leaves the position as it was.
        if (position >= 0) {
            m_position = std::clamp(position, 0, m_count - 1);
            NotifyScroll();
        }
        Repaint();
    } else {
        SetHover(IsOverThumb(y));
    }

    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = GetWindow();
    // This asks for `WM_MOUSELEAVE`, so that the hover highlight is cleared when the pointer
    // leaves the bar.
    TrackMouseEvent(&track);
    handled = 1;
    return 0;
}

LRESULT GXScrollbar::OnMouseLeave(WPARAM, LPARAM, int& handled)
{
    SetHover(false);
    handled = 1;
    return 0;
}

LRESULT GXScrollbar::OnMouseWheel(WPARAM wParam, LPARAM, int& handled)
{
    handled = 1;
    // Each message counts as one step whatever its delta: up (delta of zero or more) steps back,
    // down steps forward.
    m_wheelSteps += GET_WHEEL_DELTA_WPARAM(wParam) >= 0 ? -1 : 1;
    // Steps that came while the last move was drawn are shown as one move after the last of
    // them. Should the waiting ones go to another window, the timer (taken only once the
    // queue is empty) shows the steps gathered here.
    MSG waiting;
    // The queue is only inspected, not changed, so the waiting wheel message still arrives and
    // adds its own step.
    if (PeekMessageW(&waiting, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE | PM_NOYIELD)) {
        SetTimer(GetWindow(), kWheelTimer, USER_TIMER_MINIMUM, nullptr);
        return 0;
    }
    ApplyWheelSteps();
    return 0;
}

LRESULT GXScrollbar::HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled)
{
    if (msg == WM_TIMER && wParam == kWheelTimer) {
        ApplyWheelSteps();
        handled = 1;
        return 0;
    }
    // All other messages go to the base window's handler.
    return GXWindowBase::HandleCustomerMessage(msg, wParam, lParam, handled);
}

void GXScrollbar::ApplyWheelSteps()
{
    // The timer is killed first so that it does not fire again; `exchange` then applies the
    // gathered steps and zeroes the count, so three down notches move forward by 3.
    KillTimer(GetWindow(), kWheelTimer);
    MoveBy(std::exchange(m_wheelSteps, 0));
}
