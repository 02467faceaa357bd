#pragma once

// Pictures blended into a volume rendering: the layers a ray meets on its
// way, each an opaque picture pixel at the depth where the ray crosses the
// picture's plane.

#include <stdint.h>

#include "HostDevice.h"
#include "V3Records.h"
#include "VecMath.h"
#include "VolumeParam.h"

// The blend pictures of a rendering.
struct V3BlendParam
{
    V3BlendImage images[V3MaxBlendImages];
    int32_t count;
};

// One picture hit by one ray.
struct BlendParam
{
    float depth; // voxel units along the ray
    float alpha; // always 1
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// A picture is drawn only on a raster of the rendering's own size.
SOLIDRA_HD inline bool BlendPictureFits(const V3BlendImage& picture, int rows, int cols)
{
    return picture.image.pixels != nullptr && picture.image.param.rows == rows &&
           picture.image.param.cols == cols;
}

// Which side of the edge a -> b the point lies on (0 on the edge).
SOLIDRA_HD inline int64_t EdgeSide(const KyPoint& a, const KyPoint& b, int x, int y)
{
    return static_cast<int64_t>(b.x - a.x) * (y - a.y) - static_cast<int64_t>(b.y - a.y) * (x - a.x);
}

// Inside triangle a, b, c or on an edge, either winding.
SOLIDRA_HD inline bool InTriangle(const KyPoint& a, const KyPoint& b, const KyPoint& c, int x, int y)
{
    const int64_t ab = EdgeSide(a, b, x, y), bc = EdgeSide(b, c, x, y), ca = EdgeSide(c, a, x, y);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

SOLIDRA_HD inline bool InBlendQuad(const KyPoint corners[4], int x, int y)
{
    return InTriangle(corners[0], corners[1], corners[2], x, y) ||
           InTriangle(corners[0], corners[2], corners[3], x, y);
}

// Ray origin of pixel (x, y) on the image plane, computed in double.
SOLIDRA_HD inline void PixelOrigin(const RenderParam& rp, int x, int y, float p[3])
{
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<float>(static_cast<double>(rp.position[i]) +
                                  x * static_cast<double>(rp.spacing[1]) * rp.rowDir[i] +
                                  y * static_cast<double>(rp.spacing[0]) * rp.colDir[i]);
}

// The layers of the ray from p through pixel (x, y), nearest first: fills
// layers and returns their count (at most 4) with `sorted` pointing into them.
SOLIDRA_HD inline int GatherBlendLayers(const V3BlendParam& blend, const VolumeParam& g,
                                        const RenderParam& rp, int x, int y, const float p[3],
                                        BlendParam layers[V3MaxBlendImages],
                                        const BlendParam* sorted[V3MaxBlendImages])
{
    int count = 0;
    const int pictures = blend.count < V3MaxBlendImages ? blend.count : V3MaxBlendImages;
    for (int b = 0; b < pictures; ++b) {
        const V3BlendImage& picture = blend.images[b];
        if (!BlendPictureFits(picture, rp.rows, rp.cols) || !InBlendQuad(picture.corners, x, y))
            continue;
        double normal[3];
        Cross3(picture.plane.rowDir, picture.plane.colDir, normal);
        NormaliseSoft3(normal);
        const double direction[3] = {rp.direction[0], rp.direction[1], rp.direction[2]};
        const double denominator = Dot3(direction, normal);
        if (denominator > -0.000001 && denominator < 0.000001)
            continue;
        const double toPlane[3] = {picture.plane.position[0] - p[0], picture.plane.position[1] - p[1],
                                   picture.plane.position[2] - p[2]};
        const double t = Dot3(normal, toPlane) / denominator;
        if (t < 0)
            continue;
        const float offset[3] = {static_cast<float>(t * direction[0]), static_cast<float>(t * direction[1]),
                                 static_cast<float>(t * direction[2])};
        float offsetVoxel[3];
        DirectionToVoxel(g, offset, offsetVoxel);
        const uint32_t pixel = picture.image.pixels[static_cast<int64_t>(y) * rp.cols + x];
        BlendParam& layer = layers[count];
        layer.depth = Length3(offsetVoxel);
        layer.alpha = 1;
        layer.red = static_cast<uint8_t>(pixel >> 8);
        layer.green = static_cast<uint8_t>(pixel >> 16);
        layer.blue = static_cast<uint8_t>(pixel >> 24);
        // Insertion by depth.
        int place = count++;
        for (; place > 0 && sorted[place - 1]->depth > layer.depth; --place)
            sorted[place] = sorted[place - 1];
        sorted[place] = &layer;
    }
    return count;
}

SOLIDRA_HD inline int ClampInt(int v, int low, int high)
{
    return v < low ? low : (v > high ? high : v);
}

// Widens the screen region to the corners of every blend picture drawn,
// limited to the raster.
SOLIDRA_HD inline void WidenToBlendPictures(const V3BlendParam& blend, RenderParam& rp)
{
    int topLeft[2] = {rp.topLeft[0], rp.topLeft[1]};
    int bottomRight[2] = {rp.bottomRight[0], rp.bottomRight[1]};
    bool widened = false;
    const int pictures = blend.count < V3MaxBlendImages ? blend.count : V3MaxBlendImages;
    for (int b = 0; b < pictures; ++b) {
        const V3BlendImage& picture = blend.images[b];
        if (!BlendPictureFits(picture, rp.rows, rp.cols))
            continue;
        for (const KyPoint& corner : picture.corners) {
            topLeft[0] = corner.x < topLeft[0] ? corner.x : topLeft[0];
            topLeft[1] = corner.y < topLeft[1] ? corner.y : topLeft[1];
            bottomRight[0] = corner.x > bottomRight[0] ? corner.x : bottomRight[0];
            bottomRight[1] = corner.y > bottomRight[1] ? corner.y : bottomRight[1];
        }
        widened = true;
    }
    if (!widened)
        return;
    topLeft[0] = ClampInt(topLeft[0], 0, rp.cols - 1);
    topLeft[1] = ClampInt(topLeft[1], 0, rp.rows - 1);
    bottomRight[0] = ClampInt(bottomRight[0], topLeft[0], rp.cols - 1);
    bottomRight[1] = ClampInt(bottomRight[1], topLeft[1], rp.rows - 1);
    SetRenderRegion(rp, topLeft, bottomRight);
}
