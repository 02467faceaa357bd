#pragma once

// The geometry of a volume between patient space (mm) and voxel-index space,
// and the ray record of one image. Both are handed to the GPU kernels by value.

#include <stdint.h>

#include "HostDevice.h"
#include "VecMath.h"

struct VolumeParam
{
    float origin[3];
    float spacing[3];
    float orientation[9]; // row direction r, column direction c, slice direction s
    float normal[3];      // r x c
    float rDotS;
    float cDotS;
    float nDotS;
    float minSpacing;
    float spacingRatio[3]; // spacing / minSpacing
    float inverseRatio[3]; // minSpacing / spacing
    float boxMin[3];       // axis-aligned patient box of corners
    float boxMax[3];
    float corners[8][3]; // the volume's inner box, inset 1.1 voxels
    float clipMin[3];    // crop box (patient)
    float clipMax[3];
    float clampMin[3]; // ray limits in voxel units
    float clampMax[3];
    float contentCorners[8][3]; // box of visible content (patient)
};

// Corner order of a box, L low and H high per axis: LLL HLL HHL LHL LLH HLH HHH LHH.
SOLIDRA_HD inline void BoxCorner(int corner, const float low[3], const float high[3], float out[3])
{
    const bool highX = corner == 1 || corner == 2 || corner == 5 || corner == 6;
    const bool highY = corner == 2 || corner == 3 || corner == 6 || corner == 7;
    const bool highZ = corner >= 4;
    out[0] = highX ? high[0] : low[0];
    out[1] = highY ? high[1] : low[1];
    out[2] = highZ ? high[2] : low[2];
}

// The ray record of one image.
struct RenderParam
{
    int32_t rows;
    int32_t cols;
    float spacing[2]; // between rows, between columns
    float rowDir[3];
    float colDir[3];
    float position[3];
    float eye[3];       // endoscopy: eye position (patient)
    float direction[3]; // unit view direction (patient); also the light
    float eyeVoxel[3];  // endoscopy: eye in voxel units
    float dirVoxel[3];  // unit view direction in voxel-index space
    float step;         // ray parameter per sample (voxel units)
    float stepVector[3];
    float skipEpsilon;  // added to the ray parameter after an empty cell
    float skipNudge[3]; // added to the position after an empty cell
    float coarseStep;
    float coarseStepVector[3];
    float farVoxel;         // ray length limit (voxel units)
    int32_t topLeft[2];     // first column and row of the screen region
    int32_t bottomRight[2]; // last column and row, inclusive
    int32_t regionWidth;
    int32_t regionHeight;
    int32_t regionCount;
    float clipMin[3];
    float clipMax[3];
};

// Sets the screen region [topLeft, bottomRight] (column, row; inclusive) and
// its width, height and pixel count.
SOLIDRA_HD inline void SetRenderRegion(RenderParam& rp, const int topLeft[2], const int bottomRight[2])
{
    rp.topLeft[0] = topLeft[0];
    rp.topLeft[1] = topLeft[1];
    rp.bottomRight[0] = bottomRight[0];
    rp.bottomRight[1] = bottomRight[1];
    rp.regionWidth = bottomRight[0] - topLeft[0] + 1;
    rp.regionHeight = bottomRight[1] - topLeft[1] + 1;
    rp.regionCount = rp.regionWidth * rp.regionHeight;
}

// Patient position of a voxel-unit point; false (out untouched) unless every
// spacing is positive. The slice offset runs along s, decomposed over r, c, n.
SOLIDRA_HD inline bool VoxelToPatient(const float origin[3], const float orientation[9],
                                      const float spacing[3], const float v[3], float out[3])
{
    if (!(spacing[0] > 0 && spacing[1] > 0 && spacing[2] > 0))
        return false;
    const float* r = orientation;
    const float* c = orientation + 3;
    const float* s = orientation + 6;
    float n[3];
    Cross3(r, c, n);
    const float zmm = v[2] * spacing[2];
    const float alongR = v[0] * spacing[0] + zmm * Dot3(r, s);
    const float alongC = v[1] * spacing[1] + zmm * Dot3(c, s);
    const float alongN = zmm * Dot3(n, s);
    for (int i = 0; i < 3; ++i)
        out[i] = origin[i] + alongR * r[i] + alongC * c[i] + alongN * n[i];
    return true;
}

// Voxel-unit components of a patient-space offset q (a direction, or a point
// minus the origin).
SOLIDRA_HD inline void OffsetToVoxel(const VolumeParam& g, const float q[3], float out[3])
{
    const float* r = g.orientation;
    const float* c = g.orientation + 3;
    const float zmm = Dot3(g.normal, q) / g.nDotS;
    out[2] = zmm / g.spacing[2];
    out[1] = (Dot3(c, q) - g.cDotS * zmm) / g.spacing[1];
    out[0] = (Dot3(r, q) - g.rDotS * zmm) / g.spacing[0];
}

SOLIDRA_HD inline void PatientToVoxel(const VolumeParam& g, const float p[3], float out[3])
{
    const float q[3] = {p[0] - g.origin[0], p[1] - g.origin[1], p[2] - g.origin[2]};
    OffsetToVoxel(g, q, out);
}

SOLIDRA_HD inline void DirectionToVoxel(const VolumeParam& g, const float d[3], float out[3])
{
    OffsetToVoxel(g, d, out);
}

static_assert(sizeof(VolumeParam) == 94 * 4, "VolumeParam layout");
static_assert(sizeof(RenderParam) == 51 * 4, "RenderParam layout");
