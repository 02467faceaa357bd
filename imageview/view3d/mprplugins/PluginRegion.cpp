/*
 * Holds one GDI region that starts empty and grows by union with rectangles and polygons.
 * MakeEmpty clears it for the next paint's shapes.
 */
#include "PluginRegion.h"

PluginRegion::PluginRegion() : m_region(CreateRectRgn(0, 0, 0, 0)) {}

PluginRegion::~PluginRegion()
{
    if (m_region)
        DeleteObject(m_region);
}

void PluginRegion::MakeEmpty()
{
    if (m_region)
        SetRectRgn(m_region, 0, 0, 0, 0);
}

void PluginRegion::Add(HRGN part)
{
    if (!part)
        return;
    if (m_region)
        CombineRgn(m_region, m_region, part, RGN_OR);
    // Freed even when the union was skipped, so a part passed in never outlives this call.
    DeleteObject(part);
}

void PluginRegion::AddRect(int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        Add(CreateRectRgn(x, y, x + width, y + height));
}

void PluginRegion::AddPolygon(const POINT* points, int count)
{
    if (points && count >= 3)
        Add(CreatePolygonRgn(points, count, ALTERNATE));
}

bool PluginRegion::Contains(int x, int y) const
{
    return m_region && PtInRegion(m_region, x, y);
}
