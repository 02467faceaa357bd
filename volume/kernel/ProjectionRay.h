#pragma once

// Intensity projections of one ray: the maximum, minimum or mean CT value
// along it. Maximum and minimum first take a coarse bound from every tenth
// step's nearest voxel, then march the octree cells whose range can still
// beat the bound; the mean samples every step's nearest voxel.

#include <math.h>
#include <stdint.h>

#include "AxisRayReach.h"
#include "CompositeRay.h"
#include "HostDevice.h"
#include "OctreeWalk.h"
#include "RayClip.h"
#include "VolumePalette.h"
#include "VolumeParam.h"
#include "VoxelCell.h"

enum ProjectionKind : int32_t {
    ProjectionMaximum = 0,
    ProjectionMinimum = 1,
    ProjectionAverage = 2,
};

// A pixel where no voxel counts.
constexpr int ProjectionNothing = -1024;
// The mean counts values from here up.
constexpr int ProjectionAverageFloor = -1248;

// What decides which voxels count.
struct ProjectionRule
{
    ProjectionKind kind;
    bool markedOnly; // only voxels whose mark draws them with a visible tissue
};

// The voxel index nearest to pos; false outside the volume.
SOLIDRA_HD inline bool NearestVoxel(const V3VolumeData& volume, const float pos[3], int index[3])
{
    const int dims[3] = {volume.dimX, volume.dimY, volume.dimZ};
    for (int i = 0; i < 3; ++i) {
        if (!(pos[i] >= -0.5f && pos[i] < static_cast<float>(dims[i]) - 0.5f))
            return false;
        index[i] = RoundTrunc(pos[i]);
    }
    return true;
}

SOLIDRA_HD inline bool VoxelCounts(const RayScene& scene, bool markedOnly, const int index[3])
{
    if (!markedOnly)
        return true;
    const V3VolumeMark& mark = *scene.mark;
    if (mark.planes == nullptr)
        return false;
    return VisibleTissue(*scene.palette, mark.planes[index[2]][index[1] * mark.dimX + index[0]]) != nullptr;
}

// The bound moves toward the maximum (or minimum) by value.
SOLIDRA_HD inline bool Beats(bool maximum, float value, int bound)
{
    return maximum ? value > static_cast<float>(bound) : value < static_cast<float>(bound);
}

// The nearest voxel's value when it counts and beats the bound.
SOLIDRA_HD inline bool NearestBeats(const RayScene& scene, bool maximum, bool markedOnly, const float pos[3],
                                    int bound, int& value)
{
    int index[3];
    if (!NearestVoxel(*scene.volume, pos, index))
        return false;
    value = VoxelRow(*scene.volume, index[1], index[2])[index[0]];
    return Beats(maximum, static_cast<float>(value), bound) && VoxelCounts(scene, markedOnly, index);
}

// The nearest voxel's value when it counts.
SOLIDRA_HD inline bool NearestSample(const RayScene& scene, bool markedOnly, const float pos[3], int& value)
{
    int index[3];
    if (!NearestVoxel(*scene.volume, pos, index) || !VoxelCounts(scene, markedOnly, index))
        return false;
    value = VoxelRow(*scene.volume, index[1], index[2])[index[0]];
    return true;
}

// Samples of a plain march over a ray length: the steps k >= 0 with k x step
// below length, bounded for degenerate steps.
SOLIDRA_HD inline int MarchSamples(float length, float step)
{
    const float n = ceilf(length / step);
    if (!(n > 0))
        return 0;
    return n < 1.0e7f ? static_cast<int>(n) : 10000000;
}

SOLIDRA_HD inline void PointAlong(const float entry[3], const float stepVector[3], int k, float pos[3])
{
    for (int i = 0; i < 3; ++i)
        pos[i] = entry[i] + static_cast<float>(k) * stepVector[i];
}

// The largest (or smallest) of a cell's eight voxels.
SOLIDRA_HD inline float CornerExtreme(const VoxelCell& cell, bool maximum)
{
    float extreme = cell.value[0];
    for (int c = 1; c < 8; ++c)
        if (maximum ? cell.value[c] > extreme : cell.value[c] < extreme)
            extreme = cell.value[c];
    return extreme;
}

