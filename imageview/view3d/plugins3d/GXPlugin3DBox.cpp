/*
 * Lays out the engine's visible box as a projected wireframe on each paint and lets the pointer
 * crop it one face at a time. DrawBefore calls Layout, which reads the visible and bounding boxes
 * under the engine lock, projects the eight corners into the window and builds face polygons and
 * edge bands. Hidden edges are drawn then, and visible edges plus the hovered face's outline are
 * drawn in Draw, after the image. OnMessage hit-tests those regions to set m_hover, edge bands
 * first and then front faces. While a face is held, DragStep turns pointer motion into a new
 * minimum or maximum on that face's axis, writes it to the engine and asks for a render.
 */
#include "GXPlugin3DBox.h"

#include "ViewProjection.h"
#include "view3d/vr/VRBuilder.h"

#include "IGXImageObject.h"
#include "IPluginHost.h"

#include <gdiplus.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Indices into the visible box (xmin, xmax, ymin, ymax, zmin, zmax) of each corner's x, y, z.
const int cornerBox[8][3] = {{0, 2, 5}, {0, 3, 5}, {1, 3, 5}, {1, 2, 5},
                             {0, 2, 4}, {0, 3, 4}, {1, 3, 4}, {1, 2, 4}};

// One side of the box. id is the hover value it takes, which is its array index plus 2 (so 2 to
// 7). normal is its outward direction in patient space, tested against the view direction to
// decide whether the face is towards the viewer.
struct FaceShape
{
    int id;
    double normal[3];
    int corners[4]; // outline order
    int axis;       // 0 x, 1 y, 2 z: the axis the face moves along
    int opposite;   // index of the face across the box
};

// Corners 0 to 3 lie at zmax and 4 to 7 at zmin. Each face lists the four corners that share its
// fixed coordinate: id 2 takes corners 0, 1, 5 and 4, all at xmin, and its opposite is entry 1,
// the xmax face.
const FaceShape faceShapes[6] = {
    {2, {-1, 0, 0}, {0, 1, 5, 4}, 0, 1}, {3, {1, 0, 0}, {3, 2, 6, 7}, 0, 0},
    {4, {0, -1, 0}, {0, 3, 7, 4}, 1, 3}, {5, {0, 1, 0}, {1, 2, 6, 5}, 1, 2},
    {6, {0, 0, 1}, {0, 1, 2, 3}, 2, 5},  {7, {0, 0, -1}, {4, 5, 6, 7}, 2, 4},
};

// The twelve edges as pairs of corners: four along z, four on the zmax face and four on the zmin
// face.
const int edgeCorners[12][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {1, 0}, {2, 3},
                                {6, 7}, {5, 4}, {0, 3}, {1, 2}, {5, 6}, {4, 7}};

// Half the width, in window pixels, of the band around each edge that catches the pointer.
const double edgeHalfWidth = 5.0;
const Gdiplus::ARGB hiddenEdgeColour = 0x7760C8A9;
const Gdiplus::ARGB edgeColour = 0xFF60C8A9;
const Gdiplus::ARGB hoverColour = 0xFFDBB70F;

// Window coordinates outside any screen (a degenerate view) stay finite and in range.
LONG Truncated(double v)
{
    // Clamps to plus or minus 1e6 and turns NaN or infinity into 0, so the conversion to LONG
    // stays in range.
    return std::isfinite(v) ? LONG(std::clamp(v, -1e6, 1e6)) : 0;
}

POINT Truncated(double x, double y)
{
    return POINT{Truncated(x), Truncated(y)};
}

bool IsMinimumFace(int id)
{
    // The xmin, ymin and zmin faces set a minimum of the box; the others set a maximum, which
    // flips the sign of the move in DragStep.
    return id == 2 || id == 4 || id == 7;
}

} // namespace

VRBuilder* GXPlugin3DBox::Builder() const
{
    // The builder is the host's user data 0; without a host there is none.
    return m_host ? static_cast<VRBuilder*>(m_host->GetUserData(0)) : nullptr;
}

