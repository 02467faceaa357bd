/*
 * Implements Cuda3D over a private record of device buffers. InitData uploads the mark, the tissue
 * table and the main volume, then builds and classifies its octree. SetPalette and SetVolumeMark
 * replace one of those parts and reclassify every octree. Attached volumes have their own device
 * volume and octree but share the main mark, table and crop box. ImagingVR and ImagingVE copy the
 * host image to the device, launch one pixel kernel, synchronise, print timings and copy the
 * pixels back. Most calls return false while no main volume is on the device.
 */
#include "Cuda3D.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "DeviceOctree.h"
#include "DeviceUpload.h"
#include "KernelBodies.h"
#include "KernelLaunch.h"
#include "VolumeGeometry.h"

struct Cuda3DPrivate
{
    DeviceTarget main;
    DeviceMark mark;
    DevicePalette palette;
    DeviceBlend blend;
    DeviceImage endoscopyImage; // kept while the raster size stays the same
    // Owned attached targets; AttachVolumeData returns a target's position here plus one.
    std::vector<std::unique_ptr<DeviceTarget>> attached;
};

namespace {

int CeilDiv(int n, int d)
{
    // Rounds up so that a partial block is still launched, for example 100 over 16 gives 7.
    return (n + d - 1) / d;
}

bool HasVolume(const DeviceTarget& target)
{
    // A non-null device slice array is the only sign of a loaded volume, and Release zeroes the
    // record, so a cleared target reads as empty.
    return target.volume.record.slices != nullptr;
}

// Volume, mark and tissue 0 on the device: what a render needs.
bool ReadyToRender(const Cuda3DPrivate& d)
{
    return HasVolume(d.main) && d.mark.record.planes != nullptr && d.palette.record.entries[0] != nullptr;
}

// Uploads a volume and builds its octree, classified by the main mark and table.
bool LoadTarget(Cuda3DPrivate& d, DeviceTarget& target, const V3VolumeData& volume)
{
    // The order matters. Classification reads the mark and table already on the device and the
    // uploaded volume, so InitData and AttachVolumeData must upload the mark and table first.
    return UploadVolume(target.volume, &target.geometry, &volume) && AllocOctree(volume, target.octree) &&
           BuildOctreeOnDevice(target.volume, target.octree) &&
           UpdateOctreeOnDevice(d.mark, d.palette, target.volume, target.geometry, target.octree);
}

// Attached volumes are phases of the main volume: they are cropped as it is.
void CopyCropBox(const DeviceTarget& from, DeviceTarget& to)
{
    Copy3(from.geometry.clipMin, to.geometry.clipMin);
    Copy3(from.geometry.clipMax, to.geometry.clipMax);
}

void ReleaseTarget(DeviceTarget& target)
{
    target.volume.Release();
    target.octree.Release();
    // Resetting the geometry also clears the crop box.
    target.geometry = VolumeParam{};
}

// Classifies every octree again after the mark or the table changed.
bool ReclassifyAll(Cuda3DPrivate& d)
{
    // Stops at the first failure, so later octrees may keep the previous classification.
    if (!UpdateOctreeOnDevice(d.mark, d.palette, d.main.volume, d.main.geometry, d.main.octree))
        return false;
    for (auto& target : d.attached)
        if (!UpdateOctreeOnDevice(d.mark, d.palette, target->volume, target->geometry, target->octree))
            return false;
    return true;
}

// The pixel kernels' launch over a region: blocks of 16 x 16 threads. Prints
// the launch line.
LaunchShape PixelLaunch(int width, int height)
{
    // For example, a 500 x 300 region gives a grid of 32 x 19 blocks.
    const LaunchShape shape = {{CeilDiv(width, PixelBlockEdge), CeilDiv(height, PixelBlockEdge), 1},
                               {PixelBlockEdge, PixelBlockEdge, 1}};
    std::printf("Block(%d, %d, %d) Thread(%d, %d, %d)\n", shape.grid.x, shape.grid.y, shape.grid.z,
                shape.block.x, shape.block.y, shape.block.z);
    std::fflush(stdout);
    return shape;
}

class KernelTimer
{
  public:
    explicit KernelTimer(const char* line) : line_(line), start_(std::chrono::steady_clock::now()) {}
    void Print() const
    {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        // line_ must be a printf format taking exactly one %llu.
        std::printf(line_, static_cast<unsigned long long>(elapsed.count()));
        std::fflush(stdout);
    }