// The fine pass of a maximum or minimum from the ray's place: every step of
// the cells whose range can beat the bound, up to the given length.
SOLIDRA_HD inline int FineExtremeAlongRay(const RayScene& scene, const RenderParam& rp, bool maximum,
                                          bool markedOnly, const float entry[3], float length, int bound,
                                          RayCursor ray)
{
    VoxelCell cell;
    ResetVoxelCell(cell);
    while (ray.t < length) {
        const float before = ray.t;
        float cellExit[3], cellExitT;
        const bool march =
            maximum ? NextMaximumNode(*scene.octree, entry, rp.dirVoxel, ray.pos, bound, cellExit, cellExitT)
                    : NextMinimumNode(*scene.octree, entry, rp.dirVoxel, ray.pos, bound, cellExit, cellExitT);
        if (!march) {
            SkipEmptyCell(rp, cellExit, cellExitT, ray);
        } else {
            // Steps up to the first at or past the cell's exit.
            do {
                AdvanceRay(rp, ray);
                if (ray.t > length)
                    return bound;
                float frac[3];
                if (!EnterVoxelCell(*scene.volume, ray.pos, cell, frac))
                    continue;
                // Interpolation cannot beat the bound unless a corner does.
                if (!Beats(maximum, CornerExtreme(cell, maximum), bound))
                    continue;
                const int value = RoundTrunc(Trilinear(cell.value, frac));
                int index[3];
                if (Beats(maximum, static_cast<float>(value), bound) &&
                    NearestVoxel(*scene.volume, ray.pos, index) && VoxelCounts(scene, markedOnly, index))
                    bound = value;
            } while (ray.t < cellExitT);
        }
        if (!(ray.t > before))
            break; // a step too small to move the ray
    }
    return bound;
}

// Maximum or minimum along a ray of the given length from entry.
SOLIDRA_HD inline int ExtremeAlongRay(const RayScene& scene, const RenderParam& rp, bool maximum,
                                      bool markedOnly, const float entry[3], float length)
{
    int bound = maximum ? ProjectionNothing : 32767;
    // Coarse pass: nearest voxels ten steps apart.
    const int coarseSamples = MarchSamples(length, rp.coarseStep);
    for (int k = 0; k < coarseSamples; ++k) {
        float pos[3];
        PointAlong(entry, rp.coarseStepVector, k, pos);
        int value;
        if (NearestBeats(scene, maximum, markedOnly, pos, bound, value))
            bound = value;
    }
    // Fine pass. Along a voxel axis it runs only from past the last cell it
    // jumps over before a sample can beat the bound up to the last sample
    // that can.
    RayCursor ray = StartRay(0, entry);
    const int axis = RayVoxelAxis(rp);
    if (axis >= 0) {
        const float reach =
            AxisRayBeatReach(*scene.volume, *scene.octree, rp, axis, maximum, entry, length, bound);
        if (!(reach >= 0))
            return bound;
        if (reach < length)
            length = reach;
        AxisRaySyncStart(*scene.volume, *scene.octree, rp, axis, maximum, entry, length, bound, ray);
    }
    return FineExtremeAlongRay(scene, rp, maximum, markedOnly, entry, length, bound, ray);
}

// Mean of the counted nearest voxels of every step along a ray of the given
// length from entry.
SOLIDRA_HD inline int MeanAlongRay(const RayScene& scene, const RenderParam& rp, bool markedOnly,
                                   const float entry[3], float length)
{
    int64_t sum = 0;
    int count = 0;
    const int samples = MarchSamples(length, rp.step);
    for (int k = 0; k < samples; ++k) {
        float pos[3];
        PointAlong(entry, rp.stepVector, k, pos);
        int value;
        if (NearestSample(scene, markedOnly, pos, value) && value >= ProjectionAverageFloor) {
            sum += value;
            ++count;
        }
    }
    if (count == 0)
        return ProjectionNothing;
    const int64_t mean = sum / count;
    return mean < ProjectionNothing ? ProjectionNothing : static_cast<int>(mean);
}

// The projection of the ray from patient point p, limited to rp.farVoxel.
SOLIDRA_HD inline int16_t ProjectRay(const RayScene& scene, const RenderParam& rp, const ProjectionRule& rule,
                                     const float p[3])
{
    const VolumeParam& g = *scene.geometry;
    float o[3], entry[3], exit[3], tNear, tFar;
    PatientToVoxel(g, p, o);
    if (!ClipRayToBoxes(g, p, o, rp.direction, rp.dirVoxel, rp.clipMin, rp.clipMax, entry, tNear, exit, tFar))
        return ProjectionNothing;
    if (rp.farVoxel < tFar)
        tFar = rp.farVoxel;
    if (!(tFar > tNear))
        return ProjectionNothing;
    int result;
    if (rule.kind == ProjectionAverage) {
        result = MeanAlongRay(scene, rp, rule.markedOnly, entry, tFar - tNear);
    } else {
        const bool maximum = rule.kind == ProjectionMaximum;
        result = ExtremeAlongRay(scene, rp, maximum, rule.markedOnly, entry, tFar - tNear);
        if (!maximum && result == 32767)
            result = ProjectionNothing;
    }
    return static_cast<int16_t>(result);
}
