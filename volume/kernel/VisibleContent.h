#pragma once

// The box of visible content: the union of the bricks' content boxes, as the
// 8 patient corners that limit the screen region of volume rendering.

#include "HostDevice.h"
#include "Octree.h"
#include "V3Records.h"
#include "VolumeParam.h"

// Inverted when nothing is visible; left untouched unless every spacing is
// positive.
SOLIDRA_HD inline void VisibleContentCorners(const V3VolumeData& volume, const Octree& tree,
                                             float corners[8][3])
{
    int low[3] = {tree.dimX, tree.dimY, tree.dimZ};
    int high[3] = {0, 0, 0};
    for (int b = 0; b < tree.brickCount; ++b)
        for (int i = 0; i < 3; ++i) {
            const OctreeBrick& brick = tree.bricks[b];
            low[i] = brick.contentMin[i] < low[i] ? brick.contentMin[i] : low[i];
            high[i] = brick.contentMax[i] > high[i] ? brick.contentMax[i] : high[i];
        }
    const float lowF[3] = {float(low[0]), float(low[1]), float(low[2])};
    const float highF[3] = {float(high[0]), float(high[1]), float(high[2])};
    for (int k = 0; k < 8; ++k) {
        float voxel[3];
        BoxCorner(k, lowF, highF, voxel);
        VoxelToPatient(volume.origin, volume.orientation, volume.spacing, voxel, corners[k]);
    }
}
