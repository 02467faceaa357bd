/*
 * Outlines, in each plane's colour, the MPR planes that the VR builder blends into the volume.
 * Each outline is split so that the two edges meeting at its nearest corner are drawn over the
 * rendering and the other two under it. DrawBefore rebuilds the outlines from the plane corners on
 * every paint and draws the far edges. Draw then draws the near edges from the same outlines, so
 * it depends on DrawBefore having run first in that pass.
 */
#include "view3d/plugins3d/GXPlugin3DMPRPlane.h"

#include "IPluginHost.h"
#include "view3d/common/MPRPlaneColours.h"
#include "view3d/mpr/MPRBuilder.h"
#include "view3d/plugins3d/ViewProjection.h"
#include "view3d/vr/VRBuilder.h"

#include <gdiplus.h>

int GXPlugin3DMPRPlane::Outline::NearestCorner() const
{
    int nearest = 0;
    // Returns the corner with the smallest depth, keeping the first one on a tie.
    for (int k = 1; k < 4; ++k)
        if (depths[k] < depths[nearest])
            nearest = k;
    return nearest;
}

void GXPlugin3DMPRPlane::BuildOutlines()
{
    m_outlines.clear();
    if (!m_host || !m_enabled)
        return;
    IGXImageObject* image = m_host->GetDataObject();
    auto* vr = static_cast<VRBuilder*>(m_host->GetUserData(0));
    auto* mpr = static_cast<MPRBuilder*>(m_host->GetUserData(1));
    ViewProjection view;
    if (!image || !vr || vr->GetBlendPlaneCount() < 1 || !mpr || !view.Take(image))
        return;
    for (const MPRPlaneColour& plane : mprPlaneColours) {
        GXImageObjectEx* planeImage = mpr->GetPlane(plane.type);
        double corners[4][3];
        // P0 to P3 run around the image: top-left, top-right, bottom-right, bottom-left.
        if (!planeImage || !vr->IsBlendPlane(planeImage) ||
            !planeImage->GetImageCornerPosition(corners[0], corners[1], corners[3], corners[2]))
            continue;
        Outline outline;
        outline.colour = plane.argb;
        int projected = 0;
        for (; projected < 4; ++projected) {
            double window[2];
            if (!view.ToWindow(m_host, corners[projected], window))
                break;
            // Window points are truncated to LONG, and a plane is kept only if all four of its
            // corners map.
            outline.corners[projected] = POINT{LONG(window[0]), LONG(window[1])};
            outline.depths[projected] = view.DepthOf(corners[projected]);
        }
        if (projected == 4)
            m_outlines.push_back(outline);
    }
}

void GXPlugin3DMPRPlane::DrawEdges(HDC dc, bool nearEdges) const
{
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(Gdiplus::Color(0), 2.0f);
    for (const Outline& outline : m_outlines) {
        pen.SetColor(Gdiplus::Color(Gdiplus::ARGB(outline.colour)));
        const int nearest = outline.NearestCorner();
        for (int edge = 0; edge < 4; ++edge) {
            // Edge i touches corners i and i + 1.
            const bool touchesNearest = edge == nearest || (edge + 1) % 4 == nearest;
            if (touchesNearest != nearEdges)
                continue;
            const POINT& a = outline.corners[edge];
            const POINT& b = outline.corners[(edge + 1) % 4];
            graphics.DrawLine(&pen, int(a.x), int(a.y), int(b.x), int(b.y));
        }
    }
}

void GXPlugin3DMPRPlane::DrawBefore(HDC dc, RECT)
{
    BuildOutlines();
    if (!m_outlines.empty())
        DrawEdges(dc, false);
}

void GXPlugin3DMPRPlane::Draw(HDC dc, RECT)
{
    if (!m_outlines.empty())
        DrawEdges(dc, true);
}