bool GXPlugin3DBox::TakesInput() const
{
    VRBuilder* builder = Builder();
    // In endoscopy the plug-in takes no input, and Draw shows nothing.
    return m_enabled && builder && builder->GetRenderType() != V3RenderEndoscopy;
}

bool GXPlugin3DBox::Layout()
{
    ViewProjection view;
    if (!view.Take(m_host->GetDataObject()))
        return false;
    // The builder is not null here, because DrawBefore checks it before calling Layout.
    VRBuilder* builder = Builder();
    {
        // Both boxes are read under one hold of the engine lock, so they come from the same engine
        // state.
        std::lock_guard<std::mutex> lock(builder->GetEngineLock());
        float visibleMin[3], visibleMax[3], boundMin[3], boundMax[3];
        if (!builder->GetEngine().GetVisibleBox(visibleMin, visibleMax) ||
            !builder->GetEngine().GetBoundingBox(boundMin, boundMax))
            return false;
        // Interleaves min and max per axis into the layout xmin, xmax, ymin, ymax, zmin, zmax that
        // cornerBox indexes.
        for (int a = 0; a < 3; ++a) {
            m_visibleBox[2 * a] = visibleMin[a];
            m_visibleBox[2 * a + 1] = visibleMax[a];
            m_boundingBox[2 * a] = boundMin[a];
            m_boundingBox[2 * a + 1] = boundMax[a];
        }
    }
    for (int c = 0; c < 8; ++c) {
        Corner& corner = m_corners[c];
        for (int a = 0; a < 3; ++a)
            corner.patient[a] = m_visibleBox[cornerBox[c][a]];
        // One corner that does not project fails the whole layout, which leaves m_laidOut false
        // for this paint.
        if (!view.ToWindow(m_host, corner.patient, corner.window))
            return false;
        // Reset here and set below when any face through the corner is towards the viewer.
        corner.front = false;
    }
    double n[3];
    view.ViewDirection(n);
    for (int f = 0; f < 6; ++f) {
        const FaceShape& shape = faceShapes[f];
        Face& face = m_faces[f];
        // The centre is the mean of the four projected corners. DragStep uses the line between
        // opposite centres as the on-screen direction of the face's axis.
        face.centre[0] = face.centre[1] = 0.0;
        for (int c : shape.corners) {
            face.centre[0] += m_corners[c].window[0] / 4.0;
            face.centre[1] += m_corners[c].window[1] / 4.0;
        }
        // A face is towards the viewer when its outward normal points against the view direction,
        // giving a negative dot product.
        face.front = n[0] * shape.normal[0] + n[1] * shape.normal[1] + n[2] * shape.normal[2] < 0.0;
        POINT polygon[4];
        for (int k = 0; k < 4; ++k) {
            Corner& corner = m_corners[shape.corners[k]];
            corner.front = corner.front || face.front;
            polygon[k] = Truncated(corner.window[0], corner.window[1]);
        }
        // Emptied first so the region holds only this layout's polygon.
        face.region.MakeEmpty();
        face.region.AddPolygon(polygon, 4);
    }
    for (int e = 0; e < 12; ++e) {
        const Corner& a = m_corners[edgeCorners[e][0]];
        const Corner& b = m_corners[edgeCorners[e][1]];
        Edge& edge = m_edges[e];
        // An edge is drawn solid and hit-tested only when both its corners touch a front face;
        // otherwise DrawBefore draws it faint.
        edge.visible = a.front && b.front;
        const double dx = b.window[0] - a.window[0], dy = b.window[1] - a.window[1];
        const double length = std::sqrt(dx * dx + dy * dy);
        // (hx, hy) is the edge's unit normal times 5 px. For an edge from (0,0) to (10,0): dx is
        // 10, dy is 0 and length is 10, so hx is 0 and hy is 5, and the band runs (0,5), (10,5),
        // (10,-5), (0,-5). A zero-length edge gets a band with no area.
        const double hx = length > 0.0 ? -edgeHalfWidth * dy / length : 0.0;
        const double hy = length > 0.0 ? edgeHalfWidth * dx / length : 0.0;
        const POINT band[4] = {
            Truncated(a.window[0] + hx, a.window[1] + hy), Truncated(b.window[0] + hx, b.window[1] + hy),
            Truncated(b.window[0] - hx, b.window[1] - hy), Truncated(a.window[0] - hx, a.window[1] - hy)};
        edge.region.MakeEmpty();
        edge.region.AddPolygon(band, 4);
    }
    return true;
}

