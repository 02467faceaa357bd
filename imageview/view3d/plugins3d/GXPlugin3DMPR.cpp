/*
 * Paints each MPR plane's image onto the far wall of the volume's bounding box, before the volume
 * rendering and only in volume render mode. For each entry of mprPlaneColours it takes the plane's
 * corner positions from the MPR builder and replaces their coordinate along the plane's normal
 * axis with the far wall's. It then projects the result through ViewProjection and draws the
 * plane's bitmap warped into that parallelogram at 80 % alpha, and outlines the whole wall in
 * grey. A plane whose image, corners, bitmap or projection is missing is skipped without affecting
 * the others.
 */
#include "view3d/plugins3d/GXPlugin3DMPR.h"

#include "IPluginHost.h"
#include "view3d/common/MPRPlaneColours.h"
#include "view3d/mpr/MPRBuilder.h"
#include "view3d/plugins3d/ViewProjection.h"
#include "view3d/vr/VRBuilder.h"

#include <gdiplus.h>

namespace {

// The patient axis along a plane type's normal: axial z, sagittal x, coronal y.
int NormalAxis(int type)
{
    // Type 1 gives 2 (z), type 2 gives 0 (x), and any other type gives 1 (y).
    return type == 1 ? 2 : type == 2 ? 0 : 1;
}

// Window points of patient points; false when one does not map.
template <int Count>
bool Project(const ViewProjection& view, IPluginHost* host, const double (&patient)[Count][3],
             Gdiplus::PointF (&window)[Count])
{
    // All or nothing: the first point that does not map fails the whole set.
    for (int i = 0; i < Count; ++i) {
        double point[2];
        if (!view.ToWindow(host, patient[i], point))
            return false;
        window[i] = Gdiplus::PointF(Gdiplus::REAL(point[0]), Gdiplus::REAL(point[1]));
    }
    return true;
}

} // namespace

void GXPlugin3DMPR::DrawBefore(HDC dc, RECT)
{
    if (!m_enabled || !m_host)
        return;
    IGXImageObject* image = m_host->GetDataObject();
    auto* vr = static_cast<VRBuilder*>(m_host->GetUserData(0));
    auto* mpr = static_cast<MPRBuilder*>(m_host->GetUserData(1));
    ViewProjection view;
    if (!image || !vr || vr->GetRenderType() != V3RenderVolume || !mpr || !view.Take(image))
        return;
    float boxMin[3], boxMax[3];
    {
        // The bounding box is read under the engine lock.
        std::lock_guard<std::mutex> lock(vr->GetEngineLock());
        if (!vr->GetEngine().GetBoundingBox(boxMin, boxMax))
            return;
    }
    double n[3];
    view.ViewDirection(n);

    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF7F7F7F), 1.0f);
    // Scales alpha by 0.8 and leaves the colour channels unchanged.
    Gdiplus::ColorMatrix translucent = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.8f, 0}, {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&translucent);

    for (const MPRPlaneColour& plane : mprPlaneColours) {
        GXImageObjectEx* planeImage = mpr->GetPlane(plane.type);
        double corners[4][3]; // top-left, top-right, bottom-left, bottom-right
        if (!planeImage ||
            !planeImage->GetImageCornerPosition(corners[0], corners[1], corners[2], corners[3]))
            continue;
        // The wall on the far side of the box, and the plane moved onto it.
        const int axis = NormalAxis(plane.type);
        // Chosen by the sign of the view direction along the axis: a positive sign takes the
        // maximum wall, otherwise the minimum.
        const double wall = n[axis] > 0 ? boxMax[axis] : boxMin[axis];
        for (double(&corner)[3] : corners)
            corner[axis] = wall;
        // u and v are the other two axes in cyclic order; for axis 2 they are 0 and 1. The wall
        // corners then run (umin, vmin), (umax, vmin), (umax, vmax), (umin, vmax), around the
        // rectangle.
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        double wallCorners[4][3];
        const float* uSide[4] = {boxMin, boxMax, boxMax, boxMin};
        const float* vSide[4] = {boxMin, boxMin, boxMax, boxMax};
        for (int i = 0; i < 4; ++i) {
            wallCorners[i][axis] = wall;
            wallCorners[i][u] = uSide[i][u];
            wallCorners[i][v] = vSide[i][v];
        }
        Gdiplus::PointF picture[4], outline[4];
        Gdiplus::Bitmap* bitmap = planeImage->GetOriginBitmapData();
        if (!bitmap || !Project(view, m_host, corners, picture) ||
            !Project(view, m_host, wallCorners, outline))
            continue;
        // The bitmap fills the parallelogram of the top-left, top-right and bottom-left corners.
        graphics.DrawImage(bitmap, picture, 3, 0.0f, 0.0f, Gdiplus::REAL(bitmap->GetWidth()),
                           Gdiplus::REAL(bitmap->GetHeight()), Gdiplus::UnitPixel, &attributes);
        // The last line closes each wall outline from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            graphics.DrawLine(&pen, outline[i], outline[(i + 1) % 4]);
    }
}
