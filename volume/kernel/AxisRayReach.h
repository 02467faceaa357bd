#pragma once

// Rays that run along one voxel axis keep their other two coordinates: the
// entry's until the fine pass of a projection first jumps over a cell, the
// entry's plus the nudge from then on. A sample on such a ray interpolates
// between the cross-section values of the two voxel planes around it, so the
// cross-section values of the planes along the ray bound every sample the
// fine pass can take, wherever its jumps put the samples.

#include <math.h>

#include "HostDevice.h"
#include "Octree.h"
#include "OctreeWalk.h"
#include "RayClip.h"
#include "VolumeParam.h"
#include "VoxelCell.h"

// The voxel axis the ray runs along, or -1 when it moves along more than one.
SOLIDRA_HD inline int RayVoxelAxis(const RenderParam& rp)
{
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (rp.dirVoxel[i] == 0.0f)
            continue;
        if (axis >= 0)
            return -1;
        axis = i;
    }
    return axis;
}

// Where a ray along `axis` crosses the planes: the first voxel and the
// fractions on the two other axes (axis + 1 and axis + 2, cyclic).
struct CrossPoint
{
    int index[2];
    float frac[2];
};

// False when no cell can be entered there, so that no sample counts.
SOLIDRA_HD inline bool CrossPointOf(const V3VolumeData& volume, int axis, const float pos[3],
                                    CrossPoint& point)
{
    for (int n = 0; n < 2; ++n) {
        const int other = (axis + 1 + n) % 3;
        if (!InsideCellReach(volume, other, pos[other]))
            return false;
        point.index[n] = static_cast<int>(pos[other]);
        point.frac[n] = pos[other] - static_cast<float>(point.index[n]);
    }
    return true;
}

// The four voxels around a cross point on every plane across `axis`: corner
// c (offsets c & 1 and c >> 1 on the two other axes) of plane p lies at
// start[c] + p * stride, or for planes across z at slices[p] + offset[c].
struct CrossCorners
{
    const int16_t* start[4];
    int offset[4];
    int stride;
};

SOLIDRA_HD inline CrossCorners CornersOf(const V3VolumeData& volume, int axis, const CrossPoint& point)
{
    CrossCorners corners;
    for (int c = 0; c < 4; ++c) {
        int voxel[3];
        voxel[axis] = 0;
        voxel[(axis + 1) % 3] = point.index[0] + (c & 1);
        voxel[(axis + 2) % 3] = point.index[1] + (c >> 1);
        corners.offset[c] = voxel[1] * volume.dimX + voxel[0];
        corners.start[c] = axis == 2 ? nullptr : volume.slices[voxel[2]] + corners.offset[c];
    }
    corners.stride = axis == 0 ? 1 : volume.dimX;
    return corners;
}

// The bilinear value of four voxels at the fractions.
SOLIDRA_HD inline float CrossValue(const float value[4], const float frac[2])
{
    const float low = value[0] + (value[1] - value[0]) * frac[0];
    const float high = value[2] + (value[3] - value[2]) * frac[0];
    return low + (high - low) * frac[1];
}

// Planes across `axis` scanned back from the ray's far end for a value that
// passes a threshold, all values multiplied by `sign` so that passing means
// greater. One cell of voxels around one or two cross points.
struct CrossScan
{
    int axis;
    int sign;
    float threshold;
    CrossCorners corners;
    const float* fracs[2];
    int fracCount;
};

SOLIDRA_HD inline bool PlanePasses(const V3VolumeData& volume, const CrossScan& scan, int plane)
{
    float value[4];
    int extreme = -32768;
    for (int c = 0; c < 4; ++c) {
        const int16_t voxel = scan.axis == 2 ? volume.slices[plane][scan.corners.offset[c]]
                                             : scan.corners.start[c][plane * scan.corners.stride];
        const int signedValue = scan.sign * voxel;
        value[c] = static_cast<float>(signedValue);
        if (signedValue > extreme)
            extreme = signedValue;
    }
    if (!(static_cast<float>(extreme) > scan.threshold))
        return false;
    for (int n = 0; n < scan.fracCount; ++n)
        if (CrossValue(value, scan.fracs[n]) > scan.threshold)
            return true;
    return false;
}

