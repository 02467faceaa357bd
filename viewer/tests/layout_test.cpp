/*
 * Tests the layout popup's 5×5 grid: the cell size and pitch the skin gives, the highlighting of
 * the block from the top-left cell to the hovered cell, and a click that reports the rows and
 * columns and then closes the popup.
 */
#include "ViewerLayout.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

namespace {

struct LayoutPopup {
    // Never deleted by this struct; the destructor only destroys the window.
    ViewerLayout* popup = new ViewerLayout; // deletes itself when its window is gone
    HWND hwnd = nullptr;
    dui::Container* grid = nullptr;

    LayoutPopup()
    {
        hwnd = popup->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 100, 100, 197, 197);
        grid = dynamic_cast<dui::Container*>(popup->GetPaintManager().FindControl(L"tileLayout"));
        // Layout runs here so that GetPos returns real positions before the tests read them.
        popup->GetPaintManager().EnsureLayout();
    }
    ~LayoutPopup()
    {
        // A click test has already closed the window, hence the IsWindow check. Pump lets the
        // queued teardown run.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        Pump();
    }
    bool Selected(int index) const { return static_cast<dui::Option*>(grid->GetItemAt(index))->IsSelected(); }
};

} // namespace

TEST(ViewerLayout, SkinHasTwentyFiveCellsFiveToARow)
{
    LayoutPopup layout;
    ASSERT_NE(layout.grid, nullptr);
    ASSERT_EQ(layout.grid->GetCount(), 25);
    const RECT first = layout.grid->GetItemAt(0)->GetPos();
    const RECT second = layout.grid->GetItemAt(1)->GetPos();
    const RECT below = layout.grid->GetItemAt(5)->GetPos();
    EXPECT_EQ(first.right - first.left, 34);
    // A 34-pixel cell plus a 4-pixel gap gives a pitch of 38 both across and down.
    EXPECT_EQ(second.left - first.left, 38);
    EXPECT_EQ(below.top - first.top, 38);
}

TEST(ViewerLayout, MouseOverRowTwoColumnThreeHighlightsTheBlockAndAClickPicksIt)
{
    LayoutPopup layout;
    int rows = -1, columns = -1;
    layout.popup->OnLayout += [&](const LayoutChoice& choice) {
        rows = choice.rows;
        columns = choice.columns;
        return true;
    };
    // Row 1, column 2 (zero-based) is index 7. Cells with i/5 < 2 and i%5 < 3 should light up,
    // which makes 6 cells.
    const int cell = 1 * 5 + 2;
    const POINT point = Center(layout.grid->GetItemAt(cell));
    MoveMouse(layout.hwnd, point);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(layout.Selected(i), i / 5 < 2 && i % 5 < 3) << i;

    // The send is synchronous, so rows and columns are already set when checked. Pump then lets
    // the popup close itself.
    SendMessageW(layout.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    Pump();
    EXPECT_FALSE(IsWindow(layout.hwnd));
}

TEST(ViewerLayout, PointLeftOfTheGridCoversNothing)
{
    LayoutPopup layout;
    // A point beyond the grid's left edge must leave every cell unselected.
    MoveMouse(layout.hwnd, POINT{-20, 150});
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(layout.Selected(i)) << i;
}
