/*
 * Keeps a parent's child windows placed as the parent resizes. Initialize records the parent, a
 * minimum client size and the starting client size. AddChild snapshots each child's rectangle in
 * parent client coordinates. RecalcLayout runs on WM_SIZE through HandleMessage and rebuilds every
 * child from its snapshot plus the parent's growth since Initialize. Initialize must run before
 * AddChild, which refuses children while no parent is set.
 */
#include "winfw/Resizer.h"

#include <algorithm>

namespace winfw {
namespace {

SIZE ClientSize(HWND hwnd)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Moves one edge pair by the growth of the parent along that axis.
void Shift(LONG& low, LONG& high, LONG growth, bool stretch, bool anchoredHigh)
{
    // Stretching wins over the anchor: only the far edge moves, so a stretched child keeps its
    // left or top edge whatever its corner. A child anchored to neither far side stays put.
    if (stretch) {
        high += growth;
    } else if (anchoredHigh) {
        low += growth;
        high += growth;
    }
}

} // namespace

void Resizer::Initialize(HWND parent, const RECT& minimum)
{
    parent_ = parent;
    children_.clear();
    minimum_ = SIZE{std::max<LONG>(0, minimum.right - minimum.left), std::max<LONG>(0, minimum.bottom - minimum.top)};
    const SIZE client = ClientSize(parent);
    // The start is raised to the minimum so growth is measured from the same clamped size
    // RecalcLayout uses.
    initialSize_ = SIZE{std::max(client.cx, minimum_.cx), std::max(client.cy, minimum_.cy)};
}

bool Resizer::AddChild(HWND child, Anchor corner, unsigned stretch)
{
    if (!parent_ || !child || GetParent(child) != parent_)
        return false;
    RECT rc;
    GetWindowRect(child, &rc);
    // Converts screen coordinates to the parent's client area, the space DeferWindowPos takes for
    // a child.
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&rc), 2);
    children_.push_back(Child{child, corner, stretch, rc});
    return true;
}

bool Resizer::AddChild(UINT id, Anchor corner, unsigned stretch)
{
    return AddChild(GetDlgItem(parent_, static_cast<int>(id)), corner, stretch);
}

void Resizer::HandleMessage(UINT msg, WPARAM wParam, LPARAM)
{
    // A minimized parent is skipped, so the layout of its last real size stays.
    if (msg == WM_SIZE && wParam != SIZE_MINIMIZED)
        RecalcLayout();
}

void Resizer::RecalcLayout()
{
    if (!parent_ || children_.empty())
        return;
    const SIZE client = ClientSize(parent_);
    // Growth comes from the clamped size: with a 300 minimum, a 400 start and a 250 client, growX
    // is 300 - 400 = -100.
    const LONG growX = std::max(client.cx, minimum_.cx) - initialSize_.cx;
    const LONG growY = std::max(client.cy, minimum_.cy) - initialSize_.cy;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(children_.size()));
    for (const Child& child : children_) {
        RECT rc = child.initial;
        const bool right = child.corner == Anchor::TopRight || child.corner == Anchor::BottomRight;
        const bool bottom = child.corner == Anchor::BottomLeft || child.corner == Anchor::BottomRight;
        Shift(rc.left, rc.right, growX, (child.stretch & StretchWidth) != 0, right);
        Shift(rc.top, rc.bottom, growY, (child.stretch & StretchHeight) != 0, bottom);
        // Once DeferWindowPos fails the batch is null, and the remaining children are not moved.
        if (batch)
            batch = DeferWindowPos(batch, child.hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (batch)
        EndDeferWindowPos(batch);
    InvalidateRect(parent_, nullptr, TRUE);
}

} // namespace winfw
