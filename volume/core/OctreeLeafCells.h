#pragma once

// Cell of every Morton index at the leaf level (three bits per axis), and the
// Morton index of every cell.

#include <stdint.h>

#include "Octree.h"

struct LeafCell
{
    uint8_t x, y, z;
};

struct LeafCellTable
{
    LeafCell cells[512];
    uint16_t index[8][8][8];  // [z][y][x]

    constexpr LeafCellTable() : cells(), index()
    {
        for (int m = 0; m < 512; ++m) {
            int x = 0, y = 0, z = 0;
            for (int bit = 0; bit < 3; ++bit) {
                const int digit = (m >> (3 * bit)) & 7;
                x |= (digit & 1) << bit;
                y |= ((digit >> 1) & 1) << bit;
                z |= ((digit >> 2) & 1) << bit;
            }
            cells[m] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z)};
            index[z][y][x] = static_cast<uint16_t>(m);
        }
    }
};

inline constexpr LeafCellTable LeafCells{};
