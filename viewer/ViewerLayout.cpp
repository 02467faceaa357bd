/*
 * Runs the layout popup. On creation it builds its skin and finds the cell container. Mouse moves
 * select the block of cells from the top-left corner to the pointer, and a left click fires
 * OnLayout with that block and closes the popup. Losing the focus closes it without firing.
 * OnFinalMessage then unregisters the notifier and deletes the object, so the popup must live on
 * the heap.
 */
#include "ViewerLayout.h"

#include "SkinWindow.h"
#include "resources/ViewerResources.h"

#include <windowsx.h>

#include <algorithm>

namespace {
// Cells are counted row by row, five to a row: index 7 is row 7 / 5 + 1 = 2, column 7 % 5 + 1 = 3.
constexpr int kCellsPerRow = 5;
}

LRESULT ViewerLayout::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        BuildSkinWindow(GetHWND(), pm_, IDX_LAYOUT, this);
        InitControls();
        return 0;
    }
    case WM_KILLFOCUS:
        // Clicking elsewhere takes the focus away, so the popup closes without a pick.
        Close();
        return 0;
    case WM_MOUSEMOVE:
        Highlight(lParam);
        return 0;
    case WM_LBUTTONDOWN: {
        // The click point is highlighted again, so the pick always matches what is shown, even
        // when no mouse move came before it.
        const LayoutChoice choice = Highlight(lParam);
        if (!OnLayout.IsEmpty())
            OnLayout.Fire(choice);
        Close();
        return 0;
    }
    default:
        break;
    }
    LRESULT result = 0;
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void ViewerLayout::OnFinalMessage(HWND)
{
    // The notifier is removed before the object deletes itself, so the paint manager holds no
    // pointer to freed memory.
    pm_.RemoveNotifier(this);
    delete this;
}

void ViewerLayout::InitControls()
{
    grid_ = dynamic_cast<dui::Container*>(pm_.FindControl(L"tileLayout"));
}

LayoutChoice ViewerLayout::Highlight(LPARAM mousePoint)
{
    LayoutChoice choice{0, 0};
    if (!grid_)
        return choice;
    int x = GET_X_LPARAM(mousePoint);
    int y = GET_Y_LPARAM(mousePoint);
    const RECT& area = grid_->GetPos();
    // A point on or left of the grid's edge moves one pixel inside, so an edge cell's pos.left < x
    // test still holds and the first row or column can be covered.
    if (x <= area.left)
        x = area.left + 1;
    if (y <= area.top)
        y = area.top + 1;
    for (int i = 0; i < grid_->GetCount(); ++i) {
        auto* cell = dynamic_cast<dui::Option*>(grid_->GetItemAt(i));
        if (!cell)
            continue;
        const RECT& pos = cell->GetPos();
        // A cell counts only when its top-left corner is non-negative and strictly above and left
        // of the point, so cells at negative positions never count.
        const bool covered = pos.left >= 0 && pos.top >= 0 && pos.left < x && pos.top < y;
        if (cell->IsSelected() != covered)
            cell->Selected(covered, false);
        if (covered) {
            // The block is the largest row and column reached: a pointer just past cell 12 (row 3,
            // column 3) gives 3 x 3.
            choice.rows = std::max(choice.rows, i / kCellsPerRow + 1);
            choice.columns = std::max(choice.columns, i % kCellsPerRow + 1);
        }
    }
    pm_.Invalidate();
    return choice;
}
