/*
 * Keeps overlay planes for copies of one manager that share a single Planes record. Each copy
 * raises the record's handle count, and the last to be destroyed or reassigned frees the planes
 * and the record. A plane's pixel buffer is freed with the plane only when ownsData is set.
 */
#include "GXOverlayMgr.h"

#include <cstdlib>
#include <vector>

namespace {

// Expects a plane made with new; a buffer marked as not owned stays with whoever supplied it.
void ReleasePlane(GXOverlay* plane)
{
    if (plane->data && plane->ownsData)
        std::free(plane->data);
    delete plane;
}

} // namespace

// The planes that the copies of one manager share, with the number of copies.
struct GXOverlayMgr::Planes
{
    std::vector<GXOverlay*> list;
    int handles = 1;

    void Clear()
    {
        for (GXOverlay* plane : list)
            ReleasePlane(plane);
        list.clear();
    }

    // One copy lets go; the last one frees the planes.
    void Release()
    {
        // Only the last handle reaches the lines below.
        if (--handles > 0)
            return;
        Clear();
        delete this;
    }
};

GXOverlayMgr::GXOverlayMgr() : m_planes(new Planes) {}

GXOverlayMgr::GXOverlayMgr(const GXOverlayMgr& other) : IGXOverlayMgr(), m_planes(other.m_planes)
{
    ++m_planes->handles;
}

GXOverlayMgr& GXOverlayMgr::operator=(const GXOverlayMgr& other)
{
    // Also covers self-assignment: a manager that already shares the other's record keeps its
    // count unchanged.
    if (m_planes != other.m_planes) {
        Planes* previous = m_planes;
        m_planes = other.m_planes;
        // Counted before the old record is released, so a handle is never left pointing at a freed
        // record.
        ++m_planes->handles;
        previous->Release();
    }
    return *this;
}

GXOverlayMgr::~GXOverlayMgr()
{
    m_planes->Release();
}

GXOverlay* GXOverlayMgr::AddOverlay()
{
    m_planes->list.push_back(new GXOverlay);
    return m_planes->list.back();
}

GXOverlay* GXOverlayMgr::GetOverlayAt(int index)
{
    return index >= 0 && index < GetCount() ? m_planes->list[size_t(index)] : nullptr;
}

GXOverlay* GXOverlayMgr::GetOverlayByTitle(char* title)
{
    if (!title)
        return nullptr;
    // The first match in list order wins when titles repeat.
    for (GXOverlay* plane : m_planes->list)
        if (plane->title == title)
            return plane;
    return nullptr;
}

void GXOverlayMgr::DeleteAt(int index)
{
    GXOverlay* plane = GetOverlayAt(index);
    if (!plane)
        return;
    // Erasing by index is valid here because GetOverlayAt has already checked the range.
    m_planes->list.erase(m_planes->list.begin() + index);
    ReleasePlane(plane);
}

void GXOverlayMgr::ClearAll()
{
    m_planes->Clear();
}

int GXOverlayMgr::GetCount()
{
    return int(m_planes->list.size());
}
