#pragma once
// Cells of a grid of windows: row-major, one-pixel separators between cells, the integer
// remainders of the division given to the last column and the last row.
#include <windows.h>

#include <vector>

struct GridLayout
{
    std::vector<RECT> cells;           // row-major, rows x columns of them
    std::vector<int> columnSeparators; // x of each separator column, left to right
    std::vector<int> rowSeparators;    // y of each separator row, top to bottom
};

// The grid filling area; no cell is smaller than 0 x 0. Empty for fewer than 1 x 1 cells.
GridLayout LayoutGrid(const RECT& area, int rows, int columns);