// The last plane from `far` back to `near` (step `back`) that passes, or -1.
// Planes of a brick whose range cannot pass are passed over together.
SOLIDRA_HD inline int LastPassingPlane(const V3VolumeData& volume, const Octree& tree, const CrossScan& scan,
                                       const CrossPoint& point, int near, int far, int back)
{
    const int other[2] = {point.index[0] >> OctreeBrickShift, point.index[1] >> OctreeBrickShift};
    for (int plane = far; back < 0 ? plane >= near : plane <= near;) {
        int brick[3];
        brick[scan.axis] = plane >> OctreeBrickShift;
        brick[(scan.axis + 1) % 3] = other[0];
        brick[(scan.axis + 2) % 3] = other[1];
        const OctreeNode& range =
            tree.bricks[(brick[2] * tree.bricksY + brick[1]) * tree.bricksX + brick[0]].levels[0][0];
        const int brickStart = brick[scan.axis] << OctreeBrickShift;
        const int brickEnd = back < 0 ? brickStart - 1 : brickStart + OctreeBrickEdge;
        if (static_cast<float>(scan.sign > 0 ? range.max : -range.min) > scan.threshold) {
            for (; plane != brickEnd && plane != near + back; plane += back)
                if (PlanePasses(volume, scan, plane))
                    return plane;
        } else {
            plane = brickEnd;
        }
    }
    return -1;
}

// The planes a ray along `axis` can reach, a voxel to spare, with the scan
// of their cross-section values against a bound: the ray's cross points at
// the entry and, after a jump, nudged; planes from `near` (at the entry) to
// `far`, `back` the step from far toward near.
struct AxisRayPlanes
{
    float nudged[3];
    CrossPoint points[2];
    int count;
    int near;
    int far;
    int back;
    CrossScan scan;
};

// False when no sample of the ray counts. A sample rounds its interpolated
// value v with trunc(v + 0.5), which beats a maximum M only for v > M - 0.5
// and a minimum m only for v < m - 0.5; the margins cover float rounding.
SOLIDRA_HD inline bool AxisRayPlanesOf(const V3VolumeData& volume, const RenderParam& rp, int axis,
                                       bool maximum, const float entry[3], float length, int bound,
                                       AxisRayPlanes& planes)
{
    for (int i = 0; i < 3; ++i)
        planes.nudged[i] = i == axis ? entry[i] : entry[i] + rp.skipNudge[i];
    planes.count = 0;
    if (CrossPointOf(volume, axis, entry, planes.points[planes.count]))
        ++planes.count;
    if (CrossPointOf(volume, axis, planes.nudged, planes.points[planes.count]))
        ++planes.count;
    const float direction = rp.dirVoxel[axis];
    const float end = entry[axis] + length * direction;
    const int dims[3] = {volume.dimX, volume.dimY, volume.dimZ};
    const float from = fmaxf(floorf(fminf(entry[axis], end)) - 1.0f, 0.0f);
    const float to = fminf(floorf(fmaxf(entry[axis], end)) + 2.0f, static_cast<float>(dims[axis] - 1));
    if (planes.count == 0 || !(from <= to))
        return false;
    planes.near = static_cast<int>(direction > 0 ? from : to);
    planes.far = static_cast<int>(direction > 0 ? to : from);
    planes.back = direction > 0 ? -1 : 1;
    planes.scan.axis = axis;
    planes.scan.sign = maximum ? 1 : -1;
    planes.scan.threshold = maximum ? static_cast<float>(bound) - 0.6f : 0.4f - static_cast<float>(bound);
    return true;
}

// The passing plane farthest along the ray, or with `nearest` the one
// nearest the entry; -1 when none passes.
SOLIDRA_HD inline int OutermostPassingPlane(const V3VolumeData& volume, const Octree& tree,
                                            AxisRayPlanes& planes, bool nearest)
{
    const int from = nearest ? planes.near : planes.far, to = nearest ? planes.far : planes.near;
    const int back = nearest ? -planes.back : planes.back;
    const CrossPoint* points = planes.points;
    int found = -1;
    for (int n = 0; n < planes.count; ++n) {
        const bool sameCell = n == 0 && planes.count == 2 && points[0].index[0] == points[1].index[0] &&
                              points[0].index[1] == points[1].index[1];
        planes.scan.corners = CornersOf(volume, planes.scan.axis, points[n]);
        planes.scan.fracs[0] = points[n].frac;
        planes.scan.fracs[1] = points[1].frac;
        planes.scan.fracCount = sameCell ? 2 : 1;
        const int plane = LastPassingPlane(volume, tree, planes.scan, points[n], to, from, back);
        if (plane >= 0 && (found < 0 || (back < 0 ? plane > found : plane < found)))
            found = plane;
        if (sameCell)
            break;
    }
    return found;
}

