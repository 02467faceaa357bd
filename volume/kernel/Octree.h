#pragma once

// The empty-space octree: the volume cut into bricks of 16^3 voxels, each a
// four-level tree of CT minima and maxima (cells of 16, 8, 4 and 2 voxels)
// with visibility flags. Nodes of a level are stored in Morton order, child
// = 4 * zbit + 2 * ybit + xbit.

#include <stdint.h>

#include "HostDevice.h"

constexpr int OctreeLevels = 4;
constexpr int OctreeBrickEdge = 16;
constexpr int OctreeBrickShift = 4;
constexpr int OctreeLeafEdge = 2;
constexpr int OctreeLeavesPerAxis = OctreeBrickEdge / OctreeLeafEdge; // 8 leaves along each brick axis
constexpr int OctreeFullBrickNodes = 1 + 8 + 64 + 512;

// Leaf flags: visible or empty. Flags of levels 0 to 2 are child masks.
constexpr uint16_t OctreeVisible = 0xFF;
constexpr uint16_t OctreeAllChildren = 0xFF;

// An empty range: no voxel read.
constexpr int16_t OctreeEmptyMax = -32768;
constexpr int16_t OctreeEmptyMin = 32767;

struct OctreeNode
{
    int16_t max;
    int16_t min;
    uint16_t flags;
};

struct OctreeBrick
{
    OctreeNode** levels;   // the first node of each of the 4 levels
    const int32_t* counts; // nodes per level: the full or the partial counts
    int32_t contentMin[3]; // visible leaves, voxel indices, inclusive
    int32_t contentMax[3];
};

struct Octree
{
    int32_t levels;
    OctreeBrick* bricks;     // index (z * bricksY + y) * bricksX + x
    OctreeNode* nodes;       // full bricks first, then the partial ones
    OctreeNode** levelNodes; // 4 per brick
    int32_t* fullCounts;     // 1, 8, 64, 512
    int32_t* partialCounts;  // bricks of the last, partial z layer
    int32_t brickCount;
    int32_t fullBrickCount;
    int32_t partialBrickCount;
    int32_t fullNodes;
    int32_t partialNodes;
    int32_t dimX;
    int32_t dimY;
    int32_t dimZ;
    int32_t bricksPerLayer;
    int32_t bricksX;
    int32_t bricksY;
    int32_t bricksZ;
};

// Morton index of cell (x, y, z) at a level with `bits` bits per axis.
SOLIDRA_HD inline int MortonIndex(int x, int y, int z, int bits)
{
    int index = 0;
    for (int bit = bits - 1; bit >= 0; --bit)
        index = index * 8 + 4 * ((z >> bit) & 1) + 2 * ((y >> bit) & 1) + ((x >> bit) & 1);
    return index;
}

// Brick coordinates of brick index b.
SOLIDRA_HD inline void BrickPosition(const Octree& tree, int b, int out[3])
{
    out[0] = b % tree.bricksX;
    out[1] = (b % tree.bricksPerLayer) / tree.bricksX;
    out[2] = b / tree.bricksPerLayer;
}

// An empty content box: minimum at the dimensions, maximum at 0.
SOLIDRA_HD inline void ClearBrickContent(const Octree& tree, OctreeBrick& brick)
{
    brick.contentMin[0] = tree.dimX;
    brick.contentMin[1] = tree.dimY;
    brick.contentMin[2] = tree.dimZ;
    brick.contentMax[0] = brick.contentMax[1] = brick.contentMax[2] = 0;
}

// Nodes of every brick; the sizes must be set.
SOLIDRA_HD inline int64_t OctreeNodeCount(const Octree& tree)
{
    return static_cast<int64_t>(tree.fullBrickCount) * tree.fullNodes +
           static_cast<int64_t>(tree.partialBrickCount) * tree.partialNodes;
}

// Points every brick at its level nodes and counts: full bricks first, then
// the partial ones, levels one after the other; content boxes empty.
SOLIDRA_HD inline void LayOutBricks(const Octree& tree)
{
    OctreeNode* next = tree.nodes;
    for (int b = 0; b < tree.brickCount; ++b) {
        OctreeBrick& brick = tree.bricks[b];
        brick.levels = tree.levelNodes + static_cast<int64_t>(b) * OctreeLevels;
        brick.counts = b < tree.fullBrickCount ? tree.fullCounts : tree.partialCounts;
        for (int level = 0; level < OctreeLevels; ++level) {
            brick.levels[level] = next;
            next += brick.counts[level];
        }
        ClearBrickContent(tree, brick);
    }
}

// Levels 2 to 0 from their children: the union of their ranges, flags 0.
SOLIDRA_HD inline void BuildParentRanges(const OctreeBrick& brick)
{
    for (int level = OctreeLevels - 2; level >= 0; --level) {
        const OctreeNode* children = brick.levels[level + 1];
        const int childCount = brick.counts[level + 1];
        for (int m = 0; m < brick.counts[level]; ++m) {
            OctreeNode range = {OctreeEmptyMax, OctreeEmptyMin, 0};
            for (int c = m * 8; c < m * 8 + 8 && c < childCount; ++c) {
                range.max = children[c].max > range.max ? children[c].max : range.max;
                range.min = children[c].min < range.min ? children[c].min : range.min;
            }
            brick.levels[level][m] = range;
        }
    }
}

// Flags of levels 2 to 0: bit k set when child k has non-zero flags.
SOLIDRA_HD inline void BuildChildMasks(const OctreeBrick& brick)
{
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

static_assert(sizeof(OctreeNode) == 6, "nodes are 6 bytes");
static_assert(sizeof(OctreeBrick) == 40, "OctreeBrick layout");
static_assert(sizeof(Octree) == 96, "Octree layout");
