#pragma once

// The direction-dependent fields of a ray record: the view direction in voxel
// units, the step along it and the nudges that carry a ray past an empty cell.

#include "HostDevice.h"
#include "VecMath.h"
#include "VolumeParam.h"

constexpr float RaySkipEpsilon = 0.001f;
constexpr float RayCoarseFactor = 10.0f;

// Aims rp along a unit patient direction. One step is stepSize x minSpacing mm
// whatever the direction.
SOLIDRA_HD inline void AimRay(const VolumeParam& g, const float direction[3], float stepSize, RenderParam& rp)
{
    Copy3(direction, rp.direction);
    DirectionToVoxel(g, rp.direction, rp.dirVoxel);
    NormaliseSoft3(rp.dirVoxel);
    const float scaled[3] = {rp.dirVoxel[0] * g.spacingRatio[0], rp.dirVoxel[1] * g.spacingRatio[1],
                             rp.dirVoxel[2] * g.spacingRatio[2]};
    rp.step = stepSize / Length3(scaled);
    rp.coarseStep = RayCoarseFactor * rp.step;
    rp.skipEpsilon = RaySkipEpsilon;
    for (int i = 0; i < 3; ++i) {
        rp.stepVector[i] = rp.dirVoxel[i] * rp.step;
        rp.coarseStepVector[i] = RayCoarseFactor * rp.stepVector[i];
        rp.skipNudge[i] = (rp.dirVoxel[i] < 0 ? -RaySkipEpsilon : RaySkipEpsilon) * g.inverseRatio[i];
    }
}
