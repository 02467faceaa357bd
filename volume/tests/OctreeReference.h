#pragma once

// Brute-force answers about octree cells, computed voxel by voxel straight
// from the volume, the mark and the palette, for checking the octree.

#include <algorithm>
#include <cstdint>

#include "VolumeFixtures.h"
#include "VolumePalette.h"

namespace reference {

// Cell (x, y, z) of Morton index m at a level with `bits` bits per axis.
inline void MortonCell(int m, int bits, int cell[3])
{
    cell[0] = cell[1] = cell[2] = 0;
    for (int b = 0; b < bits; ++b) {
        const int digit = (m >> (3 * b)) & 7;
        cell[0] |= (digit & 1) << b;
        cell[1] |= ((digit >> 1) & 1) << b;
        cell[2] |= ((digit >> 2) & 1) << b;
    }
}

struct Range
{
    int min = 32767;
    int max = -32768;
};

// Values a cell of the given edge can interpolate: its voxels and one more on
// each positive side, within the volume.
inline Range CellRange(TestVolume& v, const int start[3], int edge)
{
    Range range;
    for (int z = start[2]; z < std::min(start[2] + edge + 1, v.volume.dimZ); ++z)
        for (int y = start[1]; y < std::min(start[1] + edge + 1, v.volume.dimY); ++y)
            for (int x = start[0]; x < std::min(start[0] + edge + 1, v.volume.dimX); ++x) {
                range.min = std::min(range.min, int(v.At(x, y, z)));
                range.max = std::max(range.max, int(v.At(x, y, z)));
            }
    return range;
}

inline bool LeafVisible(TestVolume& v, const VolumePalette& table, const int start[3])
{
    bool marked = false;
    for (int z = start[2]; z < std::min(start[2] + 3, v.volume.dimZ); ++z)
        for (int y = start[1]; y < std::min(start[1] + 3, v.volume.dimY); ++y)
            for (int x = start[0]; x < std::min(start[0] + 3, v.volume.dimX); ++x) {
                const uint8_t byte = v.MarkAt(x, y, z);
                marked = marked || (byte < 64 && table.entries[byte] != nullptr && table.entries[byte]->visible);
            }
    if (!marked || table.summedAlpha == nullptr)
        return false;
    const Range range = CellRange(v, start, 2);
    for (int value = range.min; value <= range.max; ++value) {
        const int i = value - table.tableMin;
        if (i >= 0 && i < table.tableCount && table.summedAlpha[i] > 0.01f)
            return true;
    }
    return false;
}

// Any visible leaf inside the cell.
inline bool CellNonEmpty(TestVolume& v, const VolumePalette& table, const int start[3], int edge)
{
    for (int z = start[2]; z < start[2] + edge; z += 2)
        for (int y = start[1]; y < start[1] + edge; y += 2)
            for (int x = start[0]; x < start[0] + edge; x += 2) {
                const int leaf[3] = {x, y, z};
                if (LeafVisible(v, table, leaf))
                    return true;
            }
    return false;
}

}  // namespace reference
