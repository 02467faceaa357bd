#pragma once

#include "IVRBuilderCallback.h"
#include "view3d/common/VoxelScale.h"
#include "view3d/mpr/GXImageObjectEx.h"
#include "view3d/phases/VRBuilder4D.h"

#include <Engine3D.h>
#include <GXPoint.h>
#include <V3Records.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class GXDcmFile;
class GXDcmObject;
class MPRBuilder;

// Owns the 3D engine of the 3D and MPR view control and turns its renderings into one
// image object, the VR image: a volume rendering or endoscopic view (by the engine's
// render type) or a full-depth maximum, average or minimum intensity projection, at the
// size of the window that shows it. Blends the MPR planes into the volume rendering,
// zooms or steps the camera, cuts away what lies inside a drawn contour, shows the
// pre-rendered 4D phases and drives its 4D worker.
// Called on the UI thread; every call into the engine holds the engine lock, which is
// never held while events are raised or while the 4D worker is cleared.
class VRBuilder : public IGXImageObjectCallback, public IVRBuilder4DCallback
{
  public:
    enum ImagingMode {
        VolumeImaging = 0,
        MaximumProjection = 1,
        AverageProjection = 2,
        MinimumProjection = 3
    };
    // Rows and columns without a window to fit.
    static constexpr int DefaultSize = 1024;
    static constexpr float MinZoom = 0.1f;
    static constexpr float MaxZoom = 10.0f;

    VRBuilder();
    virtual ~VRBuilder();
    VRBuilder(const VRBuilder&) = delete;
    VRBuilder& operator=(const VRBuilder&) = delete;

    // Clears, hands the volume (its slices stay the caller's) to the engine, makes the VR
    // image with source's patient header, renders and raises OnBuilt. The voxels hold
    // modality values on scale: palettes and projections are converted with it. False, with
    // no image and no event, when the engine refuses the volume.
    bool Build(V3VolumeData volume, GXDcmFile* source, const VoxelScale& scale = VoxelScale{});
    // Waits for the 4D worker and drops its frames, raises OnCleared when the image
    // exists, clears the engine, empties the blend planes, deletes the image; zoom 1.
    void Clear();
    // Renders by the imaging mode into the VR image; nothing before Build.
    void Render();
    // Render type 1 steps the endoscope 10 mm along its view (forward for delta > 0) and
    // raises OnCameraMoved; otherwise the zoom moves by 0.1 within [0.1, 10].
    void ZoomStep(float delta);
    // Cuts away the voxels that project inside the contour (image pixel coordinates of
    // the VR image) and renders again.
    void CutByContour(const std::vector<GXPoint>& contour);
    // Shows the pre-rendered 4D frame of a phase made for the view on show. False without
    // an image, while that phase has no frame of this view, or for an index beyond the frames.
    bool Show4DFrame(uint16_t index);
    bool Has4DFrame(int index) { return m_worker4D.HasFrame(index, m_renderCounter); }
    // Asks the 4D worker for a pass of the view on show, each phase with its own blend planes.
    void StartPass4D();
    // Renders the 4D frame of a phase for the view on show here, while no 4D pass is
    // rendering; false when the engine is in use or no pass is due for this view.
    bool Render4DFrame(int index)
    {
        return m_4DOn && m_imagingMode == VolumeImaging && !m_interacting &&
               m_worker4D.RenderNow(index, m_renderCounter);
    }

    // MPR images to blend into the volume rendering (while an MPR builder is set).
    void AddPlane(IGXImageObject* plane, bool render);
    void RemovePlane(IGXImageObject* plane, bool render);
    // Draws every blend plane into a raster of the coming rendering and hands them to the
    // engine; an empty list without an MPR builder or planes.
    void UpdateBlendPlanes(int rows, int cols);
    int GetBlendPlaneCount() const { return int(m_blendPlanes.size()); }
    bool IsBlendPlane(IGXImageObject* plane) const { return m_blendPlanes.count(plane) != 0; }

    void OnImageObjectUpdated(GXImageObject* object, unsigned int event, long param) override;
    void OnFrameRendered(int count, int done) override;
    void OnFramesReady() override;

    // Null and listeners already registered are ignored.
    void RegisterCallback(IVRBuilderCallback* callback);
    void UnRegisterCallback(IVRBuilderCallback* callback);

    // Copies Specific Character Set, the patient attributes, Institution Name,
    // Manufacturer and Modality (first values, where source has them). False when either
    // is null.
    static bool CopyHeader(GXDcmFile* source, GXDcmFile* target);

    // The tissue palette with its CT values in modality units (Hounsfield units on CT);
    // the engine holds them as voxel values. A palette of two points or more is also the
    // one every later volume starts with, in place of the default. False when the engine
    // refuses.
    bool SetPalette(const V3Palette& palette);
    bool GetPalette(V3Palette& palette);
    // Shifts the palette by a number of modality units; shifts smaller than one voxel add up.
    void ShiftPalette(int modalityUnits);
    const VoxelScale& GetVoxelScale() const { return m_scale; }

