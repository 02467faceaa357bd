/*
 * Checks volume, mark and raster records, and derives the geometry and ray records used for
 * rendering. BuildVolumeParam copies the volume's placement and adds the slice normal, spacing
 * ratios, an inset corner box with its patient bounds, and crop and clamp limits. BuildRenderParam
 * fills a RenderParam from an image's geometry through BuildRays, then chooses the screen region.
 * Colour images get the projected content corners, and projection images get the whole raster.
 */
#include "VolumeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "RayAim.h"
#include "VecMath.h"

namespace {

constexpr float InnerInset = 1.1f; // corners lie this far inside the volume (voxels)
constexpr float ClipMargin = 0.1f; // crop box around the corners (mm)
constexpr float ClampLow = 1.01f;  // ray limits (voxels)
// Ray limits run from 1.01 to the dimension minus 2.01, so 512 voxels give 509.99.
constexpr float ClampHighInset = 2.01f;

// Pixel index of a coordinate, limited to [0, last]; NaN gives 0.
int LimitToRaster(double v, int last)
{
    // The negated test sends NaN and negatives to 0. A value of 700 with last 511 gives 511.
    if (!(v >= 0))
        return 0;
    return v >= last ? last : static_cast<int>(v);
}

// The ray record except its screen region.
bool BuildRays(const VolumeParam& g, const KyImageParam& image, RenderParam& rp, float step, float far)
{
    std::memset(&rp, 0, sizeof rp);
    rp.rows = image.rows;
    rp.cols = image.cols;
    for (int i = 0; i < 2; ++i)
        rp.spacing[i] = static_cast<float>(image.spacing[i]);
    for (int i = 0; i < 3; ++i) {
        rp.rowDir[i] = static_cast<float>(image.rowDir[i]);
        rp.colDir[i] = static_cast<float>(image.colDir[i]);
        rp.position[i] = static_cast<float>(image.position[i]);
    }
    float direction[3];
    // The ray direction is the image plane's normal, rowDir x colDir.
    Cross3(rp.rowDir, rp.colDir, direction);
    NormaliseSoft3(direction);
    AimRay(g, direction, step, rp);
    const float farDirection[3] = {far * direction[0], far * direction[1], far * direction[2]};
    float farVoxel[3];
    // The distance far along the ray is converted to voxel coordinates, and its length is stored
    // as farVoxel.
    DirectionToVoxel(g, farDirection, farVoxel);
    rp.farVoxel = Length3(farVoxel);
    for (int i = 0; i < 3; ++i) {
        rp.clipMin[i] = g.clipMin[i];
        rp.clipMax[i] = g.clipMax[i];
    }
    return true;
}

} // namespace

bool HasEverySlice(const V3VolumeData& volume)
{
    if (volume.slices == nullptr || volume.dimX < 1 || volume.dimY < 1 || volume.dimZ < 1)
        return false;
    for (int z = 0; z < volume.dimZ; ++z)
        if (volume.slices[z] == nullptr)
            return false;
    return true;
}

bool IsRenderableVolume(const V3VolumeData& volume)
{
    // The slice size is multiplied in 64 bits, so 50000 x 50000 is rejected instead of
    // overflowing.
    if (!HasEverySlice(volume) || static_cast<int64_t>(volume.dimX) * volume.dimY > INT32_MAX)
        return false;
    for (float s : volume.spacing)
        if (!std::isfinite(s) || s <= 0)
            return false;
    return true;
}

bool IsUsableRaster(const void* pixels, int rows, int cols)
{
    return pixels != nullptr && rows >= 1 && cols >= 1 && static_cast<int64_t>(rows) * cols <= INT32_MAX;
}

bool MarkFits(const V3VolumeMark& mark, int dimX, int dimY, int dimZ)
{
    if (mark.planes == nullptr || mark.dimX != dimX || mark.dimY != dimY || mark.dimZ != dimZ)
        return false;
    for (int z = 0; z < dimZ; ++z)
        if (mark.planes[z] == nullptr)
            return false;
    return true;
}

