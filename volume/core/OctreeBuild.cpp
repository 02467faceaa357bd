#include "OctreeBuild.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "ParallelPass.h"

namespace {

constexpr int FullCounts[4] = {1, 8, 64, 512};
constexpr int LeavesPerAxis = OctreeBrickEdge / OctreeLeafEdge;  // 8
// A leaf reads one voxel beyond its cell on each positive side, so that it
// covers every value that interpolation inside the cell touches.
constexpr int LeafReach = OctreeLeafEdge + 1;
constexpr int BrickReach = OctreeBrickEdge + 1;

struct Range
{
    int16_t max;
    int16_t min;
};

bool MatchesVolume(const V3VolumeData& volume, const Octree& tree)
{
    if (tree.bricks == nullptr || volume.slices == nullptr || volume.dimX != tree.dimX ||
        volume.dimY != tree.dimY || volume.dimZ != tree.dimZ)
        return false;
    for (int z = 0; z < volume.dimZ; ++z)
        if (volume.slices[z] == nullptr)
            return false;
    return true;
}

// Minima and maxima over the 3-voxel reach of the 8 leaf columns of one row.
void ReduceRow(const int16_t* row, int x0, int dimX, int16_t* mins, int16_t* maxs)
{
    if (x0 + BrickReach <= dimX) {
        const int16_t* r = row + x0;
        for (int i = 0; i < LeavesPerAxis; ++i) {
            const int16_t a = r[2 * i], b = r[2 * i + 1], c = r[2 * i + 2];
            mins[i] = std::min(std::min(a, b), c);
            maxs[i] = std::max(std::max(a, b), c);
        }
        return;
    }
    for (int i = 0; i < LeavesPerAxis; ++i) {
        int16_t lo = OctreeEmptyMin, hi = OctreeEmptyMax;
        const int start = x0 + OctreeLeafEdge * i;
        const int end = std::min(start + LeafReach, dimX);
        for (int x = start; x < end; ++x) {
            lo = std::min(lo, row[x]);
            hi = std::max(hi, row[x]);
        }
        mins[i] = lo;
        maxs[i] = hi;
    }
}

// Folds `count` (at most 3) consecutive rows of 8 lanes into one.
void FoldLanes(const int16_t (*mins)[LeavesPerAxis], const int16_t (*maxs)[LeavesPerAxis], int count,
               int16_t* outMin, int16_t* outMax)
{
    for (int i = 0; i < LeavesPerAxis; ++i) {
        outMin[i] = OctreeEmptyMin;
        outMax[i] = OctreeEmptyMax;
    }
    for (int r = 0; r < count; ++r)
        for (int i = 0; i < LeavesPerAxis; ++i) {
            outMin[i] = std::min(outMin[i], mins[r][i]);
            outMax[i] = std::max(outMax[i], maxs[r][i]);
        }
}

// Leaf ranges of one brick in dense order [z][y][x], separably: along x per
// row, then along y, then along z.
void BuildLeafRanges(const V3VolumeData& volume, const int origin[3], int16_t (*leafMin)[LeavesPerAxis],
                     int16_t (*leafMax)[LeavesPerAxis])
{
    int16_t rowMin[BrickReach][BrickReach][LeavesPerAxis], rowMax[BrickReach][BrickReach][LeavesPerAxis];
    int16_t colMin[BrickReach][LeavesPerAxis][LeavesPerAxis], colMax[BrickReach][LeavesPerAxis][LeavesPerAxis];
    const int ys = std::min(BrickReach, volume.dimY - origin[1]);
    const int zs = std::min(BrickReach, volume.dimZ - origin[2]);
    for (int z = 0; z < zs; ++z) {
        const int16_t* slice = volume.slices[origin[2] + z];
        for (int y = 0; y < ys; ++y)
            ReduceRow(slice + static_cast<size_t>(origin[1] + y) * volume.dimX, origin[0], volume.dimX,
                      rowMin[z][y], rowMax[z][y]);
        for (int j = 0; j < LeavesPerAxis; ++j) {
            const int first = OctreeLeafEdge * j;
            const int count = std::max(0, std::min(LeafReach, ys - first));
            FoldLanes(rowMin[z] + first, rowMax[z] + first, count, colMin[z][j], colMax[z][j]);
        }
    }
    for (int k = 0; k < LeavesPerAxis; ++k) {
        const int first = OctreeLeafEdge * k;
        const int count = std::max(0, std::min(LeafReach, zs - first));
        for (int j = 0; j < LeavesPerAxis; ++j) {
            int16_t zMin[LeafReach][LeavesPerAxis], zMax[LeafReach][LeavesPerAxis];
            for (int r = 0; r < count; ++r) {
                std::memcpy(zMin[r], colMin[first + r][j], sizeof zMin[r]);
                std::memcpy(zMax[r], colMax[first + r][j], sizeof zMax[r]);
            }
            FoldLanes(zMin, zMax, count, leafMin[k * LeavesPerAxis + j], leafMax[k * LeavesPerAxis + j]);
        }
    }
}

void BuildBrick(const V3VolumeData& volume, Octree& tree, int b)
{
    OctreeBrick& brick = tree.bricks[b];
    int position[3];
    BrickPosition(tree, b, position);
    const int origin[3] = {position[0] * OctreeBrickEdge, position[1] * OctreeBrickEdge,
                           position[2] * OctreeBrickEdge};

    int16_t leafMin[LeavesPerAxis * LeavesPerAxis][LeavesPerAxis];
    int16_t leafMax[LeavesPerAxis * LeavesPerAxis][LeavesPerAxis];
    BuildLeafRanges(volume, origin, leafMin, leafMax);

    OctreeNode* leaves = brick.levels[OctreeLevels - 1];
    for (int m = 0; m < brick.counts[OctreeLevels - 1]; ++m) {
        int cell[3];
        LeafCellOfIndex(m, cell);
        const int row = cell[2] * LeavesPerAxis + cell[1];
        leaves[m] = {leafMax[row][cell[0]], leafMin[row][cell[0]], 0};
    }
    for (int level = OctreeLevels - 2; level >= 0; --level) {
        const OctreeNode* children = brick.levels[level + 1];
        const int childCount = brick.counts[level + 1];
        for (int m = 0; m < brick.counts[level]; ++m) {
            Range range{OctreeEmptyMax, OctreeEmptyMin};
            for (int c = m * 8; c < std::min(m * 8 + 8, childCount); ++c) {
                range.max = std::max(range.max, children[c].max);
                range.min = std::min(range.min, children[c].min);
            }
            brick.levels[level][m] = {range.max, range.min, 0};
        }
    }
    ClearBrickContent(tree, brick);
}

// Morton index -> packed cell of level 3, made once.
struct LeafCells
{
    uint16_t cells[512];
    LeafCells()
    {
        for (int z = 0; z < LeavesPerAxis; ++z)
            for (int y = 0; y < LeavesPerAxis; ++y)
                for (int x = 0; x < LeavesPerAxis; ++x)
                    cells[MortonIndex(x, y, z, 3)] = static_cast<uint16_t>((z * LeavesPerAxis + y) * LeavesPerAxis + x);
    }
};

}  // namespace

