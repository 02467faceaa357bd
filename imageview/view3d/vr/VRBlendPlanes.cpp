#include "VRBuilder.h"

#include "core/image/PictureOnRaster.h"
#include "core/image/PixelBitmap.h"
#include "view3d/mpr/EngineImage.h"
#include "view3d/mpr/MPRBuilder.h"

#include <DcmImageInputData.h>

#include <gdiplus.h>

#include <algorithm>
#include <memory>

void VRBuilder::AddPlane(IGXImageObject* plane, bool render)
{
    if (!plane)
        return;
    m_blendPlanes.emplace(plane, BlendEntry());
    if (render)
        Render();
}

void VRBuilder::RemovePlane(IGXImageObject* plane, bool render)
{
    auto entry = m_blendPlanes.find(plane);
    if (!plane || entry == m_blendPlanes.end())
        return;
    {
        // The engine must not keep the pixels about to be freed.
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_blendPlanes.erase(entry);
        HandDrawnPlanesLocked();
    }
    if (render)
        Render();
}

void VRBuilder::UpdateBlendPlanes(int rows, int cols)
{
    std::lock_guard<std::mutex> lock(m_engineLock);
    UpdateBlendPlanesLocked(rows, cols);
}

// A plane that cannot draw itself (the path plane before a path exists) is left out.
void VRBuilder::UpdateBlendPlanesLocked(int rows, int cols)
{
    for (auto& item : m_blendPlanes) {
        BlendEntry& entry = item.second;
        entry.drawn = false;
        if (!m_mprBuilder || rows < 1 || cols < 1)
            continue;
        entry.pixels.assign(size_t(rows) * size_t(cols), 0u);
        entry.rows = rows;
        entry.cols = cols;
        entry.blend = V3BlendImage{};
        entry.blend.image.pixels = entry.pixels.data();
        entry.drawn = m_engine.GetImageParams(rows, cols, entry.blend.image.param) &&
                      item.first->DrawImageRGB(entry.blend.image, entry.blend.corners) &&
                      item.first->GetImageParam(entry.blend.plane);
    }
    HandDrawnPlanesLocked();
}

void VRBuilder::HandDrawnPlanesLocked()
{
    std::vector<V3BlendImage> list;
    if (m_mprBuilder)
        for (const auto& item : m_blendPlanes)
            if (item.second.drawn)
                list.push_back(item.second.blend);
    m_engine.SetBlendImage(list.empty() ? nullptr : list.data(), int(list.size()));
}

GXImageObjectEx* VRBuilder::OrthogonalPlane(IGXImageObject* plane)
{
    for (int type : {V3MPRAxial, V3MPRSagittal, V3MPRCoronal})
        if (m_mprBuilder && plane && m_mprBuilder->GetPlane(type) == plane)
            return m_mprBuilder->GetPlane(type);
    return nullptr;
}

namespace {

// One blend plane as the 4D worker draws it for each phase.
struct PhasePlane
{
    VRBuilder4D::BlendPicture still; // as drawn for the still rendering
    V3MPRType type = V3MPRType(0);   // 0: the still picture in every phase
    DcmImageInputData record;        // the plane's pixel record, without its pixels
    GreyLook look;
    double corners[4][3] = {};       // top-left, top-right, bottom-left, bottom-right
};

// The panes show one phase at a time, and the blend pictures show that one: each phase's
// frame takes its orthogonal planes resampled from its own voxels, drawn with the plane's
// window, palette and place, on the worker thread. Other planes, and a plane that cannot be
// drawn from the phase, keep their still pictures.
class PhasePlaneDrawer : public VRBuilder4D::BlendDrawer
{
  public:
    PhasePlaneDrawer(EngineMPR& engine, std::mutex& engineLock, std::vector<PhasePlane> planes)
        : engine(engine), engineLock(engineLock), planes(std::move(planes))
    {
    }

    std::vector<VRBuilder4D::BlendPicture> Draw(const V3VolumeData& phase) const override
    {
        std::vector<VRBuilder4D::BlendPicture> pictures;
        for (const PhasePlane& plane : planes) {
            pictures.push_back(plane.still);
            if (plane.type != 0)
                DrawFromPhase(plane, phase, pictures.back());
        }
        return pictures;
    }

  private:
    void DrawFromPhase(const PhasePlane& plane, const V3VolumeData& phase,
                       VRBuilder4D::BlendPicture& picture) const
    {
        EngineImage image;
        {
            std::lock_guard<std::mutex> lock(engineLock);
            if (!engine.Imaging(plane.type, phase, &image.image))
                return;
        }
        if (!IsStorableImage(image.image) || image.image.rows != plane.record.rows ||
            image.image.cols != plane.record.columns)
            return;
        DcmImageInputData record = plane.record;
        record.buffer = reinterpret_cast<unsigned char*>(image.image.pixels);
        record.byteCount = uint32_t(size_t(image.image.rows) * size_t(image.image.cols) * sizeof(int16_t));
        record.ownsBuffer = 0;
        std::unique_ptr<Gdiplus::Bitmap> bitmap(CreatePixelBitmap(record, plane.look));
        std::vector<uint32_t> pixels(picture.pixels.size(), 0u);
        KyImageRGB target{pixels.data(), plane.still.blend.image.param};
        KyPoint corners[4];
        if (!DrawPictureOnRaster(bitmap.get(), plane.corners, target, corners))
            return;
        picture.pixels.swap(pixels);
        std::copy(corners, corners + 4, picture.blend.corners);
    }

    EngineMPR& engine;
    std::mutex& engineLock;
    const std::vector<PhasePlane> planes;
};

} // namespace

// What the worker needs to draw each phase's planes is taken here, on the UI thread; the
// drawing, one phase at a time, is the worker's.
std::shared_ptr<const VRBuilder4D::BlendDrawer> VRBuilder::PhaseBlendDrawer()
{
    std::vector<PhasePlane> planes;
    bool planeOfPhases = false;
    for (const auto& item : m_blendPlanes) {
        const BlendEntry& entry = item.second;
        if (!entry.drawn)
            continue;
        PhasePlane plane;
        plane.still = VRBuilder4D::BlendPicture{entry.pixels, entry.blend};
        GXImageObjectEx* orthogonal = OrthogonalPlane(item.first);
        const DcmImageInputData* record = orthogonal ? orthogonal->GetOriginalImagePixelData() : nullptr;
        if (record && record->kind == DcmImageSigned16 &&
            orthogonal->GetImageCornerPosition(plane.corners[0], plane.corners[1], plane.corners[2],
                                               plane.corners[3])) {
            plane.type = V3MPRType(orthogonal->mprType);
            plane.record = *record;
            plane.record.buffer = nullptr;
            plane.look = LookOf(orthogonal->GetImagePresentationState());
            planeOfPhases = true;
        }
        planes.push_back(std::move(plane));
    }
    if (!planeOfPhases || m_worker4D.Phases().empty())
        return nullptr;
    return std::make_shared<PhasePlaneDrawer>(m_mprBuilder->GetEngine(), m_mprBuilder->GetEngineLock(),
                                              std::move(planes));
}
