#pragma once

// A bright cube in air, a small window to render into and a recorder of builder events.

#include "view3d/vr/VRBuilder.h"

#include "GXWindowBase.h"
#include "view3d/mpr/tests/MPRTestVolume.h"

#include <DcmImageInputData.h>
#include <GXDcmFile.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

const int16_t airValue = -1000;
const int16_t cubeValue = 1000;
const int volumeSize = 32; // voxels per side, 1 mm apart, voxel (0, 0, 0) at the patient origin

// The cube's voxels: off the volume's centre towards +x and +z, so that a view shows
// which way it is turned.
struct CubeBox
{
    int low[3];
    int high[3];
    bool Contains(int x, int y, int z) const
    {
        return x >= low[0] && x <= high[0] && y >= low[1] && y <= high[1] && z >= low[2] && z <= high[2];
    }
};
const CubeBox cube = {{18, 8, 18}, {27, 23, 27}};

struct CubeVolume
{
    std::vector<int16_t> voxels;
    std::vector<int16_t*> slices;
    V3VolumeData data{};

    explicit CubeVolume(const CubeBox& box = cube)
        : voxels(size_t(volumeSize) * volumeSize * volumeSize, airValue)
    {
        for (int z = 0; z < volumeSize; ++z)
            for (int y = 0; y < volumeSize; ++y)
                for (int x = 0; x < volumeSize; ++x)
                    if (box.Contains(x, y, z))
                        voxels[(size_t(z) * volumeSize + y) * volumeSize + x] = cubeValue;
        for (int z = 0; z < volumeSize; ++z)
            slices.push_back(voxels.data() + size_t(z) * volumeSize * volumeSize);
        data.slices = slices.data();
        data.dimX = data.dimY = data.dimZ = volumeSize;
        const float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int a = 0; a < 3; ++a) {
            data.spacing[a] = 1.0f;
            data.origin[a] = 0.0f;
        }
        for (int a = 0; a < 9; ++a)
            data.orientation[a] = orientation[a];
    }

    int16_t At(int x, int y, int z) const { return voxels[(size_t(z) * volumeSize + y) * volumeSize + x]; }
};

// A borderless popup: its client area is its whole size.
class RenderWindow : public GXWindowBase
{
  public:
    const wchar_t* GetWindowClassName() const override { return L"GXTestVRRenderWindow"; }
    unsigned long GetWindowClassStyle() const override { return 0; }
    const wchar_t* GetWindowName() const override { return L"VR"; }
    unsigned long GetWndStyle() const override { return WS_POPUP; }
};

class VREvents : public IVRBuilderCallback
{
  public:
    std::vector<std::string> events;
    void OnBuilt() override { events.push_back("built"); }
    void OnCleared() override { events.push_back("cleared"); }
    void OnImageUpdated(IGXImageObject*) override { events.push_back("image"); }
    void OnCameraMoved() override { events.push_back("camera"); }
    void On4DFramesReady() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++framesReady;
        ready.notify_all();
    }
    // Waits until that many 4D passes have completed; false after a minute.
    bool WaitForFramesReady(int passes = 1)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return ready.wait_for(lock, std::chrono::seconds(60), [&] { return framesReady >= passes; });
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& event : events)
            count += event == name;
        return count;
    }

  private:
    std::mutex mutex;
    std::condition_variable ready;
    int framesReady = 0;
};

// The pixels of the VR image's record as 32-bit values (colour) or widened 16-bit values.
inline std::vector<int64_t> ImagePixels(VRBuilder& builder)
{
    std::vector<int64_t> values;
    DcmImageInputData* record = builder.GetImage()->GetOriginalImagePixelData();
    const size_t count = size_t(record->rows) * record->columns;
    for (size_t i = 0; i < count; ++i)
        values.push_back(record->kind == DcmImageARGB
                             ? int64_t(reinterpret_cast<const uint32_t*>(record->buffer)[i])
                             : int64_t(reinterpret_cast<const int16_t*>(record->buffer)[i]));
    return values;
}

// The CT values of the tissue palette the builder's engine holds.
inline std::vector<int> EnginePaletteValues(VRBuilder& builder)
{
    V3Palette palette{};
    {
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        builder.GetEngine().GetPalette(palette);
    }
    std::vector<int> values;
    for (int i = 0; i < palette.count; ++i)
        values.push_back(palette.points[i].ctValue);
    if (palette.owned)
        delete[] palette.points;
    return values;
}

// The raster geometry the VR image's DICOM object keeps.
inline KyImageParam StoredGeometry(VRBuilder& builder)
{
    return StoredGeometry(builder.GetImage());
}
