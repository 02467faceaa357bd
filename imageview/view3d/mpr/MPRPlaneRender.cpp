#include "MPRBuilder.h"

#include "EngineImage.h"
#include "view3d/common/SyntheticImage.h"

#include "GXDcmObject.h"
#include "core/data/DcmTags.h"

#include <DcmImageInputData.h>
#include <Engine3D.h>
#include <GXDcmFile.h>

#include <algorithm>

namespace {

// A lock on the mutex when there is one.
std::unique_lock<std::mutex> LockIfAny(std::mutex* mutex)
{
    return mutex ? std::unique_lock<std::mutex>(*mutex) : std::unique_lock<std::mutex>();
}

// Renders a plane (a raster geometry or a planned slice) under a render mode: the
// plain plane through the MPR engine, slabs through the slab engine.
template <class Plane>
bool RenderByMode(EngineMPR& engine, std::mutex& engineLock, Engine3D* slabEngine, std::mutex* slabEngineLock,
                  const Plane& plane, int mode, float thickness, V3ImageData& image)
{
    if (mode == MPRBuilder::PlainPlane) {
        std::lock_guard<std::mutex> lock(engineLock);
        return engine.Imaging(plane, &image);
    }
    if (!slabEngine)
        return false;
    std::unique_lock<std::mutex> lock = LockIfAny(slabEngineLock);
    switch (mode) {
    case MPRBuilder::AverageSlab:
        return slabEngine->ImagingAIP(plane, thickness, &image);
    case MPRBuilder::MaximumSlab:
        return slabEngine->ImagingMIP(plane, thickness, &image);
    case MPRBuilder::MinimumSlab:
        return slabEngine->ImagingMinIP(plane, thickness, &image);
    default:
        return false;
    }
}

} // namespace

bool MPRBuilder::RenderGeometry(const KyImageParam& geometry, int mode, float thickness, V3ImageData& image)
{
    return RenderByMode(m_engine, m_engineLock, m_slabEngine, m_slabEngineLock, geometry, mode, thickness,
                        image);
}

bool MPRBuilder::RenderSlice(const V3SliceParam& slice, int mode, float thickness, V3ImageData& image)
{
    return RenderByMode(m_engine, m_engineLock, m_slabEngine, m_slabEngineLock, slice, mode, thickness,
                        image);
}

void MPRBuilder::RenderPlane(GXImageObjectEx* plane)
{
    if (!plane)
        return;
    const int slot = SlotOfType(plane->mprType);
    if (slot < 0 || m_planes[slot] != plane || plane->mprType == PathPlane)
        return;
    KyImageParam geometry;
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine.GetOrigin(plane->centre);
        if (!m_engine.GetImageParam(V3MPRType(plane->mprType), geometry))
            return;
    }
    EngineImage rendered;
    const std::vector<V3VolumeData>& phases = m_worker4D.Phases();
    const bool ofPhase = m_4DOn && plane->renderMode == PlainPlane && m_shownPhase >= 0 &&
                         size_t(m_shownPhase) < phases.size();
    bool made;
    if (ofPhase) {
        // The phase on show; the worker resamples the phases alike.
        std::lock_guard<std::mutex> lock(m_engineLock);
        made = m_engine.Imaging(V3MPRType(plane->mprType), phases[size_t(m_shownPhase)], &rendered.image);
    } else {
        made = RenderGeometry(geometry, plane->renderMode, plane->slabThickness, rendered.image);
    }
    if (made)
        PutImage(slot, rendered.image, 0);
}

void MPRBuilder::RenderPath()
{
    if (m_pathIndex < 0 || m_pathIndex >= int(m_path.size()))
        m_pathIndex = 0;
    const int slot = SlotOfType(PathPlane);
    if (m_path.empty() || !m_planes[slot])
        return;
    EngineImage rendered;
    if (!RenderSlice(m_path[m_pathIndex], m_pathRenderMode, m_pathThickness, rendered.image))
        return;
    m_planes[slot]->renderMode = m_pathRenderMode;
    m_planes[slot]->slabThickness = m_pathThickness;
    PutImage(slot, rendered.image, m_pathIndex + 1);
}

void MPRBuilder::CopyImageToPlane(GXImageObjectEx* plane, const V3ImageData& image)
{
    for (int slot = 0; slot < PlaneCount; ++slot)
        if (plane && m_planes[slot] == plane)
            PutImage(slot, image, 0);
}

void MPRBuilder::PutImage(int slot, const V3ImageData& image, int instanceNumber)
{
    GXImageObjectEx* plane = m_planes[slot];
    DcmImageInputData* record = plane->GetOriginalImagePixelData();
    // An image without usable pixels leaves the plane as it was.
    if (!record || !IsStorableImage(image))
        return;
    ReplacePixelRecord(record, DcmImageSigned16, image.pixels, sizeof(int16_t), image.rows, image.cols);
    // The engine's values are voxels: the plane takes the voxels' scale, which its DICOM
    // object read from its file, as an image read from a file takes its own rescale.
    GXDcmObject* object = m_objects[slot];
    record->rescaleIntercept = object->GetRescaleIntercept();
    record->rescaleSlope = object->GetRescaleSlope() != 0.0 ? object->GetRescaleSlope() : 1.0;

    object->SetPixelData(image.pixels, image.rows, image.cols);
    SetImageGeometry(object, image.param);
    if (instanceNumber > 0)
        m_files[slot]->GetDataset()->SetInt32(DcmTag::InstanceNumber, instanceNumber);
    plane->UpdateImage();
}
