#include "OctreeVisibility.h"

#include <algorithm>
#include <vector>

#include "OctreeBuild.h"
#include "OctreeLeafCells.h"
#include "ParallelPass.h"
#include "VolumeGeometry.h"
#include "VisibleContent.h"

namespace {

constexpr int LeafReach = OctreeLeafEdge + 1;

// What one pass needs to classify a leaf in constant time.
struct VisibilityTables
{
    // visibleBefore[i]: CT values below tableMin + i whose summed opacity is above the threshold.
    std::vector<int32_t> visibleBefore;
    int32_t tableMin = 0;
    int32_t tableMax = -1;
    bool markVisible[256] = {}; // mark byte -> not cut, tissue present and visible

    explicit VisibilityTables(const VolumePalette& table)
    {
        for (int byte = 0; byte < 256; ++byte)
            markVisible[byte] = VisibleTissue(table, static_cast<uint8_t>(byte)) != nullptr;
        if (table.summedAlpha == nullptr || table.tableCount < 1)
            return;
        tableMin = table.tableMin;
        tableMax = table.tableMin + table.tableCount - 1;
        visibleBefore.resize(static_cast<size_t>(table.tableCount) + 1);
        for (int i = 0; i < table.tableCount; ++i)
            visibleBefore[i + 1] = visibleBefore[i] + (table.summedAlpha[i] > TissueAlphaThreshold ? 1 : 0);
    }

    // Some CT value in [low, high] has a visible summed opacity.
    bool RangeVisible(int low, int high) const
    {
        low = std::max(low, tableMin);
        high = std::min(high, tableMax);
        return low <= high && visibleBefore[high - tableMin + 1] > visibleBefore[low - tableMin];
    }
};

bool MarkVisibleIn(const V3VolumeMark& mark, const VisibilityTables& tables, const int start[3])
{
    const int endX = std::min(start[0] + LeafReach, mark.dimX);
    const int endY = std::min(start[1] + LeafReach, mark.dimY);
    const int endZ = std::min(start[2] + LeafReach, mark.dimZ);
    for (int z = start[2]; z < endZ; ++z)
        for (int y = start[1]; y < endY; ++y) {
            const uint8_t* row = mark.planes[z] + static_cast<size_t>(y) * mark.dimX;
            for (int x = start[0]; x < endX; ++x)
                if (tables.markVisible[row[x]])
                    return true;
        }
    return false;
}

// The leaf rows of a brick lie a row or a slice apart: asking for all of them
// at once overlaps their cache misses.
void PrefetchMarkRows(const V3VolumeMark& mark, const int position[3])
{
    const int x = position[0] * OctreeBrickEdge;
    for (int k = 0; k < OctreeLeavesPerAxis; ++k) {
        const int z = position[2] * OctreeBrickEdge + k * OctreeLeafEdge;
        if (z >= mark.dimZ)
            break;
        for (int j = 0; j < OctreeLeavesPerAxis; ++j) {
            const int y = position[1] * OctreeBrickEdge + j * OctreeLeafEdge;
            if (y >= mark.dimY)
                break;
            __builtin_prefetch(mark.planes[z] + static_cast<size_t>(y) * mark.dimX + x);
        }
    }
}

void ClearLeafRow(OctreeNode* leaves, int leafCount, int k, int j)
{
    for (int i = 0; i < OctreeLeavesPerAxis; ++i) {
        const int m = LeafCells.index[k][j][i];
        if (m < leafCount)
            leaves[m].flags = 0;
    }
}

void ClearBrickFlags(OctreeBrick& brick)
{
    for (int level = 0; level < OctreeLevels; ++level)
        for (int m = 0; m < brick.counts[level]; ++m)
            brick.levels[level][m].flags = 0;
}

// Leaf flags and content box of one brick; parents get their child masks.
void ClassifyBrick(const V3VolumeMark* mark, const VisibilityTables& tables, Octree& tree, int b)
{
    OctreeBrick& brick = tree.bricks[b];
    // An empty content box means every flag of the brick is 0 already.
    const bool wasEmpty = brick.contentMin[0] > brick.contentMax[0];
    ClearBrickContent(tree, brick);
    const OctreeNode& root = brick.levels[0][0];
    if (mark == nullptr || !tables.RangeVisible(root.min, root.max)) {
        if (!wasEmpty)
            ClearBrickFlags(brick);
        return;
    }
    int position[3];
    BrickPosition(tree, b, position);
    const int dims[3] = {tree.dimX, tree.dimY, tree.dimZ};
    PrefetchMarkRows(*mark, position);
    OctreeNode* leaves = brick.levels[OctreeLevels - 1];
    const int leafCount = brick.counts[OctreeLevels - 1];
    // Leaves in volume order, a row of 8 at a time, so that the mark is read
    // row after row; most leaves are settled by the mark byte at their start.
    for (int k = 0; k < OctreeLeavesPerAxis; ++k)
        for (int j = 0; j < OctreeLeavesPerAxis; ++j) {
            const int start[3] = {position[0] * OctreeBrickEdge,
                                  position[1] * OctreeBrickEdge + j * OctreeLeafEdge,
                                  position[2] * OctreeBrickEdge + k * OctreeLeafEdge};
            if (start[1] >= dims[1] || start[2] >= dims[2]) {
                ClearLeafRow(leaves, leafCount, k, j); // outside the volume: empty
                continue;
            }
            const uint8_t* markRow = mark->planes[start[2]] + static_cast<size_t>(start[1]) * dims[0];
            int first = OctreeLeavesPerAxis, last = -1;
            for (int i = 0; i < OctreeLeavesPerAxis; ++i) {
                const int m = LeafCells.index[k][j][i];
                if (m >= leafCount)
                    continue;
                OctreeNode& leaf = leaves[m];
                leaf.flags = 0;
                if (!tables.RangeVisible(leaf.min, leaf.max))
                    continue;
                const int leafStart[3] = {start[0] + i * OctreeLeafEdge, start[1], start[2]};
                if (!tables.markVisible[markRow[leafStart[0]]] && !MarkVisibleIn(*mark, tables, leafStart))
                    continue;
                leaf.flags = OctreeVisible;
                first = std::min(first, i);
                last = i;
            }
            if (last < 0)
                continue;
            // Samples of a leaf reach its start + 2 (the next voxel's value).
            const int low[3] = {start[0] + first * OctreeLeafEdge, start[1], start[2]};
            const int high[3] = {start[0] + last * OctreeLeafEdge, start[1], start[2]};
            for (int a = 0; a < 3; ++a) {
                brick.contentMin[a] = std::min(brick.contentMin[a], low[a]);
                brick.contentMax[a] =
                    std::max(brick.contentMax[a], std::min(high[a] + OctreeLeafEdge, dims[a] - 1));
            }
        }
    BuildChildMasks(brick);
}

} // namespace

bool UpdateBrickVisibility(const V3VolumeMark& mark, const VolumePalette& table, Octree& tree, int maxThreads)
{
    if (tree.bricks == nullptr)
        return false;
    const bool markMatches = MarkFits(mark, tree.dimX, tree.dimY, tree.dimZ);
    const VisibilityTables tables(table);
    RunParallelPass(
        tree.brickCount,
        [&](int start, int end) {
            for (int b = start; b < end; ++b)
                ClassifyBrick(markMatches ? &mark : nullptr, tables, tree, b);
        },
        maxThreads);
    return markMatches;
}

void ComputeVisibleContentBox(const V3VolumeData& volume, const Octree& tree, float corners[8][3])
{
    VisibleContentCorners(volume, tree, corners);
}
