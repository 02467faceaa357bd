/*
 * Keeps four image objects, one per slot, over a volume held by the MPR engine. Init makes each
 * plane with its own file and object, Update renders the three orthogonal planes, and the path
 * plane is rendered separately from the path list. Moving the centre, paging and mode or thickness
 * changes re-render only the planes they touch. Events go to a copy of the listener list, so a
 * listener may register or unregister while being called.
 */
#include "MPRBuilder.h"

#include "GXDcmObject.h"
#include "IGXGraphicMgr.h"
#include "core/Listeners.h"
#include "core/data/DcmTags.h"
#include "core/graphics/Vector3.h"
#include "view3d/common/SyntheticImage.h"

#include <GXDcmFile.h>

#include <algorithm>
#include <cmath>

namespace {

// The plane types in slot order.
const int planeTypes[] = {V3MPRAxial, V3MPRCoronal, V3MPRSagittal, MPRBuilder::PathPlane};
// Slots 0 to 2 are the orthogonal planes that Update renders and that share a window; slot 3, the
// path, is left to RenderPath.
const int orthogonalSlots = 3;

} // namespace

MPRBuilder::MPRBuilder() = default;

MPRBuilder::~MPRBuilder()
{
    Reset();
}

// Linear search of planeTypes: sagittal (2) is slot 2, coronal (3) is slot 1 and the path (4) is
// slot 3; any other type gives -1.
int MPRBuilder::SlotOfType(int type)
{
    for (int slot = 0; slot < PlaneCount; ++slot)
        if (planeTypes[slot] == type)
            return slot;
    return -1;
}

GXImageObjectEx* MPRBuilder::GetPlane(int type)
{
    const int slot = SlotOfType(type);
    return slot < 0 ? nullptr : m_planes[slot];
}

bool MPRBuilder::Init(V3VolumeData volume, GXDcmFile* source, const VoxelScale& scale)
{
    // Resetting first means a refused volume leaves no planes, and m_volume is taken only once the
    // engine has accepted the volume.
    Reset();
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (!m_engine.InitData(volume))
            return false;
    }
    m_volume = volume;
    for (int slot = 0; slot < PlaneCount; ++slot) {
        m_files[slot] = new GXDcmFile;
        CopyHeader(source, m_files[slot]);
        WriteVoxelScale(m_files[slot], scale);
        // The path plane's file starts with empty Pixel Data, as Update never renders it.
        if (planeTypes[slot] == PathPlane)
            m_files[slot]->GetDataset()->SetUint8Array(DcmTag::PixelData, nullptr, 0);
        m_objects[slot] = new GXDcmObject;
        m_planes[slot] = new GXImageObjectEx;
        m_planes[slot]->mprType = planeTypes[slot];
        m_objects[slot]->SetDcmFile(m_files[slot], 0);
        m_planes[slot]->SetDcmObject(m_objects[slot], 0);
        // Carries over the window and palette chosen for earlier planes.
        m_chosen.ApplyTo(m_planes[slot]);
        // Plane events come back through OnImageObjectUpdated.
        m_planes[slot]->RegisterCallback(this);
    }
    Update();
    const std::vector<IMPRBuilderCallback*> listeners = m_listeners;
    for (IMPRBuilderCallback* listener : listeners)
        listener->OnBuilt();
    return true;
}

void MPRBuilder::Reset()
{
    // The 4D worker renders through m_engine under m_engineLock, so it is stopped and its images
    // freed before the engine is cleared.
    m_worker4D.Clear();
    m_worker4D.FreeImages();
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_volume.slices = nullptr;
        m_engine.Clear();
    }
    // Slot 0 exists only after a successful Init, so OnCleared is raised only when there were
    // planes.
    if (m_planes[0]) {
        const std::vector<IMPRBuilderCallback*> listeners = m_listeners;
        for (IMPRBuilderCallback* listener : listeners)
            listener->OnCleared();
    }
    for (int slot = 0; slot < PlaneCount; ++slot) {
        // Deleted plane first, then its object, then its file: the reverse of how Init linked
        // them.
        delete m_planes[slot];
        delete m_objects[slot];
        delete m_files[slot];
        m_planes[slot] = nullptr;
        m_objects[slot] = nullptr;
        m_files[slot] = nullptr;
    }
    m_path.clear();
}

void MPRBuilder::Update()
{
    // A new request number per update lets Has4DPhase tell phases rendered for an older view from
    // current ones.
    ++m_requestCounter;
    for (int slot = 0; slot < orthogonalSlots; ++slot)
        RenderPlane(m_planes[slot]);
    if (m_4DOn)
        m_worker4D.Request(m_requestCounter);
}

bool MPRBuilder::SetOrigin(float x, float y, float z, bool notify)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return false;
    const double centre[3] = {x, y, z};
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (!m_engine.SetOrigin(centre))
            return false;
    }
    Update();
    if (notify) {
        const std::vector<IMPRBuilderCallback*> listeners = m_listeners;
        for (IMPRBuilderCallback* listener : listeners)
            listener->OnOriginChanged();
    }
    return true;
}

bool MPRBuilder::PrevSlice(int type)
{
    return type == PathPlane ? StepPath(-1) : MoveCentreAlongNormal(type, 1.0f);
}

