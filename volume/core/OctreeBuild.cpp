/*
 * Sizes, allocates and fills a bricked octree of per-node CT minima and maxima. SizeBrickOctree
 * derives brick and node counts with 64-bit checks. InitBrickOctree frees the old arrays,
 * allocates new ones and lays out the bricks. BuildBrickOctree needs an initialised tree that
 * matches the volume. It fills the bricks in parallel: leaf ranges from the volume first, then
 * parent ranges, then cleared content.
 */
#include "OctreeBuild.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "OctreeLeafCells.h"
#include "OctreeLeafRanges.h"
#include "ParallelPass.h"

namespace {

// Nodes per level of a brick that is full along z: each level has eight times the level above.
constexpr int FullCounts[4] = {1, 8, 64, 512};

bool MatchesVolume(const V3VolumeData& volume, const Octree& tree)
{
    if (tree.bricks == nullptr || volume.slices == nullptr || volume.dimX != tree.dimX ||
        volume.dimY != tree.dimY || volume.dimZ != tree.dimZ)
        return false;
    // Every slice must exist, since BuildLeafRanges reads rows from them.
    for (int z = 0; z < volume.dimZ; ++z)
        if (volume.slices[z] == nullptr)
            return false;
    return true;
}

void BuildBrick(const V3VolumeData& volume, Octree& tree, int b)
{
    OctreeBrick& brick = tree.bricks[b];
    int position[3];
    BrickPosition(tree, b, position);
    const int origin[3] = {position[0] * OctreeBrickEdge, position[1] * OctreeBrickEdge,
                           position[2] * OctreeBrickEdge};

    LeafRanges ranges;
    BuildLeafRanges(volume, origin, ranges);

    OctreeNode* leaves = brick.levels[OctreeLevels - 1];
    // Leaves are stored in Morton order, and LeafCells maps each index m back to the dense
    // [z][y][x] cell of the ranges. A partial brick stores only its first counts leaves.
    for (int m = 0; m < brick.counts[OctreeLevels - 1]; ++m) {
        const LeafCell cell = LeafCells.cells[m];
        leaves[m] = {ranges.max[cell.z][cell.y][cell.x], ranges.min[cell.z][cell.y][cell.x], 0};
    }
    BuildParentRanges(brick);
    ClearBrickContent(tree, brick);
}

} // namespace

bool BrickLevelCounts(int depth, int32_t counts[4])
{
    if (depth < 0)
        return false;
    // SizeBrickOctree passes dimZ modulo the brick edge, so 0 means no brick is partial.
    if (depth == 0 || depth > OctreeBrickEdge) {
        std::copy(FullCounts, FullCounts + 4, counts);
        return true;
    }
    counts[0] = 1;
    for (int level = 1; level < OctreeLevels; ++level) {
        const int last = (1 << level) - 1;
        // At level l the last slice, depth - 1, lies in z cell (depth - 1) >> (OctreeLevels - l).
        // The count reaches up to the Morton index of that layer's last x, y cell.
        counts[level] = MortonIndex(last, last, (depth - 1) >> (OctreeLevels - level), level) + 1;
    }
    return true;
}

void FreeBrickOctree(Octree& tree)
{
    delete[] tree.bricks;
    delete[] tree.nodes;
    delete[] tree.levelNodes;
    delete[] tree.fullCounts;
    delete[] tree.partialCounts;
    // Zeroing after delete[] makes a second call harmless and leaves the record as InitBrickOctree
    // expects.
    std::memset(&tree, 0, sizeof tree);
}

bool SizeBrickOctree(const V3VolumeData& volume, Octree& tree, int32_t partialCounts[4])
{
    if (volume.dimX < 1 || volume.dimY < 1 || volume.dimZ < 1)
        return false;
    auto bricksAlong = [](int dim) { return (dim + OctreeBrickEdge - 1) / OctreeBrickEdge; };
    const int64_t bricksX = bricksAlong(volume.dimX), bricksY = bricksAlong(volume.dimY),
                  bricksZ = bricksAlong(volume.dimZ);
    const int64_t brickCount = bricksX * bricksY * bricksZ;
    // Only the last layer along z can be partial. A dimZ of two brick edges plus 5 gives bricksZ =
    // 3: two full layers and one layer of bricksX x bricksY partial bricks, sized by
    // BrickLevelCounts(5).
    const int64_t fullBrickCount = bricksX * bricksY * (volume.dimZ / OctreeBrickEdge);
    BrickLevelCounts(volume.dimZ % OctreeBrickEdge, partialCounts);
    const int partialNodes = partialCounts[0] + partialCounts[1] + partialCounts[2] + partialCounts[3];
    const int64_t nodeCount =
        fullBrickCount * OctreeFullBrickNodes + (brickCount - fullBrickCount) * partialNodes;
    // Both counts are checked in 64 bits before the narrowing casts below.
    if (brickCount * OctreeLevels > INT32_MAX || nodeCount > INT32_MAX)
        return false;

    tree.levels = OctreeLevels;
    tree.dimX = volume.dimX;
    tree.dimY = volume.dimY;
    tree.dimZ = volume.dimZ;
    tree.bricksX = static_cast<int32_t>(bricksX);
    tree.bricksY = static_cast<int32_t>(bricksY);
    tree.bricksZ = static_cast<int32_t>(bricksZ);
    tree.bricksPerLayer = static_cast<int32_t>(bricksX * bricksY);
    tree.brickCount = static_cast<int32_t>(brickCount);
    tree.fullBrickCount = static_cast<int32_t>(fullBrickCount);
    tree.partialBrickCount = static_cast<int32_t>(brickCount - fullBrickCount);
    tree.fullNodes = OctreeFullBrickNodes;
    tree.partialNodes = partialNodes;
    return true;
}

bool InitBrickOctree(const V3VolumeData& volume, Octree& tree)
{
    // A failed SizeBrickOctree leaves the record zeroed, since only success writes to it.
    FreeBrickOctree(tree);
    int32_t partialCounts[4];
    if (!SizeBrickOctree(volume, tree, partialCounts))
        return false;
    const int64_t brickCount = tree.brickCount, nodeCount = OctreeNodeCount(tree);
    tree.bricks = new (std::nothrow) OctreeBrick[brickCount];
    tree.nodes = new (std::nothrow) OctreeNode[nodeCount];
    tree.levelNodes = new (std::nothrow) OctreeNode*[brickCount * OctreeLevels];
    tree.fullCounts = new (std::nothrow) int32_t[OctreeLevels];
    tree.partialCounts = new (std::nothrow) int32_t[OctreeLevels];
    // nothrow new gives null on failure; freeing everything leaves a zeroed record rather than a
    // half-built tree.
    if (!tree.bricks || !tree.nodes || !tree.levelNodes || !tree.fullCounts || !tree.partialCounts) {
        FreeBrickOctree(tree);
        return false;
    }
    std::copy(FullCounts, FullCounts + 4, tree.fullCounts);
    std::copy(partialCounts, partialCounts + 4, tree.partialCounts);

    LayOutBricks(tree);
    return true;
}

bool BuildBrickOctree(const V3VolumeData& volume, Octree& tree, int maxThreads)
{
    // Fails when InitBrickOctree has not run or the volume has changed size.
    if (!MatchesVolume(volume, tree))
        return false;
    RunParallelPass(
        tree.brickCount,
        [&](int start, int end) {
            for (int b = start; b < end; ++b)
                BuildBrick(volume, tree, b);
        },
        maxThreads);
    return true;
}