// How far from the entry (ray parameter) a sample of the fine pass of a ray
// along `axis` may still beat the bound; negative when none can.
SOLIDRA_HD inline float AxisRayBeatReach(const V3VolumeData& volume, const Octree& tree,
                                         const RenderParam& rp, int axis, bool maximum, const float entry[3],
                                         float length, int bound)
{
    AxisRayPlanes planes;
    if (!AxisRayPlanesOf(volume, rp, axis, maximum, entry, length, bound, planes))
        return -1;
    const int last = OutermostPassingPlane(volume, tree, planes, false);
    if (last < 0)
        return -1;
    // Samples up to plane last + 1 (beyond: last - 1) can beat the bound; one
    // more voxel covers the rounding of positions.
    const float direction = rp.dirVoxel[axis];
    return direction > 0 ? (static_cast<float>(last + 2) - entry[axis]) / direction
                         : (entry[axis] - static_cast<float>(last - 2)) / -direction;
}

// Octree cells looked at, back from the first place a sample can beat the
// bound, for one the fine pass jumps over.
constexpr int AxisRaySyncTries = 16;

// Moves a ray along `axis`, at its entry, to where the fine pass stands after
// jumping over the last cell it must jump over before the first place a
// sample can beat the bound: no sample before that beats it, so the bound is
// the same there, and the walk from there takes the same samples. The walk
// lands in every cell it jumps over while a step is shorter than a leaf,
// with the entry's cross point before its first jump and the nudged one
// after: the cell must be jumped over, to the same exit, at both.
SOLIDRA_HD inline void AxisRaySyncStart(const V3VolumeData& volume, const Octree& tree, const RenderParam& rp,
                                        int axis, bool maximum, const float entry[3], float length, int bound,
                                        RayCursor& ray)
{
    AxisRayPlanes planes;
    if (!(fabsf(rp.stepVector[axis]) <= 1.5f) ||
        !AxisRayPlanesOf(volume, rp, axis, maximum, entry, length, bound, planes))
        return;
    const int first = OutermostPassingPlane(volume, tree, planes, true);
    if (first < 0)
        return;
    // No sample short of `limit` can beat the bound (a voxel spare, as above).
    const bool forward = rp.dirVoxel[axis] > 0;
    const int limit = forward ? first - 2 : first + 2;
    float pos[2][3];
    for (int i = 0; i < 3; ++i) {
        pos[0][i] = entry[i];
        pos[1][i] = planes.nudged[i];
    }
    float along = forward ? static_cast<float>(limit) - 0.5f : static_cast<float>(limit) + 0.5f;
    for (int tries = 0; tries < AxisRaySyncTries; ++tries) {
        if (forward ? along < entry[axis] : along > entry[axis])
            return;
        pos[0][axis] = pos[1][axis] = along;
        const OctreeCell cell = LocateCell(tree, pos[0]);
        bool march;
        const int edge = OctreeBrickEdge >> RangeNodeLevel(cell, maximum, bound, march);
        const int start = cell.index[axis] & ~(edge - 1);
        if (march || (forward ? start + edge > limit : start < limit)) {
            along = forward ? static_cast<float>(start) - 0.5f : static_cast<float>(start + edge) + 0.5f;
            continue;
        }
        float exit[2][3], exitT[2];
        for (int n = 0; n < 2; ++n)
            if (NextRangeNode(tree, entry, rp.dirVoxel, pos[n], maximum, bound, exit[n], exitT[n]))
                return;
        if (exitT[0] == exitT[1])
            SkipEmptyCell(rp, exit[1], exitT[1], ray);
        return;
    }
}