    // Moves the camera now, or, while no volume is built, once the next one is placed.
    void MoveCamera(std::function<void(Engine3D&)> move);

    Engine3D& GetEngine() { return m_engine; }
    // Held for every call into GetEngine().
    std::mutex& GetEngineLock() { return m_engineLock; }
    // Null before Build and after Clear.
    GXImageObjectEx* GetImage() { return m_image; }
    float GetZoom() const { return m_zoom; }
    V3Render GetRenderType() const { return m_renderType; }
    // The engine's render type is set by the caller as well.
    void SetRenderType(V3Render type) { m_renderType = type; }
    int GetImagingMode() const { return m_imagingMode; }
    void SetImagingMode(int mode) { m_imagingMode = mode; }
    // Raises OnImagingModeChanged to every listener, in registration order.
    void TellImagingModeChanged(int mode);
    bool IsInteracting() const { return m_interacting; }
    void SetInteracting(bool interacting) { m_interacting = interacting; }
    bool Is4DOn() const { return m_4DOn; }
    void Set4DOn(bool on) { m_4DOn = on; }
    // The 4D phase the panes show; with 4D on, the volume rendering shows it in place of the
    // main volume. -1 (or an index beyond the phases): the main volume.
    void SetShownPhase(int phase) { m_shownPhase = phase; }
    // Raised by every rendering: the view on show, which the 4D frames are made for.
    uint32_t GetRenderCounter() const { return m_renderCounter; }
    VRBuilder4D& GetWorker4D() { return m_worker4D; }
    // Borrowed; blend planes reach the engine only while it is set.
    void SetMPRBuilder(MPRBuilder* builder) { m_mprBuilder = builder; }
    MPRBuilder* GetMPRBuilder() { return m_mprBuilder; }

  private:
    // One MPR image drawn into a raster of the rendering.
    struct BlendEntry
    {
        std::vector<uint32_t> pixels;
        int rows = 0;
        int cols = 0;
        bool drawn = false;
        V3BlendImage blend{};
    };

    // The palette last chosen, else the engine's default palette (in Hounsfield units),
    // turned into voxel values.
    void TakeChosenPalette();
    void TakeDefaultPalette();
    bool HandPaletteToEngine(const V3Palette& palette);
    void GetRenderSize(int& rows, int& cols);
    // Return whether a 4D pass should follow.
    bool RenderVolume(int rows, int cols);
    void RenderProjection(int rows, int cols);
    // The image's pixel record and the DICOM object take a raster and its geometry.
    void StoreColourImage(const uint32_t* pixels, int rows, int cols, const KyImageParam& param);
    void StoreGreyImage(const int16_t* pixels, int rows, int cols, const KyImageParam& param);
    bool GetImageGeometry(KyImageParam& param);
    // What the 4D frames draw their blend planes with: each phase's as the still rendering
    // of that phase would show them; null while no MPR plane is blended.
    std::shared_ptr<const VRBuilder4D::BlendDrawer> PhaseBlendDrawer();
    // The axial, coronal or sagittal plane of the MPR builder that plane is; null otherwise.
    GXImageObjectEx* OrthogonalPlane(IGXImageObject* plane);
    // With the engine lock held.
    void UpdateBlendPlanesLocked(int rows, int cols);
    void HandDrawnPlanesLocked();
    std::vector<IVRBuilderCallback*> Listeners();

    float m_zoom = 1.0f;
    V3Render m_renderType = V3RenderVolume;
    Engine3D m_engine;
    std::mutex m_engineLock;
    GXImageObjectEx* m_image = nullptr;
    GXDcmObject* m_object = nullptr;
    GXDcmFile* m_file = nullptr;
    int m_imagingMode = VolumeImaging;
    bool m_interacting = false;
    std::mutex m_listenerLock;
    std::vector<IVRBuilderCallback*> m_listeners; // guarded by m_listenerLock
    uint32_t m_renderCounter = 0;
    V3VolumeData m_volume{};
    VoxelScale m_scale;
    // The palette last chosen, in modality units, its points apart; no points: none chosen.
    V3Palette m_chosenPalette{};
    std::vector<V3PalettePoint> m_chosenPoints;
    // Camera moves made while there was no volume, in order.
    std::vector<std::function<void(Engine3D&)>> m_pendingMoves;
    // The part of the palette shifts not yet handed to the engine, in voxels.
    double m_shiftCarry = 0.0;
    bool m_4DOn = false;
    int m_shownPhase = -1;
    VRBuilder4D m_worker4D{&m_engine, m_engineLock, this};
    MPRBuilder* m_mprBuilder = nullptr;
    std::map<IGXImageObject*, BlendEntry> m_blendPlanes;
};
