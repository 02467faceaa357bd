#pragma once
// Keeps the children of a resizable window in place: each child is anchored to
// a corner and may stretch with the window; the window is laid out as if it
// were never smaller than a minimum size.
#include <windows.h>

#include <vector>

namespace winfw {

enum class Anchor { TopLeft, TopRight, BottomLeft, BottomRight };

enum Stretch : unsigned {
    StretchNone = 0,
    StretchWidth = 1,  // keeps both horizontal distances to the edges
    StretchHeight = 2, // keeps both vertical distances to the edges
};

class Resizer {
public:
    // Records the parent's client size now; minimum is the smallest client
    // rectangle the layout allows for (its width and height).
    void Initialize(HWND parent, const RECT& minimum);
    // The child keeps its distances to the corner's edges (and to the others
    // when it stretches). Its current place is the reference.
    bool AddChild(HWND child, Anchor corner, unsigned stretch);
    bool AddChild(UINT id, Anchor corner, unsigned stretch);
    // Give the resizer every message of the parent first; it acts on WM_SIZE.
    void HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void RecalcLayout();

private:
    struct Child {
        HWND hwnd;
        Anchor corner;
        unsigned stretch;
        RECT initial; // in the parent's client coordinates
    };

    HWND parent_ = nullptr;
    SIZE initialSize_{};
    SIZE minimum_{};
    std::vector<Child> children_;
};

} // namespace winfw
