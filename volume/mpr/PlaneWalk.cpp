/*
 * Turns an image raster into a walk through voxel space. BeginPlaneWalk converts the per-pixel
 * step along a row (spacing[1] times rowDir) into voxel units once. WalkPlaneRow then places each
 * row's start at position plus row times spacing[0] along colDir, clips that ray with
 * ClipRayToBoxes against g.clipMin and g.clipMax, and reports the range of pixel centres inside.
 * BeginPlaneWalk must succeed before WalkPlaneRow is used with the same walk, because the row
 * clipping divides by the walk's stepLength.
 */
#include "PlaneWalk.h"

#include <cmath>

#include "RayClip.h"
#include "VecMath.h"

namespace {

bool IsFinite3(const double v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Pixel index from a ray distance in pixels, limited to [0, count]; NaN gives -1.
int LimitedIndex(double pixels, int count)
{
    // NaN has to be caught first: every comparison with NaN is false, so it would reach the cast,
    // which is undefined for NaN.
    if (std::isnan(pixels))
        return -1;
    // Example with count 10: 3.7 gives 3, -2 gives 0 and 12.5 gives 10, so any non-NaN result is a
    // usable end index.
    return pixels <= 0 ? 0 : pixels >= count ? count : static_cast<int>(pixels);
}

}  // namespace

bool IsSamplableRaster(const KyImageParam& image)
{
    // A zero spacing would collapse the rows or the columns onto one point, and a non-finite one
    // would poison every sample position.
    for (double s : image.spacing)
        if (!std::isfinite(s) || s == 0)
            return false;
    return IsFinite3(image.rowDir) && IsFinite3(image.colDir) && IsFinite3(image.position);
}

bool BeginPlaneWalk(const VolumeParam& g, const KyImageParam& image, PlaneWalk& walk)
{
    if (!IsSamplableRaster(image))
        return false;
    for (int a = 0; a < 3; ++a)
        walk.stepPatient[a] = static_cast<float>(image.spacing[1] * image.rowDir[a]);
    DirectionToVoxel(g, walk.stepPatient, walk.step);
    walk.stepLength = Length3(walk.step);
    // Written as !(x > 0) so that a NaN length also fails; a step with no voxel-space length is
    // refused here instead of being divided by in WalkPlaneRow.
    if (!(walk.stepLength > 0) || !std::isfinite(walk.stepLength))
        return false;
    for (int a = 0; a < 3; ++a)
        walk.direction[a] = walk.step[a] / (walk.stepLength + 1e-6f);
    return true;
}

bool WalkPlaneRow(const VolumeParam& g, const KyImageParam& image, const PlaneWalk& walk, int row,
                  PlaneRow& out)
{
    float start[3], voxelStart[3];
    for (int a = 0; a < 3; ++a)
        start[a] = static_cast<float>(image.position[a] + row * image.spacing[0] * image.colDir[a]);
    PatientToVoxel(g, start, voxelStart);

    float entry[3], exit[3], tNear, tFar;
    if (!ClipRayToBoxes(g, start, voxelStart, walk.stepPatient, walk.direction, g.clipMin, g.clipMax, entry,
                        tNear, exit, tFar))
        return false;
    // Dividing the clip distances by stepLength turns them into pixel counts. Example: tNear 2.3,
    // tFar 7.9 and stepLength 1 give first = ceil(2.3) = 3 and end = floor(7.9) + 1 = 8, so pixels
    // 3 to 7 are visited.
    out.first = LimitedIndex(std::ceil(tNear / walk.stepLength), image.cols);
    out.end = LimitedIndex(std::floor(tFar / walk.stepLength) + 1.0, image.cols);
    // An empty or inverted range means no pixel centre lies between entry and exit.
    if (out.first < 0 || out.end < 0 || out.first >= out.end)
        return false;
    const float first = static_cast<float>(out.first);
    // The point is advanced to pixel first, so callers step onward from there without clipping
    // again.
    for (int a = 0; a < 3; ++a)
        out.point[a] = voxelStart[a] + first * walk.step[a];
    return true;
}