  private:
    const char* line_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

Cuda3D::Cuda3D() : d_(new Cuda3DPrivate) {}

Cuda3D::~Cuda3D()
{
    // Releases every device buffer before the private record is deleted.
    Clear();
    delete d_;
}

bool Cuda3D::SupportCuda()
{
    return CudaSeamDeviceCount() > 0;
}

bool Cuda3D::InitData(const V3VolumeData& volume, const V3VolumeMark& mark, const VolumePalette& table)
{
    // Clearing first means no part of an earlier load survives. Clearing again on failure leaves
    // HasVolume false, so later calls refuse instead of using a half-loaded state.
    Clear();
    // The mark is checked against the host volume's dimensions before the volume itself is
    // uploaded. Both the mark and the table must be on the device before LoadTarget classifies the
    // octree.
    const bool loaded = UploadVolumeMark(d_->mark, &mark, volume) &&
                        UploadVolumePalette(d_->palette, &table) && LoadTarget(*d_, d_->main, volume);
    if (!loaded)
        Clear();
    return loaded;
}

bool Cuda3D::SetPalette(const VolumePalette& table)
{
    return HasVolume(d_->main) && UploadVolumePalette(d_->palette, &table) && ReclassifyAll(*d_);
}

bool Cuda3D::SetVolumeMark(const V3VolumeMark& mark)
{
    // The mark is checked against the device volume record, whose dimensions UploadVolume copied
    // from the host record.
    return HasVolume(d_->main) && UploadVolumeMark(d_->mark, &mark, d_->main.volume.record) &&
           ReclassifyAll(*d_);
}

bool Cuda3D::SetVisibleBox(const float a[3], const float b[3])
{
    if (!HasVolume(d_->main))
        return false;
    for (int i = 0; i < 3; ++i) {
        // Each axis is ordered separately, so the corners may come in either order: a = (5,0,9)
        // and b = (1,4,9) give min (1,0,9) and max (5,4,9).
        d_->main.geometry.clipMin[i] = a[i] < b[i] ? a[i] : b[i];
        d_->main.geometry.clipMax[i] = a[i] < b[i] ? b[i] : a[i];
    }
    for (auto& target : d_->attached)
        CopyCropBox(d_->main, *target);
    return true;
}

bool Cuda3D::GetVisibleBox(float min[3], float max[3])
{
    if (!HasVolume(d_->main))
        return false;
    Copy3(d_->main.geometry.clipMin, min);
    Copy3(d_->main.geometry.clipMax, max);
    return true;
}

void Cuda3D::Clear()
{
    ReleaseTarget(d_->main);
    d_->mark.Release();
    d_->palette.Release();
    d_->blend.Release();
    d_->endoscopyImage.Release();
    ClearAttachVolume();
}

bool Cuda3D::ImagingVR(KyImageRGB* image, int volumeIndex)
{
    // A fresh device image is made for each call and freed on return; ImagingVE instead keeps its
    // device image between calls.
    DeviceImage deviceImage; // this call's own
    if (image == nullptr || !ReadyToRender(*d_) || !UploadDeviceImage(deviceImage, image))
        return false;
    // Index 0, negative values and values past the attached count all render the main volume.
    const bool attached = volumeIndex >= 1 && volumeIndex <= static_cast<int>(d_->attached.size());
    const DeviceTarget& volume = attached ? *d_->attached[volumeIndex - 1] : d_->main;
    RenderParam rp;
    BuildRenderParam(volume.geometry, image, rp, VolumeRenderStep, WholeDepth);
    WidenToBlendPictures(d_->blend.record, rp);
    const LaunchShape shape = PixelLaunch(rp.regionWidth, rp.regionHeight);
    // Constructed just before the launch, so the printed time covers the kernel and the
    // synchronise, not the upload.
    const KernelTimer timer("Imaging_VR Kernel take time %llu\n");
    if (!LaunchImagingVR(shape, volume.volume.record, d_->mark.record, volume.geometry, rp,
                         d_->palette.record, d_->blend.record, volume.octree.record, deviceImage.record) ||
        !CudaSeamSynchronize())
        return false;
    // The time is printed only when the kernel succeeded.
    timer.Print();
    return DownloadDeviceImage(deviceImage, image);
}

bool Cuda3D::ImagingVE(V3ViewPoint eye, float viewAngle, KyImageRGB* image)
{
    if (image == nullptr || !ReadyToRender(*d_))
        return false;
    const VolumeParam& g = d_->main.geometry;
    SetEndoscopePlane(g, eye, LimitViewAngle(viewAngle), image->param);
    // endoscopyImage keeps its buffer while the raster keeps its rows and cols.
    if (!UploadDeviceImage(d_->endoscopyImage, image))
        return false;
    RenderParam base;
    BuildRenderParam(g, image, base, VolumeRenderStep, WholeDepth);
    SetEndoscopeEye(g, eye, base);
    const LaunchShape shape = PixelLaunch(base.regionWidth, base.regionHeight);
    const KernelTimer timer("Imaging_VE Kernel take time %llu\n");
    if (!LaunchImagingVE(shape, d_->main.volume.record, d_->mark.record, g, base, d_->palette.record,
                         d_->main.octree.record, d_->endoscopyImage.record) ||
        !CudaSeamSynchronize())
        return false;
    timer.Print();
    return DownloadDeviceImage(d_->endoscopyImage, image);
}

int Cuda3D::AttachVolumeData(const V3VolumeData& volume)
{
    const V3VolumeData& main = d_->main.volume.record;
    // Only a volume with the main volume's exact dimensions is accepted, because it is drawn with
    // the main mark.
    if (main.slices == nullptr || volume.slices == nullptr || volume.dimX != main.dimX ||
        volume.dimY != main.dimY || volume.dimZ != main.dimZ)
        return 0;
    // Allocation failure, whether from nothrow new here or bad_alloc below, becomes a 0 return
    // instead of an exception.
    std::unique_ptr<DeviceTarget> target(new (std::nothrow) DeviceTarget);
    if (target == nullptr || !LoadTarget(*d_, *target, volume))
        return 0;
    // The target takes the crop box as it is now; later SetVisibleBox calls copy it again.
    CopyCropBox(d_->main, *target);
    try {
        d_->attached.push_back(std::move(target));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return static_cast<int>(d_->attached.size());
}

void Cuda3D::ClearAttachVolume()
{
    // Destroying each target frees its device buffers through the DeviceBuffers destructors.
    d_->attached.clear();
}

bool Cuda3D::SetBlendImage(V3BlendImage* list, int count)
{
    // Works without a loaded volume; the new pictures replace any earlier ones.
    return UploadBlendImages(d_->blend, list, count);
}
