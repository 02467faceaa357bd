/*
 * Builds and tears down the VR image around one 3D engine, and passes engine, image and 4D-worker
 * events on to registered listeners. Build first clears. It then hands the volume to the engine
 * and applies the chosen or default palette. Next it replays camera moves that MoveCamera queued
 * while no image existed. Last it chains a new file, DICOM object and image object and renders.
 * Clear reverses this and resets zoom, voxel scale and the palette shift carry. Engine calls hold
 * m_engineLock, and listeners are raised from a copy taken under m_listenerLock, outside the
 * engine lock.
 */
#include "VRBuilder.h"

#include "core/Listeners.h"
#include "view3d/common/CopyAttributes.h"
#include "view3d/common/SyntheticImage.h"

#include "GXDcmObject.h"
#include "GXWindowBase.h"

#include <GXDcmFile.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The source attributes the VR image carries.
const unsigned long headerTags[] = {
    0x00080005, // Specific Character Set
    0x00100010, // Patient's Name
    0x00101010, // Patient's Age
    0x00100040, // Patient's Sex
    0x00100020, // Patient ID
    0x00080080, // Institution Name
    0x00080070, // Manufacturer
    0x00080060, // Modality
};

// Zoom added or removed by each ZoomStep outside endoscopy, before the clamp to [MinZoom,
// MaxZoom].
const float zoomStep = 0.1f;
// Distance of one endoscope step; only its sign comes from delta.
const float endoscopeStep = 10.0f;

} // namespace

VRBuilder::VRBuilder() = default;

VRBuilder::~VRBuilder()
{
    m_worker4D.Clear();
    m_worker4D.ClearFrames();
    Clear();
}

bool VRBuilder::Build(V3VolumeData volume, GXDcmFile* source, const VoxelScale& scale)
{
    // Clearing first means a refused volume leaves the builder empty, with m_image null.
    Clear();
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (!m_engine.InitData(volume))
            return false;
    }
    // Only the caller's slice pointers are kept; Clear nulls them and never frees them.
    m_volume = volume;
    m_scale = scale;
    // Comes after m_scale is set, because HandPaletteToEngine converts modality units to voxels
    // with it.
    TakeChosenPalette();
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        // Moves queued while m_image was null run once, in the order made, against the new volume;
        // emptying the queue keeps them from replaying on the next Build.
        for (const auto& move : m_pendingMoves)
            move(m_engine);
    }
    m_pendingMoves.clear();
    m_file = new GXDcmFile;
    CopyHeader(source, m_file);
    WriteVoxelScale(m_file, m_scale);
    m_object = new GXDcmObject;
    m_image = new GXImageObjectEx;
    m_object->SetDcmFile(m_file, 0);
    m_image->SetDcmObject(m_object, 0);
    m_image->ResetImagePresentationState();
    // Routes the image's DataUpdate events to OnImageObjectUpdated and on to listeners.
    m_image->RegisterCallback(this);
    // Render needs m_object, so it follows the chain; OnBuilt therefore sees a rendered image.
    Render();
    for (IVRBuilderCallback* listener : Listeners())
        listener->OnBuilt();
    return true;
}

void VRBuilder::Clear()
{
    m_worker4D.Clear();
    m_worker4D.ClearFrames();
    // Only the pointer is dropped; the slices stay the caller's.
    m_volume.slices = nullptr;
    // Raised only when an image existed, so the Clear that starts Build on an empty builder is
    // silent.
    if (m_image)
        for (IVRBuilderCallback* listener : Listeners())
            listener->OnCleared();
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine.Clear();
    }
    m_blendPlanes.clear();
    // The image goes before the object and file it was given.
    delete m_image;
    delete m_object;
    delete m_file;
    m_image = nullptr;
    m_object = nullptr;
    m_file = nullptr;
    m_zoom = 1.0f;
    m_scale = VoxelScale{};
    // A partial palette shift is dropped with the scale it was measured in.
    m_shiftCarry = 0.0;
}

