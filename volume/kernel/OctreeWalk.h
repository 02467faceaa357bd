#pragma once

// Walks of the empty-space octree along a ray in voxel units: which cell holds
// the current position, whether to march it or jump over it, and where the
// ray leaves it. Exits are measured from the ray origin o, not from p.

#include "HostDevice.h"
#include "Octree.h"
#include "RayClip.h"
#include "VolumeParam.h"

// Voxel index of a coordinate, limited to the volume (NaN gives 0).
SOLIDRA_HD inline int CellIndex(float v, int dim)
{
    if (!(v >= 0))
        return 0;
    if (v >= static_cast<float>(dim))
        return dim - 1;
    return static_cast<int>(v);
}

// Where the ray o + t * dv leaves the cell of the given edge starting at start.
SOLIDRA_HD inline float CellExit(const int start[3], int edge, const float o[3], const float dv[3],
                                 float exit[3])
{
    float t = RayUnbounded;
    for (int axis = 0; axis < 3; ++axis) {
        float plane;
        if (dv[axis] > RayParallelLimit)
            plane = static_cast<float>(start[axis] + edge);
        else if (dv[axis] < -RayParallelLimit)
            plane = static_cast<float>(start[axis]);
        else
            continue;
        const float axisT = (plane - o[axis]) / dv[axis];
        if (axisT < t)
            t = axisT;
    }
    for (int i = 0; i < 3; ++i)
        exit[i] = o[i] + t * dv[i];
    return t;
}

struct OctreeCell
{
    int index[3]; // voxel holding the position
    const OctreeBrick* brick;
};

SOLIDRA_HD inline OctreeCell LocateCell(const Octree& tree, const float p[3])
{
    OctreeCell cell;
    cell.index[0] = CellIndex(p[0], tree.dimX);
    cell.index[1] = CellIndex(p[1], tree.dimY);
    cell.index[2] = CellIndex(p[2], tree.dimZ);
    const int b = ((cell.index[2] >> OctreeBrickShift) * tree.bricksY + (cell.index[1] >> OctreeBrickShift)) *
                      tree.bricksX +
                  (cell.index[0] >> OctreeBrickShift);
    cell.brick = &tree.bricks[b];
    return cell;
}

// Morton index at level + 1 of the child of node `index` that holds the cell.
SOLIDRA_HD inline int ChildIndex(const OctreeCell& cell, int index, int level)
{
    const int bit = OctreeLevels - 1 - level;
    return index * 8 + 4 * ((cell.index[2] >> bit) & 1) + 2 * ((cell.index[1] >> bit) & 1) +
           ((cell.index[0] >> bit) & 1);
}

SOLIDRA_HD inline float LevelCellExit(const OctreeCell& cell, int level, const float o[3], const float dv[3],
                                      float exit[3])
{
    const int edge = OctreeBrickEdge >> level;
    const int start[3] = {cell.index[0] & ~(edge - 1), cell.index[1] & ~(edge - 1),
                          cell.index[2] & ~(edge - 1)};
    return CellExit(start, edge, o, dv, exit);
}

// Volume rendering and endoscopy: true for a cell to march, false for an
// empty one; exit and t tell where the ray leaves that cell.
SOLIDRA_HD inline bool NextOctreeNode(const Octree& tree, const float o[3], const float dv[3],
                                      const float p[3], float exit[3], float& t)
{
    const OctreeCell cell = LocateCell(tree, p);
    int index = 0;
    int level = 0;
    bool full = false;
    for (;; ++level) {
        const uint16_t flags = cell.brick->levels[level][index].flags;
        if (level == OctreeLevels - 1 || flags == 0 || flags == OctreeAllChildren) {
            full = flags != 0;
            break;
        }
        index = ChildIndex(cell, index, level);
    }
    t = LevelCellExit(cell, level, o, dv, exit);
    return full;
}

// Projections: descend to the leaf unless a node's range cannot pass the
// current bound (its maximum below it, or for minima its minimum above it).
// The level where the descent stops; march tells whether to march it.
SOLIDRA_HD inline int RangeNodeLevel(const OctreeCell& cell, bool maximum, int bound, bool& march)
{
    int index = 0;
    for (int level = 0;; ++level) {
        const OctreeNode& node = cell.brick->levels[level][index];
        march = !(maximum ? node.max < bound : node.min > bound);
        if (!march || level == OctreeLevels - 1)
            return level;
        index = ChildIndex(cell, index, level);
    }
}

SOLIDRA_HD inline bool NextRangeNode(const Octree& tree, const float o[3], const float dv[3],
                                     const float p[3], bool maximum, int bound, float exit[3], float& t)
{
    const OctreeCell cell = LocateCell(tree, p);
    bool march;
    const int level = RangeNodeLevel(cell, maximum, bound, march);
    t = LevelCellExit(cell, level, o, dv, exit);
    return march;
}

SOLIDRA_HD inline bool NextMaximumNode(const Octree& tree, const float o[3], const float dv[3],
                                       const float p[3], int currentMax, float exit[3], float& t)
{
    return NextRangeNode(tree, o, dv, p, true, currentMax, exit, t);
}

SOLIDRA_HD inline bool NextMinimumNode(const Octree& tree, const float o[3], const float dv[3],
                                       const float p[3], int currentMin, float exit[3], float& t)
{
    return NextRangeNode(tree, o, dv, p, false, currentMin, exit, t);
}

// A ray's place while it marches: its parameter, its voxel position and the
// exit parameter of the last empty cell it jumped over.
struct RayCursor
{
    float t;
    float pos[3];
    float lastEmptyExit;
};

SOLIDRA_HD inline RayCursor StartRay(float tNear, const float entry[3])
{
    RayCursor ray;
    ray.t = tNear;
    Copy3(entry, ray.pos);
    ray.lastEmptyExit = -RayUnbounded;
    return ray;
}

SOLIDRA_HD inline void AdvanceRay(const RenderParam& rp, RayCursor& ray)
{
    ray.t += rp.step;
    for (int i = 0; i < 3; ++i)
        ray.pos[i] += rp.stepVector[i];
}

// Jumps over an empty cell to its exit, nudged into the next cell. Far from
// the ray origin the nudge can be lost to rounding, so that the walk would
// find the same cell again; when the exit does not lie past the last empty
// cell's, the ray advances one step instead.
SOLIDRA_HD inline void SkipEmptyCell(const RenderParam& rp, const float exit[3], float exitT, RayCursor& ray)
{
    if (exitT > ray.lastEmptyExit) {
        ray.lastEmptyExit = exitT;
        ray.t = exitT + rp.skipEpsilon;
        for (int i = 0; i < 3; ++i)
            ray.pos[i] = exit[i] + rp.skipNudge[i];
    } else {
        AdvanceRay(rp, ray);
    }
}
