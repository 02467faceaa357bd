#include "OctreeVisibility.h"

#include <algorithm>
#include <vector>

#include "OctreeBuild.h"
#include "ParallelPass.h"
#include "VolumeParam.h"

namespace {

constexpr int LeafReach = OctreeLeafEdge + 1;

// What one pass needs to classify a leaf in constant time.
struct VisibilityTables
{
    // visibleBefore[i]: CT values below tableMin + i whose summed opacity is above the threshold.
    std::vector<int32_t> visibleBefore;
    int32_t tableMin = 0;
    bool markVisible[256] = {};  // mark byte -> not cut, tissue present and visible

    VisibilityTables(const VolumePalette& table)
    {
        for (int byte = 0; byte < 256; ++byte)
            markVisible[byte] = VisibleTissue(table, static_cast<uint8_t>(byte)) != nullptr;
        if (table.summedAlpha == nullptr || table.tableCount < 1)
            return;
        tableMin = table.tableMin;
        visibleBefore.resize(static_cast<size_t>(table.tableCount) + 1);
        for (int i = 0; i < table.tableCount; ++i)
            visibleBefore[i + 1] = visibleBefore[i] + (table.summedAlpha[i] > TissueAlphaThreshold ? 1 : 0);
    }

    bool RangeVisible(int low, int high) const
    {
        if (visibleBefore.empty() || high < low)
            return false;
        const int last = tableMin + static_cast<int>(visibleBefore.size()) - 2;
        low = std::max(low, tableMin);
        high = std::min(high, last);
        return low <= high && visibleBefore[high - tableMin + 1] > visibleBefore[low - tableMin];
    }
};

bool MatchesMark(const V3VolumeMark& mark, const Octree& tree)
{
    if (mark.planes == nullptr || mark.dimX != tree.dimX || mark.dimY != tree.dimY || mark.dimZ != tree.dimZ)
        return false;
    for (int z = 0; z < mark.dimZ; ++z)
        if (mark.planes[z] == nullptr)
            return false;
    return true;
}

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
    ClearBrickContent(tree, brick);
    const OctreeNode& root = brick.levels[0][0];
    if (mark == nullptr || !tables.RangeVisible(root.min, root.max)) {
        ClearBrickFlags(brick);
        return;
    }
    int position[3];
    BrickPosition(tree, b, position);
    const int dims[3] = {tree.dimX, tree.dimY, tree.dimZ};
    OctreeNode* leaves = brick.levels[OctreeLevels - 1];
    for (int m = 0; m < brick.counts[OctreeLevels - 1]; ++m) {
        OctreeNode& leaf = leaves[m];
        int cell[3];
        LeafCellOfIndex(m, cell);
        int start[3];
        for (int i = 0; i < 3; ++i)
            start[i] = position[i] * OctreeBrickEdge + cell[i] * OctreeLeafEdge;
        const bool visible = tables.RangeVisible(leaf.min, leaf.max) && MarkVisibleIn(*mark, tables, start);
        leaf.flags = visible ? OctreeVisible : 0;
        if (!visible)
            continue;
        // Samples of a leaf reach its start + 2 (the next voxel's value).
        for (int i = 0; i < 3; ++i) {
            brick.contentMin[i] = std::min(brick.contentMin[i], start[i]);
            brick.contentMax[i] = std::max(brick.contentMax[i], std::min(start[i] + OctreeLeafEdge, dims[i] - 1));
        }
    }
    for (int level = OctreeLevels - 2; level >= 0; --level) {
        const OctreeNode* children = brick.levels[level + 1];
        const int childCount = brick.counts[level + 1];
        for (int m = 0; m < brick.counts[level]; ++m) {
            uint16_t mask = 0;
            for (int c = 0; c < 8 && m * 8 + c < childCount; ++c)
                if (children[m * 8 + c].flags != 0)
                    mask |= static_cast<uint16_t>(1u << c);
            brick.levels[level][m].flags = mask;
        }
    }
}

}  // namespace

bool UpdateBrickVisibility(const V3VolumeMark& mark, const VolumePalette& table, Octree& tree, int maxThreads)
{
    if (tree.bricks == nullptr)
        return false;
    const bool markMatches = MatchesMark(mark, tree);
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
    int low[3] = {tree.dimX, tree.dimY, tree.dimZ};
    int high[3] = {0, 0, 0};
    for (int b = 0; b < tree.brickCount; ++b)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], tree.bricks[b].contentMin[i]);
            high[i] = std::max(high[i], tree.bricks[b].contentMax[i]);
        }
    const float lowF[3] = {float(low[0]), float(low[1]), float(low[2])};
    const float highF[3] = {float(high[0]), float(high[1]), float(high[2])};
    for (int k = 0; k < 8; ++k) {
        float voxel[3];
        BoxCorner(k, lowF, highF, voxel);
        VoxelToPatient(volume.origin, volume.orientation, volume.spacing, voxel, corners[k]);
    }
}