void VRBuilder::MoveCamera(std::function<void(Engine3D&)> move)
{
    // With no image there may be no volume in the engine, so the move waits for Build.
    if (!m_image) {
        m_pendingMoves.push_back(std::move(move));
        return;
    }
    std::lock_guard<std::mutex> lock(m_engineLock);
    move(m_engine);
}

void VRBuilder::TellImagingModeChanged(int mode)
{
    for (IVRBuilderCallback* listener : Listeners())
        listener->OnImagingModeChanged(mode);
}

void VRBuilder::ZoomStep(float delta)
{
    if (m_renderType == V3RenderEndoscopy) {
        // Only the sign of delta counts: 3.5 steps +10, -0.2 steps -10, and 0 steps nothing but
        // still renders.
        const float step = delta > 0 ? endoscopeStep : delta < 0 ? -endoscopeStep : 0.0f;
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine.Step(step);
    } else {
        if (delta > 0)
            m_zoom += zoomStep;
        else if (delta < 0)
            m_zoom -= zoomStep;
        // At 10.0 a positive step gives 10.1, which is clamped back to 10.0.
        m_zoom = std::min(std::max(m_zoom, MinZoom), MaxZoom);
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine.Zoom(m_zoom);
    }
    Render();
    // A zoom raises no OnCameraMoved; only the endoscope step does.
    if (m_renderType == V3RenderEndoscopy)
        for (IVRBuilderCallback* listener : Listeners())
            listener->OnCameraMoved();
}

void VRBuilder::GetRenderSize(int& rows, int& cols)
{
    // DefaultSize stays when there is no image, host window or client rect, or when either side is
    // 2 pixels or less.
    rows = cols = DefaultSize;
    RECT client;
    if (m_image && m_image->hostWindow && GetClientRect(m_image->hostWindow->GetWindow(), &client)) {
        // Two pixels come off each side: an 802×602 client area gives 800 columns and 600 rows.
        const int width = client.right - client.left - 2;
        const int height = client.bottom - client.top - 2;
        if (width > 0 && height > 0) {
            cols = width;
            rows = height;
        }
    }
    bool gpuEnabled;
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        gpuEnabled = m_engine.IsGPUEnabled();
    }
    // Without the GPU, interactive renders use a quarter of each side, so 800×600 becomes 200×150.
    if (!gpuEnabled && m_interacting) {
        rows /= 4;
        cols /= 4;
    }
}

void VRBuilder::OnImageObjectUpdated(GXImageObject* object, unsigned int event, long)
{
    // Other image events are not forwarded.
    if (event != DataUpdate)
        return;
    for (IVRBuilderCallback* listener : Listeners())
        listener->OnImageUpdated(object);
}

// Raised by the 4D worker; Listeners() takes its own lock, so it can run off the UI thread.
void VRBuilder::OnFrameRendered(int count, int done)
{
    for (IVRBuilderCallback* listener : Listeners())
        listener->On4DFrameRendered(count, done);
}

void VRBuilder::OnFramesReady()
{
    for (IVRBuilderCallback* listener : Listeners())
        listener->On4DFramesReady();
}

void VRBuilder::RegisterCallback(IVRBuilderCallback* callback)
{
    std::lock_guard<std::mutex> lock(m_listenerLock);
    AddListener(m_listeners, callback);
}

void VRBuilder::UnRegisterCallback(IVRBuilderCallback* callback)
{
    std::lock_guard<std::mutex> lock(m_listenerLock);
    RemoveListener(m_listeners, callback);
}

// A copy, so that a listener may register or leave while it is called, and the 4D
// worker may raise events while the UI thread registers.
std::vector<IVRBuilderCallback*> VRBuilder::Listeners()
{
    std::lock_guard<std::mutex> lock(m_listenerLock);
    return m_listeners;
}

bool VRBuilder::CopyHeader(GXDcmFile* source, GXDcmFile* target)
{
    // std::size counts headerTags, so adding a tag to the array is enough.
    return CopyAttributes(source, target, headerTags, std::size(headerTags));
}
