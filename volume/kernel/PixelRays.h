#pragma once

// One pixel of volume rendering and of endoscopy, as the processor's passes
// and the GPU kernels compute it, and the endoscope's image plane.

#include <math.h>
#include <stdint.h>

#include "BlendLayers.h"
#include "CompositeRay.h"
#include "HostDevice.h"
#include "RayAim.h"
#include "V3Records.h"
#include "VecMath.h"
#include "VolumeParam.h"

// Step of volume rendering and endoscopy, in units of the finest spacing.
constexpr float VolumeRenderStep = 0.33f;
// Ray length limit of the whole-depth passes (mm).
constexpr float WholeDepth = 10000;

// Endoscopy view angles (degrees) lie in [5, 175]; NaN gives 5.
constexpr float MinViewAngle = 5;
constexpr float MaxViewAngle = 175;

SOLIDRA_HD inline float LimitViewAngle(float degrees)
{
    if (!(degrees >= MinViewAngle))
        return MinViewAngle;
    return degrees > MaxViewAngle ? MaxViewAngle : degrees;
}

// The pixel (x, y) of a volume rendering: a parallel ray from the image plane
// through the blend pictures it meets.
SOLIDRA_HD inline uint32_t VolumeRenderPixel(const RayScene& scene, const RenderParam& rp,
                                             const V3BlendParam& blend, int x, int y)
{
    float p[3];
    PixelOrigin(rp, x, y, p);
    BlendParam layers[V3MaxBlendImages];
    const BlendParam* sorted[V3MaxBlendImages];
    const int layerCount = GatherBlendLayers(blend, *scene.geometry, rp, x, y, p, layers, sorted);
    return CompositeRay(scene, rp, p, sorted, layerCount);
}

// The perspective image plane in front of the eye: square pixels of the
// volume's finest spacing, vertical view angle in degrees.
SOLIDRA_HD inline void SetEndoscopePlane(const VolumeParam& g, const V3ViewPoint& eye, float viewAngle,
                                         KyImageParam& plane)
{
    const float pi = 3.1415927f;
    float right[3], down[3];
    Cross3(eye.direction, eye.up, right);
    NormaliseSoft3(right);
    Cross3(eye.direction, right, down);
    NormaliseSoft3(down);
    const float s = g.minSpacing;
    const float halfWidth = (plane.cols - 1) * s / 2, halfHeight = (plane.rows - 1) * s / 2;
    const float focal = halfHeight / tanf(viewAngle / 2 * pi / 180);
    plane.spacing[0] = plane.spacing[1] = s;
    for (int i = 0; i < 3; ++i) {
        plane.rowDir[i] = right[i];
        plane.colDir[i] = down[i];
        plane.position[i] =
            eye.position[i] + focal * eye.direction[i] - halfHeight * down[i] - halfWidth * right[i];
    }
}

// The endoscopy fields of a ray record built for the endoscope's image plane:
// the eye, the whole raster as region and the volume's bounding box as clip
// box (the crop box does not apply).
SOLIDRA_HD inline void SetEndoscopeEye(const VolumeParam& g, const V3ViewPoint& eye, RenderParam& base)
{
    Copy3(eye.position, base.eye);
    PatientToVoxel(g, eye.position, base.eyeVoxel);
    Copy3(g.boxMin, base.clipMin);
    Copy3(g.boxMax, base.clipMax);
    const int topLeft[2] = {0, 0};
    const int bottomRight[2] = {base.cols - 1, base.rows - 1};
    SetRenderRegion(base, topLeft, bottomRight);
}

// The pixel (x, y) of endoscopy: a ray from base.eye through the pixel on the
// image plane of base. rp is the ray's own record, a copy of base that is
// aimed here.
SOLIDRA_HD inline uint32_t EndoscopyPixel(const RayScene& scene, const RenderParam& base, int x, int y,
                                          RenderParam& rp)
{
    float q[3], d[3];
    PixelOrigin(base, x, y, q);
    for (int a = 0; a < 3; ++a)
        d[a] = q[a] - base.eye[a];
    NormaliseSoft3(d);
    AimRay(*scene.geometry, d, VolumeRenderStep, rp);
    return CompositeRay(scene, rp, base.eye, nullptr, 0);
}