void GXPlugin3DBox::DrawBefore(HDC dc, RECT)
{
    // Layout runs on every paint so the wireframe follows view and crop changes. m_laidOut records
    // whether this pass succeeded, and HitTest and Draw rely on it.
    m_laidOut = m_host && m_enabled && m_host->GetDataObject() && Builder() && Layout();
    if (!m_laidOut)
        return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Hidden edges go under the image, so opaque parts of the rendering cover them.
    Gdiplus::Pen pen(Gdiplus::Color(hiddenEdgeColour), 1.0f);
    for (int e = 0; e < 12; ++e) {
        if (!m_edges[e].visible)
            DrawEdge(graphics, pen, e);
    }
}

void GXPlugin3DBox::Draw(HDC dc, RECT)
{
    // Runs after the image and uses the layout DrawBefore made in the same pass.
    if (!m_laidOut || !TakesInput() || !m_host->GetDataObject())
        return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(Gdiplus::Color(edgeColour), 1.0f);
    for (int e = 0; e < 12; ++e) {
        if (m_edges[e].visible)
            DrawEdge(graphics, pen, e);
    }
    // Hover values 0 and 1 (nothing, edge) have no face to outline; values 2 to 7 map to
    // faceShapes entries 0 to 5.
    if (m_hover < 2)
        return;
    Gdiplus::PointF outline[4];
    const FaceShape& shape = faceShapes[m_hover - 2];
    for (int k = 0; k < 4; ++k) {
        const Corner& corner = m_corners[shape.corners[k]];
        outline[k] = Gdiplus::PointF(Gdiplus::REAL(corner.window[0]), Gdiplus::REAL(corner.window[1]));
    }
    Gdiplus::Pen hoverPen(Gdiplus::Color(hoverColour), 2.0f);
    graphics.DrawPolygon(&hoverPen, outline, 4);
}

void GXPlugin3DBox::DrawEdge(Gdiplus::Graphics& graphics, Gdiplus::Pen& pen, int edge) const
{
    const Corner& a = m_corners[edgeCorners[edge][0]];
    const Corner& b = m_corners[edgeCorners[edge][1]];
    graphics.DrawLine(&pen, Gdiplus::REAL(a.window[0]), Gdiplus::REAL(a.window[1]),
                      Gdiplus::REAL(b.window[0]), Gdiplus::REAL(b.window[1]));
}

bool GXPlugin3DBox::HitTest(int x, int y)
{
    // Reset first, so a miss leaves HoverNothing.
    m_hover = HoverNothing;
    if (!m_laidOut)
        return false;
    // Edges are tested before faces because each edge band overlaps the faces beside it. Only
    // visible edges and front faces count.
    for (const Edge& edge : m_edges) {
        if (edge.visible && edge.region.Contains(x, y)) {
            m_hover = HoverEdge;
            return true;
        }
    }
    for (int f = 0; f < 6; ++f) {
        if (m_faces[f].front && m_faces[f].region.Contains(x, y)) {
            m_hover = faceShapes[f].id;
            return true;
        }
    }
    return false;
}

bool GXPlugin3DBox::SetHoverCursor() const
{
    if (m_hover == HoverNothing)
        return false;
    // A hand cursor over an edge, the four-way arrow over a face.
    SetCursor(LoadCursor(nullptr, m_hover == HoverEdge ? IDC_HAND : IDC_SIZEALL));
    return true;
}

