/*
 * Copies the host volume, mark, tissue table, blend pictures and images into device records, and
 * copies rendered pixels back. Each upload copies the host record and replaces its host pointers
 * with device pointers allocated in the record's own buffers. The record is assigned only after
 * every copy has succeeded, and any failure releases the buffers. Pointer arrays such as the slice
 * lists are uploaded too, so the kernels follow device pointers throughout.
 */
#include "DeviceUpload.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "VolumeGeometry.h"

namespace {

bool UsableRaster(const KyImageRGB& image)
{
    return IsUsableRaster(image.pixels, image.param.rows, image.param.cols);
}

size_t PixelBytes(const KyImageParam& param)
{
    // Four bytes per pixel, widened to size_t before multiplying: for example, 1024 x 768 gives
    // 3145728 bytes.
    return static_cast<size_t>(param.rows) * param.cols * sizeof(uint32_t);
}

// Per-slice buffers of dim x dim bytes or voxels and the device array of
// their pointers; null on failure.
template <class T> T** UploadSlices(DeviceBuffers& buffers, T* const* slices, int count, size_t sliceElements)
{
    // A host list of device slice pointers, which is itself uploaded at the end.
    std::vector<T*> onDevice;
    try {
        onDevice.resize(count);
    } catch (const std::bad_alloc&) {
        // On any failure, the slices already uploaded stay in the caller's buffers, and the caller
        // releases them.
        return nullptr;
    }
    for (int z = 0; z < count; ++z) {
        onDevice[z] = buffers.Upload(slices[z], sliceElements);
        if (onDevice[z] == nullptr)
            return nullptr;
    }
    return buffers.Upload(onDevice.data(), onDevice.size());
}

// A device copy of one tissue entry with its tables; null on failure.
TissueEntry* UploadTissueEntry(DeviceBuffers& buffers, const TissueEntry& host)
{
    // The table pointers are cleared, so an entry with a count of 0 or less is uploaded without
    // tables.
    TissueEntry entry = host;
    entry.rgb = nullptr;
    entry.alpha = nullptr;
    if (host.count > 0) {
        // A positive count with a missing table is refused.
        if (host.rgb == nullptr || host.alpha == nullptr)
            return nullptr;
        // rgb holds three values per entry and alpha one.
        entry.rgb = buffers.Upload(host.rgb, static_cast<size_t>(host.count) * 3);
        entry.alpha = buffers.Upload(host.alpha, static_cast<size_t>(host.count));
        if (entry.rgb == nullptr || entry.alpha == nullptr)
            return nullptr;
    }
    return buffers.Upload(&entry, 1);
}

} // namespace

bool UploadVolume(DeviceVolume& device, VolumeParam* geometry, const V3VolumeData* host)
{
    device.Release();
    if (host == nullptr || !IsRenderableVolume(*host))
        return false;
    const auto start = std::chrono::steady_clock::now();
    V3VolumeData record = *host;
    // One buffer of dimX * dimY elements for each z slice.
    record.slices =
        UploadSlices(device.buffers, host->slices, host->dimZ, static_cast<size_t>(host->dimX) * host->dimY);
    if (record.slices == nullptr) {
        device.Release();
        return false;
    }
    device.record = record;
    // The geometry is built only after the slices have been uploaded.
    if (geometry != nullptr)
        BuildVolumeParam(*host, *geometry);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("Cuda3D image data load time %llu\n", static_cast<unsigned long long>(elapsed.count()));
    std::fflush(stdout);
    return true;
}

bool UploadVolumeMark(DeviceMark& device, const V3VolumeMark* host, const V3VolumeData& volume)
{
    device.Release();
    // A null mark leaves the record empty and counts as success.
    if (host == nullptr)
        return true;
    if (!MarkFits(*host, volume.dimX, volume.dimY, volume.dimZ))
        return false;
    V3VolumeMark record = *host;
    record.planes =
        UploadSlices(device.buffers, host->planes, host->dimZ, static_cast<size_t>(host->dimX) * host->dimY);
    if (record.planes == nullptr) {
        device.Release();
        return false;
    }
    device.record = record;
    return true;
}

bool UploadVolumePalette(DevicePalette& device, const VolumePalette* host)
{
    device.Release();
    if (host == nullptr)
        return false;
    VolumePalette record = *host;
    bool ok = true;
    // Tissue slots that are null on the host stay null on the device; the loop stops at the first
    // slot that fails.
    for (int t = 0; t < V3TissueCount && ok; ++t)
        if (host->entries[t] != nullptr) {
            record.entries[t] = UploadTissueEntry(device.buffers, *host->entries[t]);
            ok = record.entries[t] != nullptr;
        }
    // A host summedAlpha with a tableCount of 0 or less is treated as a failure.
    if (ok && host->summedAlpha != nullptr) {
        record.summedAlpha =
            host->tableCount > 0
                ? device.buffers.Upload(host->summedAlpha, static_cast<size_t>(host->tableCount))
                : nullptr;
        ok = record.summedAlpha != nullptr;
    }
    if (!ok) {
        device.Release();
        return false;
    }
    device.record = record;
    return true;
}

bool UploadBlendImages(DeviceBlend& device, const V3BlendImage* list, int count)
{
    device.Release();
    if (list == nullptr || count <= 0)
        return true;
    V3BlendParam record{};
    // Pictures beyond V3MaxBlendImages are dropped, not refused.
    record.count = count < V3MaxBlendImages ? count : V3MaxBlendImages;
    for (int b = 0; b < record.count; ++b) {
        V3BlendImage& picture = record.images[b];
        picture = list[b];
        // A picture with an unusable raster keeps its place in the list instead of failing the
        // whole upload.
        if (!UsableRaster(list[b].image)) {
            picture.image.pixels = nullptr; // skipped by the rays
            continue;
        }
        picture.image.pixels = static_cast<uint32_t*>(device.buffers.Alloc(PixelBytes(list[b].image.param)));
        if (picture.image.pixels == nullptr ||
            !CudaSeamCopyToDevice(picture.image.pixels, list[b].image.pixels,
                                  PixelBytes(list[b].image.param))) {
            device.Release();
            return false;
        }
    }
    device.record = record;
    return true;
}

bool UploadDeviceImage(DeviceImage& device, const KyImageRGB* host)
{
    const KyImageParam& kept = device.record.param;
    // The kept buffer is dropped when the host is null or the raster size changes, so a buffer of
    // the new size is allocated below.
    if (device.record.pixels != nullptr &&
        (host == nullptr || host->param.rows != kept.rows || host->param.cols != kept.cols))
        device.Release();
    if (host == nullptr || !UsableRaster(*host))
        return false;
    if (device.record.pixels == nullptr) {
        device.record.pixels = static_cast<uint32_t*>(device.buffers.Alloc(PixelBytes(host->param)));
        if (device.record.pixels == nullptr) {
            device.Release();
            return false;
        }
    }
    // The parameters are refreshed on every call, even when the buffer is reused.
    device.record.param = host->param;
    if (!CudaSeamCopyToDevice(device.record.pixels, host->pixels, PixelBytes(host->param))) {
        device.Release();
        return false;
    }
    return true;
}

bool DownloadDeviceImage(const DeviceImage& device, KyImageRGB* host)
{
    if (host == nullptr || host->pixels == nullptr || device.record.pixels == nullptr ||
        host->param.rows != device.record.param.rows || host->param.cols != device.record.param.cols)
        return false;
    // The rows and cols check above makes both sides the same raster size before rows * cols
    // pixels are copied.
    return CudaSeamCopyToHost(host->pixels, device.record.pixels, PixelBytes(host->param));
}
