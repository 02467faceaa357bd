#pragma once

// The empty-space octree one brick per thread: the min/max build and the
// visibility pass of one brick, with the results of the processor's passes
// (OctreeBuild.h, OctreeVisibility.h), which read their voxels in another order.

#include <stdint.h>

#include "HostDevice.h"
#include "Octree.h"
#include "V3Records.h"
#include "VolumePalette.h"

// Voxels a leaf reads on each axis from its start: the next voxel's value
// reaches into the cell by interpolation.
constexpr int LeafReachOnDevice = OctreeLeafEdge + 1;

// Cell (x, y, z) of Morton index m at a level with `bits` bits per axis.
SOLIDRA_HD inline void MortonCell(int m, int bits, int cell[3])
{
    cell[0] = cell[1] = cell[2] = 0;
    for (int bit = 0; bit < bits; ++bit) {
        const int digit = (m >> (3 * bit)) & 7;
        cell[0] |= (digit & 1) << bit;
        cell[1] |= ((digit >> 1) & 1) << bit;
        cell[2] |= ((digit >> 2) & 1) << bit;
    }
}

SOLIDRA_HD inline void LeafStart(const Octree& tree, int b, int m, int start[3])
{
    int position[3], cell[3];
    BrickPosition(tree, b, position);
    MortonCell(m, OctreeLevels - 1, cell);
    for (int a = 0; a < 3; ++a)
        start[a] = position[a] * OctreeBrickEdge + cell[a] * OctreeLeafEdge;
}

// Minimum and maximum of every cell of brick b; all flags 0.
SOLIDRA_HD inline void BuildBrickOnDevice(const V3VolumeData& volume, const Octree& tree, int b)
{
    OctreeBrick& brick = tree.bricks[b];
    OctreeNode* leaves = brick.levels[OctreeLevels - 1];
    for (int m = 0; m < brick.counts[OctreeLevels - 1]; ++m) {
        int start[3];
        LeafStart(tree, b, m, start);
        int16_t low = OctreeEmptyMin, high = OctreeEmptyMax;
        for (int z = start[2]; z < start[2] + LeafReachOnDevice && z < volume.dimZ; ++z)
            for (int y = start[1]; y < start[1] + LeafReachOnDevice && y < volume.dimY; ++y) {
                const int16_t* row = volume.slices[z] + static_cast<int64_t>(y) * volume.dimX;
                for (int x = start[0]; x < start[0] + LeafReachOnDevice && x < volume.dimX; ++x) {
                    low = row[x] < low ? row[x] : low;
                    high = row[x] > high ? row[x] : high;
                }
            }
        leaves[m].max = high;
        leaves[m].min = low;
        leaves[m].flags = 0;
    }
    BuildParentRanges(brick);
    ClearBrickContent(tree, brick);
}

// Some CT value in [low, high] has a summed opacity above the threshold.
SOLIDRA_HD inline bool RangeVisibleOnDevice(const VolumePalette& table, int low, int high)
{
    if (table.summedAlpha == nullptr)
        return false;
    const int first = low > table.tableMin ? low : table.tableMin;
    const int tableMax = table.tableMin + table.tableCount - 1;
    const int last = high < tableMax ? high : tableMax;
    for (int v = first; v <= last; ++v)
        if (table.summedAlpha[v - table.tableMin] > TissueAlphaThreshold)
            return true;
    return false;
}

// Some voxel in the leaf's reach is drawn by its mark byte.
SOLIDRA_HD inline bool MarkVisibleOnDevice(const V3VolumeMark& mark, const VolumePalette& table,
                                           const int start[3])
{
    for (int z = start[2]; z < start[2] + LeafReachOnDevice && z < mark.dimZ; ++z)
        for (int y = start[1]; y < start[1] + LeafReachOnDevice && y < mark.dimY; ++y) {
            const uint8_t* row = mark.planes[z] + static_cast<int64_t>(y) * mark.dimX;
            for (int x = start[0]; x < start[0] + LeafReachOnDevice && x < mark.dimX; ++x)
                if (VisibleTissue(table, row[x]) != nullptr)
                    return true;
        }
    return false;
}

// Leaf flags, child masks and content box of brick b. A mark without planes
// leaves every leaf empty.
SOLIDRA_HD inline void ClassifyBrickOnDevice(const V3VolumeMark& mark, const VolumePalette& table,
                                             const Octree& tree, int b)
{
    OctreeBrick& brick = tree.bricks[b];
    ClearBrickContent(tree, brick);
    const int dims[3] = {tree.dimX, tree.dimY, tree.dimZ};
    OctreeNode* leaves = brick.levels[OctreeLevels - 1];
    for (int m = 0; m < brick.counts[OctreeLevels - 1]; ++m) {
        OctreeNode& leaf = leaves[m];
        leaf.flags = 0;
        int start[3];
        LeafStart(tree, b, m, start);
        if (mark.planes == nullptr || start[0] >= dims[0] || start[1] >= dims[1] || start[2] >= dims[2] ||
            !RangeVisibleOnDevice(table, leaf.min, leaf.max) || !MarkVisibleOnDevice(mark, table, start))
            continue;
        leaf.flags = OctreeVisible;
        for (int a = 0; a < 3; ++a) {
            // Samples of a leaf reach its start + 2 (the next voxel's value).
            const int reach =
                start[a] + OctreeLeafEdge < dims[a] - 1 ? start[a] + OctreeLeafEdge : dims[a] - 1;
            brick.contentMin[a] = start[a] < brick.contentMin[a] ? start[a] : brick.contentMin[a];
            brick.contentMax[a] = reach > brick.contentMax[a] ? reach : brick.contentMax[a];
        }
    }
    BuildChildMasks(brick);
}
