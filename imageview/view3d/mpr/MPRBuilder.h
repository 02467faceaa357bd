#pragma once

#include "GXImageObjectEx.h"
#include "core/image/ChosenPresentation.h"
#include "IMPRBuilderCallback.h"
#include "view3d/common/VoxelScale.h"
#include "view3d/phases/MPRBuilder4D.h"

#include <EngineMPR.h>
#include <V3Records.h>

#include <cstdint>
#include <mutex>
#include <vector>

class Engine3D;
class GXDcmFile;
class GXDcmObject;
struct GXSlicesParam;

// Turns the volume of the 3D and MPR view control into four image objects: the
// axial, coronal and sagittal planes through one shared centre and the path
// plane, which shows one slice of the planned-slice path. Each plane is a plain
// resampled plane (EngineMPR) or a thick slab (Engine3D, the VR builder's
// engine). Moves the centre, pages the planes, keeps the window of the three
// orthogonal planes alike and exports a stack of parallel planes as DICOM files.
// Called on the UI thread; every call into an engine holds that engine's lock.
class MPRBuilder : public IGXImageObjectCallback
{
  public:
    // Render modes of a plane.
    enum RenderMode { PlainPlane = 0, AverageSlab = 1, MaximumSlab = 2, MinimumSlab = 3 };
    // Plane types: V3MPRType's 1 axial, 2 sagittal, 3 coronal, and the path.
    static constexpr int PathPlane = 4;

    MPRBuilder();
    virtual ~MPRBuilder();
    MPRBuilder(const MPRBuilder&) = delete;
    MPRBuilder& operator=(const MPRBuilder&) = delete;

    // Resets, hands the volume (its slices stay the caller's) to the MPR engine,
    // makes the four planes with source's patient and study header and the voxels'
    // scale as their rescale, renders the orthogonal planes and raises OnBuilt.
    // False, with nothing made and no event, when the engine refuses the volume.
    bool Init(V3VolumeData volume, GXDcmFile* source, const VoxelScale& scale = VoxelScale{});
    // Waits for the 4D worker and drops its images, forgets the volume (the engine
    // keeps no pointer into it) and deletes the planes after raising OnCleared; the
    // path is emptied. Listeners, 4D flag, path index and slab engine stay.
    void Reset();
    // Renders the axial, coronal and sagittal planes again; with 4D on, the 4D
    // worker then renders them for every phase.
    void Update();
    void RenderPlane(GXImageObjectEx* plane);
    // Renders the path slice at the path index (0 when the index is out of range).
    void RenderPath();
    // Moves the centre and renders the orthogonal planes; with notify, raises
    // OnOriginChanged. False for a point that is not finite.
    bool SetOrigin(float x, float y, float z, bool notify);
    // Paging: types 1 to 3 move the centre by the plane's sliceStep against (next)
    // or along (previous) the plane's normal; type 4 shows the next or previous
    // path slice, wrapping around. False for an empty path, a missing plane or
    // another type.
    bool PrevSlice(int type);
    bool NextSlice(int type);
    // Sets a plane's render mode and renders it again; type 4 sets the path's.
    bool SetRenderMode(int type, int mode);
    // Types 1 to 3: the plane's slab thickness (rendered again in a slab mode);
    // type 4: the thickness of the slice-planning graphics of the three planes.
    bool SetSlabThickness(int type, float thickness);
    // Every plane's window; widths below 1 become 1. The planes of volumes built later
    // take it too, as they take the window of a plane changed alone.
    void SetWindowLevel(double centre, double width);
    // Planes made later keep their own window again.
    void ForgetWindowLevel() { m_chosen.ForgetWindow(); }
    // Every plane's colour palette by name, also for the planes of volumes built later.
    void SetColorPalette(const char* name);
    // A stack of planes of type 1 to 3, spacing mm apart, filling the volume, as
    // new DICOM files of one new series (the caller owns them). False, with out
    // empty, when no slice fits or a slice cannot be rendered or written.
    bool ExportSeries(int type, std::vector<GXDcmFile*>& out, float spacing);
    // Puts an engine image into one of this builder's planes.
    void CopyImageToPlane(GXImageObjectEx* plane, const V3ImageData& image);

    void OnImageObjectUpdated(GXImageObject* object, unsigned int event, long param) override;

