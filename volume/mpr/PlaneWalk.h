#pragma once

// The walk of an image's rows through a volume: each row of pixels is a ray in
// voxel space, clipped once against the crop box and the clamp box, so that
// only its interpolable pixels are visited.

#include "V3Records.h"
#include "VolumeParam.h"

// Spacings non-zero and finite, directions and position finite.
bool IsSamplableRaster(const KyImageParam& image);

struct PlaneWalk
{
    float stepPatient[3];  // patient offset from one pixel of a row to the next
    float step[3];         // the same in voxel units
    float stepLength;      // voxel-unit length of step
    float direction[3];    // step / (stepLength + 1e-6)
};

// False when the raster is not samplable or its pixel step has no length.
bool BeginPlaneWalk(const VolumeParam& g, const KyImageParam& image, PlaneWalk& walk);

// The pixels [first, end) of a row lie inside both boxes; point is the voxel
// position of pixel first, the next ones follow by adding the walk's step.
struct PlaneRow
{
    float point[3];
    int first;
    int end;
};

// False when the row misses the boxes or no pixel centre lies inside them.
bool WalkPlaneRow(const VolumeParam& g, const KyImageParam& image, const PlaneWalk& walk, int row,
                  PlaneRow& out);
