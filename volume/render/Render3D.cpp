/*
 * Is the processor renderer. It keeps one main volume and any attached volumes of the same
 * dimensions. The attached volumes share the main volume's mark, crop box and tissue table.
 * Changes to the mark or the palette set every volume stale, so each octree is reclassified on its
 * next render. The twelve intensity-projection entry points funnel into three helpers.
 * SlabProjection counts every voxel along rays that the caller places. CameraProjection rebuilds
 * the image geometry from a camera and counts only marked, visible voxels. WholeDepthProjection
 * keeps the image's geometry and counts only marked, visible voxels over the whole depth.
 */
#include "Render3D.h"

#include <algorithm>
#include <new>
#include <vector>

#include "RenderPasses.h"
#include "VecMath.h"

// Holds the main volume, the attached volumes and the blend list. Callers address attached volumes
// as 1 to attached.size().
struct Render3DPrivate
{
    RenderVolume main{};
    std::vector<RenderVolume> attached;
    V3BlendParam blend{};
};

namespace {

// Thinner slabs are refused, as is any NaN thickness.
constexpr float MinSlabThickness = 0.1f;
constexpr float MinViewSize = 1;

void MarkStale(Render3DPrivate& d)
{
    d.main.stale = true;
    for (RenderVolume& volume : d.attached)
        volume.stale = true;
}

// Attached volumes are phases of the main volume: they are cropped as it is.
void CopyCropBox(const RenderVolume& from, RenderVolume& to)
{
    Copy3(from.geometry.clipMin, to.geometry.clipMin);
    Copy3(from.geometry.clipMax, to.geometry.clipMax);
}

// The image geometry of a camera: centred on its position, square pixels of
// viewSize over the shorter side.
bool SetCameraGeometry(const V3Camera& camera, float viewSize, V3ImageVAL& image)
{
    KyImageParam& param = image.param;
    if (!(viewSize >= MinViewSize) || param.rows < 1 || param.cols < 1)
        return false;
    float right[3], down[3];
    Cross3(camera.direction, camera.up, right);
    NormaliseSoft3(right);
    Cross3(camera.direction, right, down);
    NormaliseSoft3(down);
    // For example, 300 rows, 400 columns and a viewSize of 150 give s = 0.5. The 300 rows then
    // span 150 mm, and the top-left pixel sits 99.75 mm left of and 74.75 mm above the camera.
    const double s = viewSize / static_cast<double>(std::min(param.rows, param.cols));
    param.spacing[0] = param.spacing[1] = s;
    for (int i = 0; i < 3; ++i) {
        param.rowDir[i] = right[i];
        param.colDir[i] = down[i];
        param.position[i] =
            camera.position[i] - right[i] * (param.cols - 1) * s / 2 - down[i] * (param.rows - 1) * s / 2;
    }
    return true;
}

// A slab through the image's own geometry, which the caller puts on the slab's
// near face; every voxel counts.
bool SlabProjection(Render3DPrivate& d, ProjectionKind kind, V3ImageVAL* image, float thickness)
{
    if (image == nullptr || !(thickness >= MinSlabThickness) || d.main.volume.slices == nullptr)
        return false;
    // markedOnly is false, so the mark and the table do not filter the voxels.
    return RenderProjectionImage(d.main, d.main.palette, kind, false, thickness, *image);
}

bool CameraProjection(Render3DPrivate& d, ProjectionKind kind, const V3Camera& camera, float viewSize,
                      float far, V3ImageVAL* image)
{
    if (image == nullptr || d.main.volume.slices == nullptr || !SetCameraGeometry(camera, viewSize, *image))
        return false;
    // The image's previous geometry is replaced, and only marked, visible voxels count.
    return RenderProjectionImage(d.main, d.main.palette, kind, true, far, *image);
}

bool WholeDepthProjection(Render3DPrivate& d, ProjectionKind kind, V3ImageVAL* image)
{
    if (image == nullptr || d.main.volume.slices == nullptr)
        return false;
    return RenderProjectionImage(d.main, d.main.palette, kind, true, WholeDepth, *image);
}

} // namespace

Render3D::Render3D() : d_(new Render3DPrivate) {}

Render3D::~Render3D()
{
    // Clear frees the octrees before the private state goes.
    Clear();
    delete d_;
}

bool Render3D::InitData(const V3VolumeData& volume, const V3VolumeMark& mark, const VolumePalette& table)
{
    // Clearing first means a failed load leaves no volume and no attached volumes.
    Clear();
    if (!LoadRenderVolume(d_->main, volume))
        return false;
    // The mark is set after the load because SetRenderMark checks it against the loaded
    // dimensions.
    SetRenderMark(d_->main, mark);
    d_->main.palette = table;
    return true;
}

void Render3D::Clear()
{
    ReleaseRenderVolume(d_->main);
    ClearAttachVolume();
    d_->blend.count = 0;
}

void Render3D::SetVolumeMark(const V3VolumeMark& mark)
{
    SetRenderMark(d_->main, mark);
    // Attached volumes take the main volume's stored mark, which is none if the given mark did not
    // fit.
    for (RenderVolume& volume : d_->attached)
        SetRenderMark(volume, d_->main.mark);
    MarkStale(*d_);
}

bool Render3D::GetBoundingBox(float min[3], float max[3])
{
    if (d_->main.volume.slices == nullptr)
        return false;
    Copy3(d_->main.geometry.boxMin, min);
    Copy3(d_->main.geometry.boxMax, max);
    return true;
}

