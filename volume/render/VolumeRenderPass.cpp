/*
 * Volume-renders one image of a RenderVolume. It refreshes a stale octree, builds the rays over
 * the region of visible content, widens that region to the blend pictures, and shades each pixel
 * of the region in parallel. Pixels outside the region keep their values.
 */
#include <cstdint>

#include "RenderPasses.h"
#include "VolumeGeometry.h"

bool RenderVolumeImage(RenderVolume& target, const VolumePalette& table, const V3BlendParam& blend,
                       KyImageRGB& image, int maxThreads)
{
    if (!IsUsableRaster(image.pixels, image.param.rows, image.param.cols))
        return false;
    RefreshRenderVolume(target, table, maxThreads);
    RenderParam rp;
    // The ray length is WholeDepth, so the rays cross the whole volume.
    BuildRenderParam(target.geometry, &image, rp, VolumeRenderStep, WholeDepth);
    WidenToBlendPictures(blend, rp);
    const RayScene scene = SceneOf(target, table);
    RunTimedPass(
        "Render3D::VR", rp.regionCount,
        [&](int start, int end) {
            for (int i = start; i < end; ++i) {
                // For example, with a region 100 wide whose top-left is (20, 30), index 250 is
                // pixel (70, 32).
                const int x = rp.topLeft[0] + i % rp.regionWidth, y = rp.topLeft[1] + i / rp.regionWidth;
                image.pixels[static_cast<int64_t>(y) * rp.cols + x] =
                    VolumeRenderPixel(scene, rp, blend, x, y);
            }
        },
        maxThreads);
    return true;
}