void LeafCellOfIndex(int m, int cell[3])
{
    static const LeafCells table;
    const int packed = table.cells[m];
    cell[0] = packed % LeavesPerAxis;
    cell[1] = (packed / LeavesPerAxis) % LeavesPerAxis;
    cell[2] = packed / (LeavesPerAxis * LeavesPerAxis);
}

bool BrickLevelCounts(int depth, int32_t counts[4])
{
    if (depth < 0)
        return false;
    if (depth == 0 || depth > OctreeBrickEdge) {
        std::copy(FullCounts, FullCounts + 4, counts);
        return true;
    }
    counts[0] = 1;
    for (int level = 1; level < OctreeLevels; ++level) {
        const int last = (1 << level) - 1;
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
    std::memset(&tree, 0, sizeof tree);
}

bool InitBrickOctree(const V3VolumeData& volume, Octree& tree)
{
    FreeBrickOctree(tree);
    if (volume.dimX < 1 || volume.dimY < 1 || volume.dimZ < 1)
        return false;
    auto bricksAlong = [](int dim) { return (dim + OctreeBrickEdge - 1) / OctreeBrickEdge; };
    const int64_t bricksX = bricksAlong(volume.dimX), bricksY = bricksAlong(volume.dimY),
                  bricksZ = bricksAlong(volume.dimZ);
    const int64_t brickCount = bricksX * bricksY * bricksZ;
    const int64_t fullBrickCount = bricksX * bricksY * (volume.dimZ / OctreeBrickEdge);
    int32_t partialCounts[4];
    BrickLevelCounts(volume.dimZ % OctreeBrickEdge, partialCounts);
    const int partialNodes = partialCounts[0] + partialCounts[1] + partialCounts[2] + partialCounts[3];
    const int64_t nodeCount =
        fullBrickCount * OctreeFullBrickNodes + (brickCount - fullBrickCount) * partialNodes;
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

    tree.bricks = new (std::nothrow) OctreeBrick[brickCount];
    tree.nodes = new (std::nothrow) OctreeNode[nodeCount];
    tree.levelNodes = new (std::nothrow) OctreeNode*[brickCount * OctreeLevels];
    tree.fullCounts = new (std::nothrow) int32_t[OctreeLevels];
    tree.partialCounts = new (std::nothrow) int32_t[OctreeLevels];
    if (!tree.bricks || !tree.nodes || !tree.levelNodes || !tree.fullCounts || !tree.partialCounts) {
        FreeBrickOctree(tree);
        return false;
    }
    std::copy(FullCounts, FullCounts + 4, tree.fullCounts);
    std::copy(partialCounts, partialCounts + 4, tree.partialCounts);

    OctreeNode* next = tree.nodes;
    for (int b = 0; b < tree.brickCount; ++b) {
        OctreeBrick& brick = tree.bricks[b];
        brick.levels = tree.levelNodes + static_cast<size_t>(b) * OctreeLevels;
        brick.counts = b < tree.fullBrickCount ? tree.fullCounts : tree.partialCounts;
        for (int level = 0; level < OctreeLevels; ++level) {
            brick.levels[level] = next;
            next += brick.counts[level];
        }
        ClearBrickContent(tree, brick);
    }
    return true;
}

bool BuildBrickOctree(const V3VolumeData& volume, Octree& tree, int maxThreads)
{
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