void BuildVolumeParam(const V3VolumeData& volume, VolumeParam& g)
{
    std::memcpy(g.origin, volume.origin, sizeof g.origin);
    std::memcpy(g.spacing, volume.spacing, sizeof g.spacing);
    std::memcpy(g.orientation, volume.orientation, sizeof g.orientation);
    const float* r = g.orientation;
    const float* c = g.orientation + 3;
    const float* s = g.orientation + 6;
    Cross3(r, c, g.normal);
    g.rDotS = Dot3(r, s);
    g.cDotS = Dot3(c, s);
    g.nDotS = Dot3(g.normal, s);

    g.minSpacing = std::min({g.spacing[0], g.spacing[1], g.spacing[2]});
    for (int i = 0; i < 3; ++i) {
        // Spacing 0.5, 0.5, 2 gives a minSpacing of 0.5, ratios 1, 1, 4 and inverse ratios 1, 1,
        // 0.25. A zero spacing gives 0 rather than dividing by it.
        g.spacingRatio[i] = g.minSpacing != 0 ? g.spacing[i] / g.minSpacing : 0;
        g.inverseRatio[i] = g.spacing[i] != 0 ? g.minSpacing / g.spacing[i] : 0;
    }

    const int dims[3] = {volume.dimX, volume.dimY, volume.dimZ};
    std::memset(g.corners, 0, sizeof g.corners);
    float low[3], high[3];
    for (int i = 0; i < 3; ++i) {
        low[i] = InnerInset;
        // The corners sit 1.1 voxels in from each face, so a dimension of 512 spans 1.1 to 509.9.
        high[i] = static_cast<float>(dims[i] - 1) - InnerInset;
    }
    for (int k = 0; k < 8; ++k) {
        float voxel[3];
        BoxCorner(k, low, high, voxel);
        VoxelToPatient(g.origin, g.orientation, g.spacing, voxel, g.corners[k]);
    }
    for (int i = 0; i < 3; ++i) {
        g.boxMin[i] = g.boxMax[i] = g.corners[0][i];
        for (int k = 1; k < 8; ++k) {
            g.boxMin[i] = std::min(g.boxMin[i], g.corners[k][i]);
            g.boxMax[i] = std::max(g.boxMax[i], g.corners[k][i]);
        }
        g.clipMin[i] = g.boxMin[i] - ClipMargin;
        // boxMin and boxMax are the axis-aligned patient bounds of the corners, and the crop box
        // starts 0.1 larger on every side.
        g.clipMax[i] = g.boxMax[i] + ClipMargin;
        g.clampMin[i] = ClampLow;
        g.clampMax[i] = static_cast<float>(dims[i]) - ClampHighInset;
    }
}

bool BuildRenderParam(const VolumeParam& g, const KyImageRGB* image, RenderParam& rp, float step, float far)
{
    if (image == nullptr)
        return false;
    BuildRays(g, image->param, rp, step, far);
    int topLeft[2], bottomRight[2];
    // BuildVolumeParam does not set contentCorners, so it must be filled before this call.
    ProjectBoxToScreen(image->param, g.contentCorners, topLeft, bottomRight);
    SetRenderRegion(rp, topLeft, bottomRight);
    return true;
}

bool BuildRenderParam(const VolumeParam& g, const V3ImageVAL* image, RenderParam& rp, float step, float far)
{
    if (image == nullptr)
        return false;
    BuildRays(g, image->param, rp, step, far);
    const int topLeft[2] = {0, 0};
    // The region is given as column then row, so the whole raster ends at (cols-1, rows-1).
    const int bottomRight[2] = {image->param.cols - 1, image->param.rows - 1};
    SetRenderRegion(rp, topLeft, bottomRight);
    return true;
}

void ProjectBoxToScreen(const KyImageParam& geometry, const float corners[8][3], int topLeft[2],
                        int bottomRight[2])
{
    double minColumn = INFINITY, maxColumn = -INFINITY, minRow = INFINITY, maxRow = -INFINITY;
    for (int k = 0; k < 8; ++k) {
        const double d[3] = {corners[k][0] - geometry.position[0], corners[k][1] - geometry.position[1],
                             corners[k][2] - geometry.position[2]};
        const double column = Dot3(geometry.rowDir, d) / geometry.spacing[1];
        // Columns use spacing[1] along rowDir and rows use spacing[0] along colDir, matching how
        // GetImageParam fills them.
        const double row = Dot3(geometry.colDir, d) / geometry.spacing[0];
        minColumn = std::min(minColumn, column);
        maxColumn = std::max(maxColumn, column);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
    }
    const int lastColumn = std::max(geometry.cols - 1, 0), lastRow = std::max(geometry.rows - 1, 0);
    topLeft[0] = LimitToRaster(std::floor(minColumn), lastColumn);
    topLeft[1] = LimitToRaster(std::floor(minRow), lastRow);
    // Minimums round down and maximums round up, so partly covered pixels count. Taking the max
    // with topLeft keeps at least one pixel when the box lies off the raster: columns -9 to -2
    // give 0 to 0.
    bottomRight[0] = std::max(LimitToRaster(std::ceil(maxColumn), lastColumn), topLeft[0]);
    bottomRight[1] = std::max(LimitToRaster(std::ceil(maxRow), lastRow), topLeft[1]);
}
