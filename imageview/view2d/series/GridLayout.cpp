/*
 * Divides each axis of the area on its own, then combines the two divisions into row-major cells,
 * so cells in one column share their x and cells in one row share their y.
 */
#include "view2d/series/GridLayout.h"

#include <algorithm>

namespace {

// Offsets and sizes of count cells with one-pixel separators along an extent.
struct Axis
{
    int cell = 0;      // size of every cell but the last
    int remainder = 0; // added to the last cell
};

Axis DivideAxis(int extent, int count)
{
    // One pixel per separator is taken off first: a width of 100 in 3 columns leaves 98, cells of
    // 32 with a remainder of 2, separators at 32 and 65, and cells starting at 0, 33 and 66, the
    // last 34 wide.
    const int free = extent - (count - 1);
    Axis axis;
    axis.cell = std::max(free / count, 0);
    axis.remainder = std::max(free - axis.cell * count, 0);
    return axis;
}

} // namespace

GridLayout LayoutGrid(const RECT& area, int rows, int columns)
{
    GridLayout grid;
    if (rows < 1 || columns < 1)
        return grid;
    const Axis across = DivideAxis(area.right - area.left, columns);
    const Axis down = DivideAxis(area.bottom - area.top, rows);
    for (int k = 0; k < columns - 1; ++k)
        grid.columnSeparators.push_back(area.left + across.cell + k * (across.cell + 1));
    for (int k = 0; k < rows - 1; ++k)
        grid.rowSeparators.push_back(area.top + down.cell + k * (down.cell + 1));
    for (int i = 0; i < rows * columns; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        RECT cell;
        cell.left = area.left + column * (across.cell + 1);
        cell.top = area.top + row * (down.cell + 1);
        cell.right = cell.left + across.cell + (column == columns - 1 ? across.remainder : 0);
        cell.bottom = cell.top + down.cell + (row == rows - 1 ? down.remainder : 0);
        grid.cells.push_back(cell);
    }
    return grid;
}