bool Render3D::SetVisibleBox(const float a[3], const float b[3])
{
    if (d_->main.volume.slices == nullptr)
        return false;
    for (int i = 0; i < 3; ++i) {
        // Taking the minimum and maximum per axis lets the two corners come in any order.
        d_->main.geometry.clipMin[i] = std::min(a[i], b[i]);
        d_->main.geometry.clipMax[i] = std::max(a[i], b[i]);
    }
    // Attached volumes follow the new crop box.
    for (RenderVolume& volume : d_->attached)
        CopyCropBox(d_->main, volume);
    return true;
}

bool Render3D::GetVisibleBox(float min[3], float max[3])
{
    if (d_->main.volume.slices == nullptr)
        return false;
    Copy3(d_->main.geometry.clipMin, min);
    Copy3(d_->main.geometry.clipMax, max);
    return true;
}

bool Render3D::ImagingVR(KyImageRGB* image, int volumeIndex)
{
    if (image == nullptr || d_->main.volume.slices == nullptr)
        return false;
    // Indices 1 to the number of attached volumes pick an attached volume. Any other index renders
    // the main one; for example, index 3 with two attached renders the main volume. The table
    // always comes from the main volume.
    const bool attached = volumeIndex >= 1 && volumeIndex <= static_cast<int>(d_->attached.size());
    RenderVolume& target = attached ? d_->attached[volumeIndex - 1] : d_->main;
    return RenderVolumeImage(target, d_->main.palette, d_->blend, *image);
}

bool Render3D::ImagingMIP(V3ImageVAL* image, float thickness)
{
    return SlabProjection(*d_, ProjectionMaximum, image, thickness);
}

bool Render3D::ImagingMIP(V3Camera camera, float viewSize, float thickness, V3ImageVAL* image)
{
    return CameraProjection(*d_, ProjectionMaximum, camera, viewSize, thickness, image);
}

bool Render3D::ImagingMIP(V3Camera camera, float viewSize, V3ImageVAL* image)
{
    return CameraProjection(*d_, ProjectionMaximum, camera, viewSize, WholeDepth, image);
}

bool Render3D::ImagingMIP(V3ImageVAL* image)
{
    return WholeDepthProjection(*d_, ProjectionMaximum, image);
}

bool Render3D::ImagingAIP(V3ImageVAL* image, float thickness)
{
    return SlabProjection(*d_, ProjectionAverage, image, thickness);
}

bool Render3D::ImagingAIP(V3Camera camera, float viewSize, float thickness, V3ImageVAL* image)
{
    return CameraProjection(*d_, ProjectionAverage, camera, viewSize, thickness, image);
}

bool Render3D::ImagingAIP(V3Camera camera, float viewSize, V3ImageVAL* image)
{
    return CameraProjection(*d_, ProjectionAverage, camera, viewSize, WholeDepth, image);
}

bool Render3D::ImagingAIP(V3ImageVAL* image)
{
    return WholeDepthProjection(*d_, ProjectionAverage, image);
}

bool Render3D::ImagingMinIP(V3ImageVAL* image, float thickness)
{
    return SlabProjection(*d_, ProjectionMinimum, image, thickness);
}

bool Render3D::ImagingMinIP(V3Camera camera, float viewSize, float thickness, V3ImageVAL* image)
{
    return CameraProjection(*d_, ProjectionMinimum, camera, viewSize, thickness, image);
}

bool Render3D::ImagingMinIP(V3Camera camera, float viewSize, V3ImageVAL* image)
{
    return CameraProjection(*d_, ProjectionMinimum, camera, viewSize, WholeDepth, image);
}

bool Render3D::ImagingMinIP(V3ImageVAL* image)
{
    return WholeDepthProjection(*d_, ProjectionMinimum, image);
}

bool Render3D::ImagingVE(V3ViewPoint eye, float viewAngle, KyImageRGB* image)
{
    if (image == nullptr || d_->main.volume.slices == nullptr)
        return false;
    return RenderEndoscopyImage(d_->main, d_->main.palette, eye, viewAngle, *image);
}

bool Render3D::SetPalette(const VolumePalette& table)
{
    // Every volume is set stale so the new table reclassifies its octree.
    d_->main.palette = table;
    MarkStale(*d_);
    return true;
}

int Render3D::AttachVolumeData(const V3VolumeData& volume)
{
    const V3VolumeData& main = d_->main.volume;
    // An attached volume needs a loaded main volume and the same three dimensions.
    if (main.slices == nullptr || volume.dimX != main.dimX || volume.dimY != main.dimY ||
        volume.dimZ != main.dimZ)
        return 0;
    RenderVolume added{};
    if (!LoadRenderVolume(added, volume))
        return 0;
    SetRenderMark(added, d_->main.mark);
    CopyCropBox(d_->main, added);
    try {
        // If growing the list fails, the new octree is freed and 0 is returned.
        d_->attached.push_back(added);
    } catch (const std::bad_alloc&) {
        ReleaseRenderVolume(added);
        return 0;
    }
    // The returned value is the volume's 1-based index, which is also the new count. 0 means
    // failure.
    return static_cast<int>(d_->attached.size());
}

void Render3D::ClearAttachVolume()
{
    for (RenderVolume& volume : d_->attached)
        ReleaseRenderVolume(volume);
    d_->attached.clear();
}

void Render3D::SetBlendImage(V3BlendImage* list, int count)
{
    // A null list means no blending. A count above V3MaxBlendImages keeps only the first
    // V3MaxBlendImages records.
    d_->blend.count = list == nullptr ? 0 : std::clamp(count, 0, V3MaxBlendImages);
    std::copy(list, list + d_->blend.count, d_->blend.images);
}
