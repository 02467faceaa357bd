#include "OctreeLeafRanges.h"

#include <algorithm>

namespace {

// A leaf reads one voxel beyond its cell on each positive side, so that it
// covers every value that interpolation inside the cell touches.
constexpr int LeafReach = OctreeLeafEdge + 1;
constexpr int BrickReach = OctreeBrickEdge + 1;

// Folded rows of one brick: [slice or leaf layer][leaf row][voxel column].
struct FoldedRows
{
    int16_t min[BrickReach][OctreeLeavesPerAxis][BrickReach];
    int16_t max[BrickReach][OctreeLeavesPerAxis][BrickReach];
};

// out = elementwise extremes of `count` (0 to 3) rows of `width` values,
// given as their minimum rows and maximum rows.
void FoldFolded(const int16_t* const* mins, const int16_t* const* maxs, int count, int width, int16_t* outMin,
                int16_t* outMax)
{
    for (int x = 0; x < width; ++x) {
        outMin[x] = OctreeEmptyMin;
        outMax[x] = OctreeEmptyMax;
    }
    for (int r = 0; r < count; ++r)
        for (int x = 0; x < width; ++x) {
            outMin[x] = std::min(outMin[x], mins[r][x]);
            outMax[x] = std::max(outMax[x], maxs[r][x]);
        }
}

// The same for rows of voxels, with a fast path for the common full reach.
void FoldRows(const int16_t* const* rows, int count, int width, int16_t* outMin, int16_t* outMax)
{
    if (count != LeafReach) {
        FoldFolded(rows, rows, count, width, outMin, outMax);
        return;
    }
    const int16_t *a = rows[0], *b = rows[1], *c = rows[2];
    for (int x = 0; x < width; ++x) {
        outMin[x] = std::min(std::min(a[x], b[x]), c[x]);
        outMax[x] = std::max(std::max(a[x], b[x]), c[x]);
    }
}

// Rows of a leaf layer or leaf row: how many of the 3 exist within `extent`.
int ReachCount(int leaf, int extent)
{
    return std::max(0, std::min(LeafReach, extent - leaf * OctreeLeafEdge));
}

}  // namespace

void BuildLeafRanges(const V3VolumeData& volume, const int origin[3], LeafRanges& out)
{
    const int width = std::min(BrickReach, volume.dimX - origin[0]);
    const int height = std::min(BrickReach, volume.dimY - origin[1]);
    const int depth = std::min(BrickReach, volume.dimZ - origin[2]);
    FoldedRows alongY, alongZ;

    for (int z = 0; z < depth; ++z) {
        const int16_t* slice = volume.slices[origin[2] + z] + origin[0];
        for (int j = 0; j < OctreeLeavesPerAxis; ++j) {
            const int16_t* rows[LeafReach];
            const int count = ReachCount(j, height);
            for (int r = 0; r < count; ++r)
                rows[r] = slice + static_cast<size_t>(origin[1] + j * OctreeLeafEdge + r) * volume.dimX;
            FoldRows(rows, count, width, alongY.min[z][j], alongY.max[z][j]);
        }
    }
    for (int k = 0; k < OctreeLeavesPerAxis; ++k) {
        const int count = ReachCount(k, depth);
        for (int j = 0; j < OctreeLeavesPerAxis; ++j) {
            const int16_t *mins[LeafReach], *maxs[LeafReach];
            for (int r = 0; r < count; ++r) {
                mins[r] = alongY.min[k * OctreeLeafEdge + r][j];
                maxs[r] = alongY.max[k * OctreeLeafEdge + r][j];
            }
            FoldFolded(mins, maxs, count, width, alongZ.min[k][j], alongZ.max[k][j]);
        }
    }
    for (int k = 0; k < OctreeLeavesPerAxis; ++k)
        for (int j = 0; j < OctreeLeavesPerAxis; ++j)
            for (int i = 0; i < OctreeLeavesPerAxis; ++i) {
                int16_t lo = OctreeEmptyMin, hi = OctreeEmptyMax;
                const int end = std::min(i * OctreeLeafEdge + LeafReach, width);
                for (int x = i * OctreeLeafEdge; x < end; ++x) {
                    lo = std::min(lo, alongZ.min[k][j][x]);
                    hi = std::max(hi, alongZ.max[k][j][x]);
                }
                out.min[k][j][i] = lo;
                out.max[k][j][i] = hi;
            }
}
