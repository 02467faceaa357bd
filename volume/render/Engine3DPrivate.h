#pragma once

// The state behind Engine3D, and the helpers its source files share.

#include <memory>
#include <vector>

#include "Cuda3D.h"
#include "Engine3D.h"
#include "OrthographicCamera.h"
#include "CentralProjectionCamera.h"
#include "Render3D.h"
#include "VolumePalette.h"

struct Engine3DPrivate
{
    std::unique_ptr<Cuda3D> gpu{new Cuda3D};
    bool gpuEnabled = false; // the caller's wish
    // The device holds the current volume, mark, table, crop box, pictures and
    // attached volumes.
    bool gpuReady = false;
    std::unique_ptr<Render3D> cpu{new Render3D};
    OrthographicCamera orthographic;
    PerspectiveCamera perspective;
    Camera* camera = &orthographic;
    V3Render renderType = V3RenderVolume;
    float viewAngle = 45;
    V3VolumeData volume{}; // slices null: no volume
    VolumePalette table{};
    V3Palette palette{}; // the current palette; its points are owned
    V3VolumeMark mark{};
    std::vector<std::unique_ptr<uint8_t[]>> markPlanes;
    std::vector<uint8_t*> markPlanePointers;
    std::vector<V3VolumeData> attached;
    std::vector<int> deviceIndex; // per attached volume: its index on the device, 0 when not there
    std::vector<V3BlendImage> blend;

    Engine3DPrivate();
    ~Engine3DPrivate();
    bool HasVolume() const { return volume.slices != nullptr; }
};

// Hands the tissue table to both renderers.
void ShareTable(Engine3DPrivate& d);

// A mirrored update the device refused: its copy is stale and is uploaded
// again before the next GPU render.
void DeviceUpdateFailed(Engine3DPrivate& d, const char* what);

// Makes the engine's mark for the volume: one zeroed plane per slice.
bool BuildVolumeMark(Engine3DPrivate& d);
void ReleaseVolumeMark(Engine3DPrivate& d);