bool MPRBuilder::NextSlice(int type)
{
    return type == PathPlane ? StepPath(1) : MoveCentreAlongNormal(type, -1.0f);
}

// The normal is row × column. For a plane with row (1,0,0) and column (0,1,0) the normal is
// (0,0,1), so NextSlice with sliceStep 1 moves the centre from z 10 to z 9.
bool MPRBuilder::MoveCentreAlongNormal(int type, float sign)
{
    if (type != V3MPRAxial && type != V3MPRSagittal && type != V3MPRCoronal)
        return false;
    GXImageObjectEx* plane = GetPlane(type);
    const double* orientation = plane ? plane->GetImageOrientationPatient() : nullptr;
    double centre[3];
    if (!orientation)
        return false;
    {
        // The lock is released at the end of this block, before SetOrigin locks the same
        // non-recursive mutex again.
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (!m_engine.GetOrigin(centre))
            return false;
    }
    const double* row = orientation;
    const double* column = orientation + 3;
    double normal[3];
    Cross(Vector3::From(row), Vector3::From(column)).To(normal);
    NormalizeWithEpsilon(normal);
    const double step = sign * plane->sliceStep;
    return SetOrigin(float(centre[0] + step * normal[0]), float(centre[1] + step * normal[1]),
                     float(centre[2] + step * normal[2]), true);
}

bool MPRBuilder::StepPath(int step)
{
    if (m_path.empty()) {
        // An empty path leaves the index at -1, so the first step forward on a filled path lands
        // on 0.
        m_pathIndex = -1;
        return false;
    }
    if (!m_planes[SlotOfType(PathPlane)])
        return false;
    const int count = int(m_path.size());
    m_pathIndex += step;
    // Wraps around: with five path slices, index 4 plus 1 gives 0 and index 0 minus 1 gives 4.
    if (m_pathIndex < 0)
        m_pathIndex = count - 1;
    else if (m_pathIndex >= count)
        m_pathIndex = 0;
    RenderPath();
    return true;
}

bool MPRBuilder::SetRenderMode(int type, int mode)
{
    GXImageObjectEx* plane = GetPlane(type);
    // An unchanged mode or a missing plane counts as success without rendering.
    if (!plane || plane->renderMode == mode)
        return true;
    plane->renderMode = mode;
    if (type != PathPlane) {
        RenderPlane(plane);
    } else if (m_pathRenderMode != mode) {
        m_pathRenderMode = mode;
        RenderPath();
    }
    return true;
}

bool MPRBuilder::SetSlabThickness(int type, float thickness)
{
    if (type == PathPlane) {
        for (int slot = 0; slot < orthogonalSlots; ++slot)
            if (m_planes[slot])
                m_planes[slot]->GetGraphicMgr()->SetSlicesThickness(thickness);
        return true;
    }
    GXImageObjectEx* plane = GetPlane(type);
    if (!plane)
        return true;
    plane->slabThickness = thickness;
    // A plain plane stores the thickness without being rendered again.
    if (plane->renderMode != PlainPlane)
        RenderPlane(plane);
    return true;
}

void MPRBuilder::SetWindowLevel(double centre, double width)
{
    width = std::max(width, 1.0);
    m_chosen.SetWindow(centre, width);
    for (GXImageObjectEx* plane : m_planes)
        if (plane)
            plane->WW(centre, width);
}

void MPRBuilder::SetColorPalette(const char* name)
{
    m_chosen.SetPalette(name);
    for (GXImageObjectEx* plane : m_planes)
        if (plane)
            plane->SetColorPalette(name);
}

void MPRBuilder::OnImageObjectUpdated(GXImageObject* object, unsigned int event, long)
{
    if (event == DataUpdate) {
        const std::vector<IMPRBuilderCallback*> listeners = m_listeners;
        for (IMPRBuilderCallback* listener : listeners)
            listener->OnImageUpdated(object);
    } else if (event == WWUpdate && object) {
        // A window changed on one orthogonal plane is remembered and copied to the other two,
        // skipping the plane it came from; the path plane keeps its own window.
        const GXImagePresentationState& state = object->GetImagePresentationState();
        m_chosen.SetWindow(state.windowCentre, state.windowWidth);
        for (int slot = 0; slot < orthogonalSlots; ++slot)
            if (m_planes[slot] && m_planes[slot] != object)
                m_planes[slot]->WW(state.windowCentre, state.windowWidth);
    }
}

void MPRBuilder::TellPathUpdated(float thickness)
{
    const std::vector<IMPRBuilderCallback*> listeners = m_listeners;
    for (IMPRBuilderCallback* listener : listeners)
        listener->OnPathUpdated(thickness);
}

void MPRBuilder::RegisterCallback(IMPRBuilderCallback* callback)
{
    AddListener(m_listeners, callback);
}

void MPRBuilder::UnRegisterCallback(IMPRBuilderCallback* callback)
{
    RemoveListener(m_listeners, callback);
}

void MPRBuilder::SetSlabEngine(Engine3D* engine, std::mutex* lock)
{
    m_slabEngine = engine;
    m_slabEngineLock = lock;
}
