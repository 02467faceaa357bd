/*
 * Casts one ray per pixel through the image's geometry and writes the projected value of each ray
 * into the raster. The volume's octree is brought up to date with the table before the rays are
 * set up. The rays step by the finest spacing and stop at `far`. The pixels are shared among up to
 * maxThreads threads.
 */
#include <cstdint>

#include "RenderPasses.h"
#include "VolumeGeometry.h"

namespace {

// One step of the finest spacing.
constexpr float ProjectionStep = 1.0f;
constexpr float MinRayLength = 0.1f;

} // namespace

bool RenderProjectionImage(RenderVolume& target, const VolumePalette& table, ProjectionKind kind,
                           bool markedOnly, float far, V3ImageVAL& image, int maxThreads)
{
    // The negated test rejects a `far` below 0.1 mm and a NaN.
    if (!IsUsableRaster(image.pixels, image.param.rows, image.param.cols) || !(far >= MinRayLength))
        return false;
    const int rows = image.param.rows, cols = image.param.cols;
    for (int64_t i = 0; i < static_cast<int64_t>(rows) * cols; ++i)
        image.pixels[i] = ProjectionNothing;
    // A stale octree is reclassified before any ray reads it.
    RefreshRenderVolume(target, table, maxThreads);
    RenderParam rp;
    BuildRenderParam(target.geometry, &image, rp, ProjectionStep, far);
    const RayScene scene = SceneOf(target, table);
    const ProjectionRule rule = {kind, markedOnly};
    RunTimedPass(
        "RenderIP::IP", rows * cols,
        [&](int start, int end) {
            for (int i = start; i < end; ++i) {
                // For example, with 4 columns, index 9 is x 1, y 2.
                const int x = i % cols, y = i / cols;
                float p[3];
                PixelOrigin(rp, x, y, p);
                image.pixels[i] = ProjectRay(scene, rp, rule, p);
            }
        },
        maxThreads);
    return true;
}