bool GXPlugin3DBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!TakesInput())
        return false;
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        // A press starts a drag only on a hit; otherwise it is declined so other plug-ins get it.
        if (!HitTest(x, y))
            return false;
        m_last = POINT{x, y};
        m_dragging = true;
        return true;
    case WM_LBUTTONUP:
        if (!m_dragging)
            return false;
        // The release carries its own position, which the last move need not have reached:
        // the drag ends there.
        if (x != m_last.x || y != m_last.y)
            DragStep(x, y);
        m_dragging = false;
        return true;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            DragStep(x, y);
        } else if (wParam == 0) {
            const int before = m_hover;
            HitTest(x, y);
            if (m_hover != before)
                m_host->UpdateScreen();
        }
        // The move is claimed only while something is hovered, since the return value is whether a
        // cursor was set.
        return SetHoverCursor();
    case WM_SETCURSOR:
        return SetHoverCursor();
    default:
        return false;
    }
}

void GXPlugin3DBox::DragStep(int x, int y)
{
    // The last point advances even when the step is dropped below, so rejected motion is never
    // applied later.
    const double moveX = x - m_last.x, moveY = y - m_last.y;
    m_last = POINT{x, y};
    // Dragging an edge moves nothing.
    if (m_hover < 2)
        return;
    const int f = m_hover - 2;
    const FaceShape& shape = faceShapes[f];
    const Face& grabbed = m_faces[f];
    const Face& opposite = m_faces[shape.opposite];
    const double dx = opposite.centre[0] - grabbed.centre[0];
    const double dy = opposite.centre[1] - grabbed.centre[1];
    const double depth = dx * dx + dy * dy;
    if (!(depth > 0.0))
        return; // the axis points at the viewer: no on-screen direction to follow
    // The share of the box's on-screen depth that the pointer moved towards the opposite face.
    const double t = (moveX * dx + moveY * dy) / depth;
    const int axis = shape.axis;
    const float low = m_visibleBox[2 * axis], high = m_visibleBox[2 * axis + 1];
    float box[6];
    std::copy(m_visibleBox, m_visibleBox + 6, box);
    // Example: the grabbed centre is at (100,100) and the opposite one at (200,100), so depth is
    // 10000, and a 20 px move right gives t = 0.2. With low at 0 and high at 100 mm, a minimum
    // face moves to 20 and a maximum face to 80, so moving towards the opposite face shrinks the
    // box either way.
    if (IsMinimumFace(shape.id)) {
        const float value = float(low + t * (high - low));
        // A shrink is accepted only while more than MinThickness remains: with low 0 and high 100,
        // a minimum face moved to 85 leaves 15 and is refused. A growth is accepted only while the
        // value stays strictly inside the bounding box, and an unchanged value is refused.
        if (!((value > low && high - value > MinThickness) ||
              (value < low && value > m_boundingBox[2 * axis])))
            return;
        box[2 * axis] = value;
    } else {
        const float value = float(high - t * (high - low));
        if (!((value < high && value - low > MinThickness) ||
              (value > high && value < m_boundingBox[2 * axis + 1])))
            return;
        box[2 * axis + 1] = value;
    }
    // Keeps an inverted or empty box from reaching the engine.
    if (!(box[0] < box[1] && box[2] < box[3] && box[4] < box[5]))
        return;
    VRBuilder* builder = Builder();
    {
        const float min[3] = {box[0], box[2], box[4]};
        const float max[3] = {box[1], box[3], box[5]};
        std::lock_guard<std::mutex> lock(builder->GetEngineLock());
        // The local box is updated only when the engine accepts the new one.
        if (!builder->GetEngine().SetVisibleBox(min, max))
            return;
    }
    std::copy(box, box + 6, m_visibleBox);
    // The engine lock is already released when Render is called.
    builder->Render();
}
