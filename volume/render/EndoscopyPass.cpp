/*
 * Renders one perspective endoscopy frame on the processor. It limits the view angle, refreshes
 * the render volume against the palette, fits the image plane and the eye to the viewpoint, and
 * then splits the rows times cols pixels into ranges that RunTimedPass runs on up to maxThreads
 * threads. Each range colours its pixels with EndoscopyPixel.
 */
#include <cstdint>

#include "RenderPasses.h"
#include "VolumeGeometry.h"

bool RenderEndoscopyImage(RenderVolume& target, const VolumePalette& table, const V3ViewPoint& eye,
                          float viewAngle, KyImageRGB& image, int maxThreads)
{
    if (!IsUsableRaster(image.pixels, image.param.rows, image.param.cols))
        return false;
    viewAngle = LimitViewAngle(viewAngle);
    // The refresh runs before target.geometry is read and before SceneOf builds the scene.
    RefreshRenderVolume(target, table, maxThreads);
    const VolumeParam& g = target.geometry;
    SetEndoscopePlane(g, eye, viewAngle, image.param);

    RenderParam base;
    BuildRenderParam(g, &image, base, VolumeRenderStep, WholeDepth);
    SetEndoscopeEye(g, eye, base);
    const int cols = image.param.cols;
    const RayScene scene = SceneOf(target, table);
    RunTimedPass(
        "Render3D::VE", image.param.rows * cols,
        [&](int start, int end) {
            // Each range works on its own copy rp, while base stays read-only for every range.
            RenderParam rp = base;
            for (int i = start; i < end; ++i) {
                // A flat index i maps to column i % cols and row i / cols; the 64-bit product
                // keeps the offset from overflowing int on large images.
                const int x = i % cols, y = i / cols;
                image.pixels[static_cast<int64_t>(y) * cols + x] = EndoscopyPixel(scene, base, x, y, rp);
            }
        },
        maxThreads);
    return true;
}
