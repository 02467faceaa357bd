#include <algorithm>
#include <cstdint>

#include "RenderPasses.h"
#include "VolumeGeometry.h"

namespace {

// Widens the screen region to the corners of every blend picture drawn.
void WidenToBlendPictures(const V3BlendParam& blend, RenderParam& rp)
{
    int topLeft[2] = {rp.topLeft[0], rp.topLeft[1]};
    int bottomRight[2] = {rp.bottomRight[0], rp.bottomRight[1]};
    bool widened = false;
    for (int b = 0; b < std::min<int>(blend.count, V3MaxBlendImages); ++b) {
        const V3BlendImage& picture = blend.images[b];
        if (!BlendPictureFits(picture, rp.rows, rp.cols))
            continue;
        for (const KyPoint& corner : picture.corners) {
            topLeft[0] = std::min(topLeft[0], corner.x);
            topLeft[1] = std::min(topLeft[1], corner.y);
            bottomRight[0] = std::max(bottomRight[0], corner.x);
            bottomRight[1] = std::max(bottomRight[1], corner.y);
        }
        widened = true;
    }
    if (!widened)
        return;
    topLeft[0] = std::clamp(topLeft[0], 0, rp.cols - 1);
    topLeft[1] = std::clamp(topLeft[1], 0, rp.rows - 1);
    bottomRight[0] = std::clamp(bottomRight[0], topLeft[0], rp.cols - 1);
    bottomRight[1] = std::clamp(bottomRight[1], topLeft[1], rp.rows - 1);
    SetRenderRegion(rp, topLeft, bottomRight);
}

} // namespace

bool IsUsableRaster(const void* pixels, int rows, int cols)
{
    return pixels != nullptr && rows >= 1 && cols >= 1 && static_cast<int64_t>(rows) * cols <= INT32_MAX;
}

bool RenderVolumeImage(RenderVolume& target, const VolumePalette& table, const V3BlendParam& blend,
                       KyImageRGB& image, int maxThreads)
{
    if (!IsUsableRaster(image.pixels, image.param.rows, image.param.cols))
        return false;
    RefreshRenderVolume(target, table, maxThreads);
    RenderParam rp;
    BuildRenderParam(target.geometry, &image, rp, VolumeRenderStep, WholeDepth);
    WidenToBlendPictures(blend, rp);
    const RayScene scene = SceneOf(target, table);
    RunTimedPass(
        "Render3D::VR", rp.regionCount,
        [&](int start, int end) {
            for (int i = start; i < end; ++i) {
                const int x = rp.topLeft[0] + i % rp.regionWidth, y = rp.topLeft[1] + i / rp.regionWidth;
                float p[3];
                PixelOrigin(rp, x, y, p);
                BlendParam layers[V3MaxBlendImages];
                const BlendParam* sorted[V3MaxBlendImages];
                const int layerCount = GatherBlendLayers(blend, target.geometry, rp, x, y, p, layers, sorted);
                image.pixels[static_cast<int64_t>(y) * rp.cols + x] =
                    CompositeRay(scene, rp, p, sorted, layerCount);
            }
        },
        maxThreads);
    return true;
}
