#pragma once

// Clipping of rays against open boxes: the crop box in patient space and the
// clamp box in voxel units, which keeps every sample interpolable.

#include "HostDevice.h"
#include "VolumeParam.h"

// Direction components within this of zero count as parallel.
constexpr float RayParallelLimit = 0.0001f;
// Exit parameter when no face limits a ray. It must exceed every real ray
// parameter: a view from far away (a fine spacing puts the camera tens of
// thousands of voxels out) would otherwise end its rays before the volume.
constexpr float RayUnbounded = 1e30f;

SOLIDRA_HD inline bool StrictlyBetween(float v, float low, float high)
{
    return v > low && v < high;
}

// Entry of a ray o + t * d into an open box. An origin strictly inside gives
// itself with t = 0; otherwise the first face (x, then y, then z) whose hit
// lies strictly inside the other two extents.
SOLIDRA_HD inline bool ClipRayToBox(const float min[3], const float max[3], const float o[3], const float d[3],
                                    float entry[3], float& t)
{
    if (StrictlyBetween(o[0], min[0], max[0]) && StrictlyBetween(o[1], min[1], max[1]) &&
        StrictlyBetween(o[2], min[2], max[2])) {
        Copy3(o, entry);
        t = 0;
        return true;
    }
    for (int axis = 0; axis < 3; ++axis) {
        float plane;
        if (d[axis] > RayParallelLimit)
            plane = min[axis];
        else if (d[axis] < -RayParallelLimit)
            plane = max[axis];
        else
            continue;
        const float hitT = (plane - o[axis]) / d[axis];
        float hit[3];
        for (int i = 0; i < 3; ++i)
            hit[i] = o[i] + hitT * d[i];
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        if (StrictlyBetween(hit[a], min[a], max[a]) && StrictlyBetween(hit[b], min[b], max[b])) {
            Copy3(hit, entry);
            t = hitT;
            return true;
        }
    }
    return false;
}

// Smallest parameter at which a ray leaves a box through a far face
// (RayUnbounded when every component is parallel).
SOLIDRA_HD inline float RayExitParameter(const float min[3], const float max[3], const float o[3], const float d[3])
{
    float t = RayUnbounded;
    for (int axis = 0; axis < 3; ++axis) {
        float axisT;
        if (d[axis] > RayParallelLimit)
            axisT = (max[axis] - o[axis]) / d[axis];
        else if (d[axis] < -RayParallelLimit)
            axisT = (min[axis] - o[axis]) / d[axis];
        else
            continue;
        if (axisT < t)
            t = axisT;
    }
    return t;
}

SOLIDRA_HD inline float Distance3(const float a[3], const float b[3])
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Length3(d);
}

// The segment of a ray inside both the crop box (patient point p, direction d)
// and the clamp box (voxel origin o, unit voxel direction dv), as voxel-unit
// parameters along dv from o.
SOLIDRA_HD inline bool ClipRayToBoxes(const VolumeParam& g, const float p[3], const float o[3], const float d[3],
                                      const float dv[3], const float clipMin[3], const float clipMax[3],
                                      float entry[3], float& tNear, float exit[3], float& tFar)
{
    float cropEntry[3], cropEntryT;
    if (!ClipRayToBox(clipMin, clipMax, p, d, cropEntry, cropEntryT))
        return false;
    const float cropExitT = RayExitParameter(clipMin, clipMax, p, d);
    if (cropExitT < 0)
        return false;
    const float cropExit[3] = {p[0] + cropExitT * d[0], p[1] + cropExitT * d[1], p[2] + cropExitT * d[2]};

    if (!ClipRayToBox(g.clampMin, g.clampMax, o, dv, entry, tNear))
        return false;
    tFar = RayExitParameter(g.clampMin, g.clampMax, o, dv);
    for (int i = 0; i < 3; ++i)
        exit[i] = o[i] + tFar * dv[i];

    float entryVoxel[3], exitVoxel[3];
    PatientToVoxel(g, cropEntry, entryVoxel);
    PatientToVoxel(g, cropExit, exitVoxel);
    const float entryDistance = Distance3(o, entryVoxel);
    const float exitDistance = Distance3(o, exitVoxel);
    if (tNear < entryDistance) {
        tNear = entryDistance;
        Copy3(entryVoxel, entry);
    }
    if (exitDistance < tFar) {
        tFar = exitDistance;
        Copy3(exitVoxel, exit);
    }
    return tNear <= tFar;
}
