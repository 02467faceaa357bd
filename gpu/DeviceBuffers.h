#pragma once

// Device records as the GPU renderer keeps them: the record the kernels take
// (its pointers device pointers) and the device buffers it owns, freed
// together.

#include <stddef.h>

#include <memory>
#include <new>
#include <vector>

#include "CudaSeam.h"
#include "KernelRecords.h"

class DeviceBuffers
{
  public:
    DeviceBuffers() = default;
    DeviceBuffers(const DeviceBuffers&) = delete;
    DeviceBuffers& operator=(const DeviceBuffers&) = delete;
    ~DeviceBuffers() { FreeAll(); }

    // A device buffer of `bytes` (at least 1) kept until FreeAll; null on failure.
    void* Alloc(size_t bytes)
    {
        try {
            buffers_.reserve(buffers_.size() + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        void* device = CudaSeamAlloc(bytes);
        if (device != nullptr)
            buffers_.push_back(device);
        return device;
    }

    // A device copy of count host elements; null on failure.
    template <class T> T* Upload(const T* host, size_t count)
    {
        void* device = Alloc(count * sizeof(T));
        if (device == nullptr || !CudaSeamCopyToDevice(device, host, count * sizeof(T)))
            return nullptr;
        return static_cast<T*>(device);
    }

    void FreeAll()
    {
        for (void* device : buffers_)
            CudaSeamFree(device);
        buffers_.clear();
    }

  private:
    std::vector<void*> buffers_;
};

// A record of device pointers with the buffers they point to.
template <class Record> struct DeviceRecord
{
    Record record{};
    DeviceBuffers buffers;

    // No device data: buffers freed, record zeroed.
    void Release()
    {
        buffers.FreeAll();
        record = Record{};
    }
};

using DeviceVolume = DeviceRecord<V3VolumeData>; // slices null: no volume
using DeviceMark = DeviceRecord<V3VolumeMark>;   // planes null: no mark
using DevicePalette = DeviceRecord<VolumePalette>;
using DeviceBlend = DeviceRecord<V3BlendParam>;
using DeviceImage = DeviceRecord<KyImageRGB>; // pixels null: no buffer
using DeviceOctree = DeviceRecord<Octree>;    // nodes null: no octree

// A volume on the device with its geometry and octree: the main volume or an
// attached one.
struct DeviceTarget
{
    DeviceVolume volume;
    VolumeParam geometry{};
    DeviceOctree octree;
};
