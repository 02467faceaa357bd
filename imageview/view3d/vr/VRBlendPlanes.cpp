#include "VRBuilder.h"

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
