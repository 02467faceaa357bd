/*
 * Implements Cuda3D against the single FakeDevice returned by Device(): each call either answers
 * with one of the device's scripted flags or records what it was sent. Cuda3DPrivate holds only
 * whether volume data was loaded. InitData clears first and then sets that flag from acceptVolume,
 * and the render and attach calls fail until it is set. All instances share one device, so Clear
 * on any instance resets the box, blend count and attachments for every instance.
 */
#include "FakeCuda3D.h"

#include <algorithm>

#include "Cuda3D.h"

struct Cuda3DPrivate
{
    bool loaded = false;
};

// A function-local static, built on first call, so counters persist across calls and instances.
FakeDevice& Device()
{
    static FakeDevice device;
    return device;
}

Cuda3D::Cuda3D() : d_(new Cuda3DPrivate) {}

Cuda3D::~Cuda3D()
{
    delete d_;
}

bool Cuda3D::SupportCuda()
{
    return Device().present;
}

bool Cuda3D::InitData(const V3VolumeData&, const V3VolumeMark&, const VolumePalette&)
{
    Clear();
    ++Device().uploads;
    d_->loaded = Device().acceptVolume;
    return d_->loaded;
}

bool Cuda3D::SetPalette(const VolumePalette&)
{
    return Device().tableOk;
}

bool Cuda3D::SetVolumeMark(const V3VolumeMark&)
{
    return Device().markOk;
}

bool Cuda3D::SetVisibleBox(const float a[3], const float b[3])
{
    if (!Device().boxOk)
        return false;
    Device().hasBox = true;
    for (int i = 0; i < 3; ++i) {
        // Taking min and max per axis makes corner order irrelevant: a = {5, 0, 2} and b = {1, 3,
        // 2} store min {1, 0, 2} and max {5, 3, 2}.
        Device().boxMin[i] = std::min(a[i], b[i]);
        Device().boxMax[i] = std::max(a[i], b[i]);
    }
    return true;
}

bool Cuda3D::GetVisibleBox(float*, float*)
{
    return false;
}

void Cuda3D::Clear()
{
    d_->loaded = false;
    Device().hasBox = false;
    Device().blendCount = 0;
    Device().attached = 0;
}

bool Cuda3D::ImagingVR(KyImageRGB* image, int volumeIndex)
{
    ++Device().renders;
    Device().lastVolumeIndex = volumeIndex;
    // Render count and volume index are recorded before this check, so failed renders still count.
    if (!d_->loaded || !Device().renderOk)
        return false;
    std::fill(image->pixels, image->pixels + image->param.rows * image->param.cols, FakeDevice::Pixel);
    return true;
}

bool Cuda3D::ImagingVE(V3ViewPoint, float, KyImageRGB* image)
{
    ++Device().renders;
    if (!d_->loaded || !Device().renderOk)
        return false;
    std::fill(image->pixels, image->pixels + image->param.rows * image->param.cols, FakeDevice::Pixel);
    return true;
}

int Cuda3D::AttachVolumeData(const V3VolumeData&)
{
    FakeDevice& device = Device();
    const size_t call = device.attachCalls++;
    // attachCalls counts every call, accepted or not. With acceptAttached {true, false} on a
    // loaded volume, the calls return 1, then 0, then 2 for the third call, which lies beyond the
    // vector.
    const bool accept = call >= device.acceptAttached.size() || device.acceptAttached[call];
    return accept && d_->loaded ? ++device.attached : 0;
}

void Cuda3D::ClearAttachVolume()
{
    Device().attached = 0;
}

bool Cuda3D::SetBlendImage(V3BlendImage*, int count)
{
    if (!Device().blendOk)
        return false;
    Device().blendCount = count;
    return true;
}
