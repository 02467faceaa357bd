#include "view2d/series/GridLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct AxisCase
{
    int left;
    int extent;
    int count;
    std::vector<int> starts;
    std::vector<int> sizes;
    std::vector<int> separators;
};

// Worked by hand: (extent - (count - 1)) / count per cell, the remainder to the last.
const AxisCase kAxisCases[] = {
    // A series window's image area of 302 and 304 pixels with three columns.
    {0, 302, 3, {0, 101, 202}, {100, 100, 100}, {100, 201}},
    {0, 304, 3, {0, 101, 202}, {100, 100, 102}, {100, 201}},
    // The control's grid inside a one-pixel frame: client 306 wide gives the area 1 .. 305.
    {1, 304, 3, {1, 102, 203}, {100, 100, 102}, {101, 202}},
    {0, 500, 1, {0}, {500}, {}},
    {0, 11, 2, {0, 6}, {5, 5}, {5}},
    {0, 12, 2, {0, 6}, {5, 6}, {5}},
    // Too small for its cells: sizes stop at 0.
    {0, 1, 3, {0, 1, 2}, {0, 0, 0}, {0, 1}},
};

TEST(GridLayout, ColumnsFollowTheWorkedExamples)
{
    for (const AxisCase& c : kAxisCases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extent << ", count " << c.count);
        const GridLayout grid = LayoutGrid(RECT{c.left, 0, c.left + c.extent, 50}, 1, c.count);
        ASSERT_EQ(grid.cells.size(), c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(grid.cells[i].left, c.starts[i]);
            EXPECT_EQ(grid.cells[i].right - grid.cells[i].left, c.sizes[i]);
            EXPECT_EQ(grid.cells[i].top, 0);
            EXPECT_EQ(grid.cells[i].bottom, 50);
        }
        EXPECT_EQ(grid.columnSeparators, c.separators);
        EXPECT_TRUE(grid.rowSeparators.empty());
    }
}

TEST(GridLayout, RowsAndColumnsAreRowMajor)
{
    // 2 x 3 in 302 x 201: cells 100 x 100.
    const GridLayout grid = LayoutGrid(RECT{0, 0, 302, 201}, 2, 3);
    ASSERT_EQ(grid.cells.size(), 6u);
    EXPECT_EQ(grid.cells[4].left, 101);
    EXPECT_EQ(grid.cells[4].top, 101);
    EXPECT_EQ(grid.cells[4].bottom, 201);
    EXPECT_EQ(grid.cells[2].left, 202);
    EXPECT_EQ(grid.cells[2].top, 0);
    EXPECT_EQ(grid.rowSeparators, std::vector<int>{100});
}

TEST(GridLayout, CellsAndSeparatorsTileTheAreaExactly)
{
    // Every pixel column of the area belongs to exactly one cell or one separator, for
    // every extent and count, and only the last cell differs in size.
    for (int extent = 0; extent <= 120; ++extent) {
        for (int count = 1; count <= 5; ++count) {
            if (extent < 2 * count - 1)
                continue; // too small for cells of one pixel
            const GridLayout grid = LayoutGrid(RECT{7, 0, 7 + extent, 1}, 1, count);
            std::vector<int> owners(size_t(extent), 0);
            for (const RECT& cell : grid.cells)
                for (int x = cell.left; x < cell.right; ++x)
                    ++owners[size_t(x - 7)];
            for (int x : grid.columnSeparators)
                ++owners[size_t(x - 7)];
            EXPECT_TRUE(std::all_of(owners.begin(), owners.end(), [](int n) { return n == 1; }))
                << "extent " << extent << ", count " << count;
            const int first = grid.cells.front().right - grid.cells.front().left;
            for (int i = 0; i + 1 < count; ++i)
                EXPECT_EQ(grid.cells[size_t(i)].right - grid.cells[size_t(i)].left, first);
            const int last = grid.cells.back().right - grid.cells.back().left;
            EXPECT_GE(last - first, 0);
            EXPECT_LT(last - first, count);
        }
    }
}

TEST(GridLayout, NoGridBelowOneByOne)
{
    EXPECT_TRUE(LayoutGrid(RECT{0, 0, 100, 100}, 0, 3).cells.empty());
    EXPECT_TRUE(LayoutGrid(RECT{0, 0, 100, 100}, 2, 0).cells.empty());
}

} // namespace