    // Null and listeners already registered are ignored.
    void RegisterCallback(IMPRBuilderCallback* callback);
    void UnRegisterCallback(IMPRBuilderCallback* callback);

    // The engine that renders the slab modes, and the lock its owner holds for
    // calls into it (borrowed; lock may be null when no other thread uses it).
    void SetSlabEngine(Engine3D* engine, std::mutex* lock);
    EngineMPR& GetEngine() { return m_engine; }
    // Held for every call into GetEngine().
    std::mutex& GetEngineLock() { return m_engineLock; }

    // The plane of type 1 to 4; null before Init, after Reset or for another type.
    GXImageObjectEx* GetPlane(int type);

    std::vector<V3SliceParam>& GetPath() { return m_path; }
    int GetPathIndex() const { return m_pathIndex; }
    void SetPathIndex(int index) { m_pathIndex = index; }
    float GetPathThickness() const { return m_pathThickness; }
    void SetPathThickness(float thickness) { m_pathThickness = thickness; }
    // Raises OnPathUpdated to every listener, in registration order.
    void TellPathUpdated(float thickness);
    int GetPathRenderMode() const { return m_pathRenderMode; }
    void SetPathRenderMode(int mode) { m_pathRenderMode = mode; }

    bool Is4DOn() const { return m_4DOn; }
    void Set4DOn(bool on) { m_4DOn = on; }
    // The 4D phase the panes show; with 4D on, plain planes are resampled from it in place of
    // the main volume. -1 (or an index beyond the phases): the main volume.
    void SetShownPhase(int phase) { m_shownPhase = phase; }
    // Raised by every full update: the view on show, which the 4D images are made for.
    uint32_t GetRequestCounter() const { return m_requestCounter; }
    // Whether the 4D worker holds the planes of that phase for the view on show.
    bool Has4DPhase(int index) { return m_worker4D.HasPhase(index, m_requestCounter); }
    // The planes of every 4D phase, rendered off the UI thread.
    MPRBuilder4D& GetWorker4D() { return m_worker4D; }

    // Copies Specific Character Set, the patient, study and equipment attributes,
    // Modality and the window of source into target (first values, where source
    // has them). False when either is null.
    static bool CopyHeader(GXDcmFile* source, GXDcmFile* target);

  private:
    // Plane slots in the order axial, coronal, sagittal, path.
    static constexpr int PlaneCount = 4;
    static int SlotOfType(int type);

    // Renders one image of an orthogonal plane's geometry under its render mode.
    bool RenderGeometry(const KyImageParam& geometry, int mode, float thickness, V3ImageData& image);
    bool RenderSlice(const V3SliceParam& slice, int mode, float thickness, V3ImageData& image);
    // Puts the image into the plane of that slot; instanceNumber above 0 is
    // written into the plane's file before the bitmap is made again.
    void PutImage(int slot, const V3ImageData& image, int instanceNumber);
    bool MoveCentreAlongNormal(int type, float sign);
    bool StepPath(int step);

    bool m_4DOn = false;
    int m_shownPhase = -1;
    uint32_t m_requestCounter = 0;
    V3VolumeData m_volume{};
    EngineMPR m_engine;
    std::mutex m_engineLock;
    Engine3D* m_slabEngine = nullptr;
    std::mutex* m_slabEngineLock = nullptr;
    GXImageObjectEx* m_planes[PlaneCount] = {};
    GXDcmObject* m_objects[PlaneCount] = {};
    GXDcmFile* m_files[PlaneCount] = {};
    std::vector<IMPRBuilderCallback*> m_listeners;
    int m_pathIndex = 0;
    std::vector<V3SliceParam> m_path;
    float m_pathThickness = 1.0f;
    int m_pathRenderMode = AverageSlab;
    // The planes' window and palette as last chosen, for planes made later.
    ChosenPresentation m_chosen;
    MPRBuilder4D m_worker4D{&m_engine, m_engineLock};
};

// Divides v by its length + 1e-6 (a zero vector stays zero).
void NormalizeWithEpsilon(double v[3]);

// A slice-planning record with its row direction (axis) and column direction
// (planeNormal) turned so that the row direction points to +x where it can and
// the column direction towards the feet or the back.
void NormalizeSlicePlane(const GXSlicesParam& in, GXSlicesParam& out);
