#include "VRBuilder.h"

#include "view3d/mpr/EngineImage.h"
#include "view3d/mpr/MPRBuilder.h"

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

// The panes show one phase at a time, and the blend pictures drawn for the still
// rendering show that one: each phase's frame takes its orthogonal planes resampled from
// its own voxels, drawn with the plane's window, palette and place. Other planes, and a
// plane that cannot be drawn from the phase, are taken as they are.
std::shared_ptr<const VRBuilder4D::PhaseBlends> VRBuilder::DrawPhaseBlends()
{
    bool planeBlended = false;
    for (const auto& item : m_blendPlanes)
        planeBlended |= item.second.drawn && OrthogonalPlane(item.first);
    const std::vector<V3VolumeData>& phases = m_worker4D.Phases();
    if (!planeBlended || phases.empty())
        return nullptr;
    auto blends = std::make_shared<VRBuilder4D::PhaseBlends>(phases.size());
    for (size_t p = 0; p < phases.size(); ++p) {
        for (const auto& item : m_blendPlanes) {
            const BlendEntry& entry = item.second;
            if (!entry.drawn)
                continue;
            VRBuilder4D::BlendPicture picture{entry.pixels, entry.blend};
            if (GXImageObjectEx* plane = OrthogonalPlane(item.first)) {
                EngineImage image;
                bool resampled;
                {
                    std::lock_guard<std::mutex> lock(m_mprBuilder->GetEngineLock());
                    resampled =
                        m_mprBuilder->GetEngine().Imaging(V3MPRType(plane->mprType), phases[p], &image.image);
                }
                KyImageRGB target{picture.pixels.data(), entry.blend.image.param};
                KyPoint corners[4];
                if (resampled && plane->DrawOtherImageRGB(image.image, target, corners))
                    std::copy(corners, corners + 4, picture.blend.corners);
            }
            (*blends)[p].push_back(std::move(picture));
        }
    }
    return blends;
}
