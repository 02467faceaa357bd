#include <cmath>
#include <cstdint>

#include "RayAim.h"
#include "RenderPasses.h"
#include "VecMath.h"
#include "VolumeGeometry.h"

namespace {

constexpr float Pi = 3.1415927f;

// The perspective image plane in front of the eye: square pixels of the
// volume's finest spacing, vertical view angle in degrees.
void SetEndoscopePlane(const VolumeParam& g, const V3ViewPoint& eye, float viewAngle, KyImageParam& plane)
{
    float right[3], down[3];
    Cross3(eye.direction, eye.up, right);
    NormaliseSoft3(right);
    Cross3(eye.direction, right, down);
    NormaliseSoft3(down);
    const float s = g.minSpacing;
    const float halfWidth = (plane.cols - 1) * s / 2, halfHeight = (plane.rows - 1) * s / 2;
    const float focal = halfHeight / std::tan(viewAngle / 2 * Pi / 180);
    plane.spacing[0] = plane.spacing[1] = s;
    for (int i = 0; i < 3; ++i) {
        plane.rowDir[i] = right[i];
        plane.colDir[i] = down[i];
        plane.position[i] =
            eye.position[i] + focal * eye.direction[i] - halfHeight * down[i] - halfWidth * right[i];
    }
}

} // namespace

float LimitViewAngle(float degrees)
{
    if (!(degrees >= MinViewAngle))
        return MinViewAngle;
    return degrees > MaxViewAngle ? MaxViewAngle : degrees;
}

bool RenderEndoscopyImage(RenderVolume& target, const VolumePalette& table, const V3ViewPoint& eye,
                          float viewAngle, KyImageRGB& image, int maxThreads)
{
    if (!IsUsableRaster(image.pixels, image.param.rows, image.param.cols))
        return false;
    viewAngle = LimitViewAngle(viewAngle);
    RefreshRenderVolume(target, table, maxThreads);
    const VolumeParam& g = target.geometry;
    SetEndoscopePlane(g, eye, viewAngle, image.param);

    RenderParam base;
    BuildRenderParam(g, &image, base, VolumeRenderStep, WholeDepth);
    Copy3(eye.position, base.eye);
    PatientToVoxel(g, eye.position, base.eyeVoxel);
    Copy3(g.boxMin, base.clipMin);
    Copy3(g.boxMax, base.clipMax);
    const int cols = image.param.cols;
    const RayScene scene = SceneOf(target, table);
    RunTimedPass(
        "Render3D::VE", image.param.rows * cols,
        [&](int start, int end) {
            RenderParam rp = base;
            for (int i = start; i < end; ++i) {
                const int x = i % cols, y = i / cols;
                float q[3], d[3];
                PixelOrigin(base, x, y, q);
                for (int a = 0; a < 3; ++a)
                    d[a] = q[a] - eye.position[a];
                NormaliseSoft3(d);
                AimRay(g, d, VolumeRenderStep, rp);
                image.pixels[static_cast<int64_t>(y) * cols + x] =
                    CompositeRay(scene, rp, eye.position, nullptr, 0);
            }
        },
        maxThreads);
    return true;
}
