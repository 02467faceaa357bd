/*
 * Gives the engine its maximum, average and minimum intensity projections, each in three forms,
 * all rendered by the processor renderer. The three forms are a slab around an arbitrary image
 * plane, a slab around a planned slice seen from a camera, and the whole depth through the
 * orthographic camera. A ProjectionForms record picks the Render3D member for the kind, so each of
 * the three shared helpers sets up its geometry once for every kind.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Engine3DPrivate.h"
#include "RenderPasses.h"
#include "V3ImageBuffer.h"
#include "VecMath.h"
#include "VolumeGeometry.h"

namespace {

// Forms of one projection kind of the processor renderer.
struct ProjectionForms
{
    bool (Render3D::*slab)(V3ImageVAL*, float);
    bool (Render3D::*cameraSlab)(V3Camera, float, float, V3ImageVAL*);
    bool (Render3D::*wholeDepth)(V3ImageVAL*);
};

// Each &Render3D member name resolves to the overload whose signature matches the field it fills.
const ProjectionForms Maximum = {&Render3D::ImagingMIP, &Render3D::ImagingMIP, &Render3D::ImagingMIP};
const ProjectionForms Average = {&Render3D::ImagingAIP, &Render3D::ImagingAIP, &Render3D::ImagingAIP};
const ProjectionForms Minimum = {&Render3D::ImagingMinIP, &Render3D::ImagingMinIP, &Render3D::ImagingMinIP};

// A slab of `thickness` mm centred on a plane: the image keeps the plane's
// geometry, the rays start on the slab's near face.
bool PlaneSlab(Engine3DPrivate& d, const ProjectionForms& forms, const KyImageParam& plane, float thickness,
               V3ImageData* out)
{
    // The output image is resized to the plane's rows and columns before its geometry is set.
    if (!d.HasVolume() || out == nullptr || !ReallocateImage(*out, plane.rows, plane.cols))
        return false;
    // The output keeps the plane's geometry. Only the copy in rays is moved to the near face.
    out->param = plane;
    V3ImageVAL rays{out->pixels, plane};
    double normal[3];
    // The slab normal is rowDir x colDir. For a thickness of 10 mm, rays start 5 mm back along the
    // normal and run 10 mm, ending 5 mm past the plane.
    Cross3(plane.rowDir, plane.colDir, normal);
    NormaliseSoft3(normal);
    for (int i = 0; i < 3; ++i)
        rays.param.position[i] -= normal[i] * thickness / 2;
    return (d.cpu.get()->*forms.slab)(&rays, thickness);
}

// A slab of `thickness` mm centred on a planned slice: a square image of the
// finest voxel spacing whose top-left pixel is the slice's origin, rendered
// from a camera at the centre of the slab's near face.
bool SliceSlab(Engine3DPrivate& d, const ProjectionForms& forms, const V3SliceParam& slice, float thickness,
               V3ImageData* out)
{
    if (!d.HasVolume() || out == nullptr)
        return false;
    const float* spacing = d.volume.spacing;
    // For example, spacings of 0.7, 0.7 and 1.25 mm with a slice size of 180 mm give side =
    // ceil(180 / 0.7) = 258.
    const double pixel = std::min({spacing[0], spacing[1], spacing[2]});
    const double side = std::ceil(slice.size / pixel);
    // The negated test also rejects a NaN side. The area limit keeps rows * cols within int.
    if (!(side >= 1 && side * side <= INT32_MAX))
        return false;
    const int size = static_cast<int>(side);
    if (!ReallocateImage(*out, size, size))
        return false;
    KyImageParam& param = out->param;
    param.rows = param.cols = size;
    param.spacing[0] = param.spacing[1] = pixel;
    Copy3(slice.rowDir, param.rowDir);
    Copy3(slice.colDir, param.colDir);
    Copy3(slice.origin, param.position);
    V3ImageVAL rays{out->pixels, param};

    double normal[3], up[3];
    Cross3(slice.rowDir, slice.colDir, normal);
    NormaliseSoft3(normal);
    // up is rowDir x normal, which is perpendicular to both.
    Cross3(slice.rowDir, normal, up);
    V3Camera camera;
    for (int i = 0; i < 3; ++i) {
        // The camera sits at the slice's centre, half the size along each in-plane direction,
        // pulled back half the thickness along the normal.
        camera.position[i] = static_cast<float>(slice.origin[i] + slice.rowDir[i] * slice.size / 2 +
                                                slice.colDir[i] * slice.size / 2 - normal[i] * thickness / 2);
        camera.direction[i] = static_cast<float>(normal[i]);
        camera.up[i] = static_cast<float>(up[i]);
    }
    // Render3D derives the rays' geometry from this camera and slice.size, with the thickness as
    // ray length. out->param keeps the slice geometry set above.
    return (d.cpu.get()->*forms.cameraSlab)(camera, static_cast<float>(slice.size), thickness, &rays);
}

// The whole depth through the orthographic camera into the caller's buffer,
// prefilled with -1024.
bool WholeDepthProjection(Engine3DPrivate& d, const ProjectionForms& forms, int rows, int cols,
                          int16_t* pixels, V3ImageVAL* out)
{
    if (!IsUsableRaster(pixels, rows, cols))
        return false;
    V3ImageVAL image{pixels, {}};
    // The image takes the orthographic camera's geometry for rows x cols.
    d.orthographic.GetImageParam(rows, cols, image.param);
    std::fill(pixels, pixels + static_cast<size_t>(rows) * cols, static_cast<int16_t>(ProjectionNothing));
    const bool rendered = (d.cpu.get()->*forms.wholeDepth)(&image);
    // The image record is handed back even when rendering failed.
    if (out != nullptr)
        *out = image;
    return rendered;
}

} // namespace

bool Engine3D::ImagingMIP(const KyImageParam& plane, float thickness, V3ImageData* out)
{
    return PlaneSlab(*d_, Maximum, plane, thickness, out);
}

bool Engine3D::ImagingMIP(V3SliceParam slice, float thickness, V3ImageData* out)
{
    return SliceSlab(*d_, Maximum, slice, thickness, out);
}

bool Engine3D::ImagingMIP(int rows, int cols, int16_t* pixels, bool, V3ImageVAL* out)
{
    return WholeDepthProjection(*d_, Maximum, rows, cols, pixels, out);
}

bool Engine3D::ImagingAIP(const KyImageParam& plane, float thickness, V3ImageData* out)
{
    return PlaneSlab(*d_, Average, plane, thickness, out);
}

bool Engine3D::ImagingAIP(V3SliceParam slice, float thickness, V3ImageData* out)
{
    return SliceSlab(*d_, Average, slice, thickness, out);
}

bool Engine3D::ImagingAIP(int rows, int cols, int16_t* pixels, bool, V3ImageVAL* out)
{
    return WholeDepthProjection(*d_, Average, rows, cols, pixels, out);
}

bool Engine3D::ImagingMinIP(const KyImageParam& plane, float thickness, V3ImageData* out)
{
    return PlaneSlab(*d_, Minimum, plane, thickness, out);
}

bool Engine3D::ImagingMinIP(V3SliceParam slice, float thickness, V3ImageData* out)
{
    return SliceSlab(*d_, Minimum, slice, thickness, out);
}

bool Engine3D::ImagingMinIP(int rows, int cols, int16_t* pixels, bool, V3ImageVAL* out)
{
    return WholeDepthProjection(*d_, Minimum, rows, cols, pixels, out);
}
