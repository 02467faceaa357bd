/*
 * Shows, in the window of one orthogonal MPR plane, the traces of the two other planes and turns
 * left-button drags into cross moves, plane shifts and plane rotations. Draw reads the other
 * planes' normals from the builder's engine under the builder's lock and projects the centre to
 * the screen. It also records three hit regions per line, and HitTest and OnMessage rely on those
 * regions from the last paint. On button down the engine parameters are saved. Each Drag measures
 * from that down point: it either rotates the saved state again or sends a new centre to the
 * window's MPR callback.
 */
#include "GXPluginMPRCross.h"

#include "CrossGeometry.h"

#include "GXDcmUtil.h"
#include "IPluginHost.h"
#include "core/image/ImagePlane.h"
#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"
#include "view3d/common/MPRPlaneColours.h"
#include "view3d/mpr/MPRBuilder.h"
#include "view3d/windows/GXImageWindowMPR.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const double pi = 3.14159265358979323846;

// The plane a line traces and the colour it is drawn in.
struct LineStyle
{
    int planeType;
    unsigned long colour;
};

// Lines A and B of the window of each plane type (1 axial, 2 sagittal, 3 coronal).
const LineStyle lineStyles[3][2] = {
    {{V3MPRCoronal, coronalPlaneColour}, {V3MPRSagittal, sagittalPlaneColour}},
    {{V3MPRAxial, axialPlaneColour}, {V3MPRCoronal, coronalPlaneColour}},
    {{V3MPRAxial, axialPlaneColour}, {V3MPRSagittal, sagittalPlaneColour}},
};

GXPointF Along(GXPointF from, float step, GXPointF direction)
{
    return GXPointF{from.x + step * direction.x, from.y + step * direction.y};
}

Gdiplus::PointF ToGdi(GXPointF point)
{
    return Gdiplus::PointF(point.x, point.y);
}

} // namespace

// The builder is taken from the host's user data slot 0. Only the three orthogonal types pass,
// which SetUpLines needs for its windowPlane - 1 index.
bool GXPluginMPRCross::Ready(GXImageObjectEx*& plane, MPRBuilder*& builder)
{
    if (!m_host || !m_enabled)
        return false;
    plane = dynamic_cast<GXImageObjectEx*>(m_host->GetDataObject());
    builder = static_cast<MPRBuilder*>(m_host->GetUserData(0));
    return plane && builder && plane->mprType >= V3MPRAxial && plane->mprType <= V3MPRCoronal;
}

void GXPluginMPRCross::SetUpLines(int windowPlane, MPRBuilder& builder)
{
    const LineStyle* styles = lineStyles[windowPlane - 1];
    Line* lines[2] = {&m_lineA, &m_lineB};
    // Held while the engine is read, the same lock Drag and OnMessage hold while they read or
    // write the engine.
    std::lock_guard<std::mutex> lock(builder.GetEngineLock());
    for (int i = 0; i < 2; ++i) {
        lines[i]->planeType = styles[i].planeType;
        lines[i]->colour = styles[i].colour;
        // A failed read zeroes the normal, which makes DrawLine's centre and behind points
        // coincide, so that line is not drawn.
        if (!builder.GetEngine().GetDirect(V3MPRType(styles[i].planeType), lines[i]->normal))
            std::fill(lines[i]->normal, lines[i]->normal + 3, 0.0);
    }
}

void GXPluginMPRCross::Draw(HDC dc, RECT rect)
{
    GXImageObjectEx* plane = nullptr;
    MPRBuilder* builder = nullptr;
    if (!Ready(plane, builder))
        return;
    // Runs on every paint, so the lines follow rotations made in the engine.
    SetUpLines(plane->mprType, *builder);
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    DrawLine(graphics, m_lineA, *plane, rect);
    DrawLine(graphics, m_lineB, *plane, rect);
}

void GXPluginMPRCross::DrawLine(Gdiplus::Graphics& graphics, Line& line, GXImageObjectEx& plane, RECT rect)
{
    // Regions are emptied first, so an early return leaves no hit areas from the previous paint.
    line.centre.MakeEmpty();
    line.shift.MakeEmpty();
    line.rotate.MakeEmpty();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // r sizes the centre square and the arrow, e.g. a 700 x 560 pane gives r = 40.
    const int r = std::min(width, height) / 14;

    // The centre and a point 100 mm against the other plane's normal, on screen.
    const GXPoint3F centre{float(plane.centre[0]), float(plane.centre[1]), float(plane.centre[2])};
    const GXPoint3F behind{float(centre.x - 100.0 * line.normal[0]), float(centre.y - 100.0 * line.normal[1]),
                           float(centre.z - 100.0 * line.normal[2])};
    GXPointF image0, image1, s0, s1;
    if (!plane.PatientToImageCoords(centre, image0) || !plane.PatientToImageCoords(behind, image1) ||
        !m_host->ImageToScreenCoords(image0, s0) || !m_host->ImageToScreenCoords(image1, s1))
        return;
    // Kept even when the line is not drawn; a button down copies it as the centre of the drag.
    m_centreOnScreen = POINT{int(s0.x), int(s0.y)};
    const float length = std::hypot(s0.x - s1.x, s0.y - s1.y);
    // Zero when the normal projects to a single screen point, as a zeroed normal does.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    // u is the screen direction of the other plane's normal, pointing from the behind point toward
    // the centre.
    const GXPointF u{(s0.x - s1.x) / length, (s0.y - s1.y) / length};
    const float c = std::cos(float(pi / 2)), s = std::sin(float(pi / 2));
    // Turns u by 90 degrees, which gives (-u.y, u.x), because the plane's trace runs across its
    // normal.
    line.direction = GXPointF{c * u.x - s * u.y, c * u.y + s * u.x};
    line.centre.AddRect(int(s0.x - r), int(s0.y - r), 2 * r, 2 * r);

    Gdiplus::Pen pen(Gdiplus::Color(Gdiplus::ARGB(line.colour)), 1.0f);
    const GXPointF across{-u.y, u.x};
    // Arrowhead sides of length r / 3, each 30 degrees off the shaft.
    const float arrowBack = float(std::cos(pi / 6) * r / 3.0), arrowSide = float(std::sin(pi / 6) * r / 3.0);
    // One half-line on each side of the centre, each clipped to the pane.
    for (const float sign : {1.0f, -1.0f}) {
        const GXPointF away{sign * line.direction.x, sign * line.direction.y};
        const std::vector<GXPointF> clipped =
            ClipRayToRect(s0, away, float(rect.left), float(rect.top), float(width), float(height));
        if (clipped.empty())
            continue;
        // The line starts r from the centre, at the edge of the centre square along its axis.
        const GXPointF start = Along(s0, float(r), away);
        const GXPointF end = clipped.back();
        const GXPointF middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
        // The line, then an arrow of length r that ends at its middle and points along the
        // other plane's normal.
        graphics.DrawLine(&pen, ToGdi(start), ToGdi(end));
        graphics.DrawLine(&pen, ToGdi(Along(middle, -float(r), u)), ToGdi(middle));
        const GXPointF back = Along(middle, -arrowBack, u);
        graphics.DrawLine(&pen, ToGdi(middle), ToGdi(Along(back, arrowSide, across)));
        graphics.DrawLine(&pen, ToGdi(middle), ToGdi(Along(back, -arrowSide, across)));
        POINT band[5];
        // The inner half, from the square to the arrow, shifts; the outer half, from the arrow to
        // the pane edge, rotates.
        if (SegmentBand(start, middle, band))
            line.shift.AddPolygon(band, 5);
        if (SegmentBand(middle, end, band))
            line.rotate.AddPolygon(band, 5);
    }
}

bool GXPluginMPRCross::HitTest(int x, int y)
{
    int kind = HoverNone;
    const Line* hit = nullptr;
    for (const Line* line : {&m_lineA, &m_lineB}) {
        kind = line->centre.Contains(x, y)   ? HoverCentre
               : line->shift.Contains(x, y)  ? HoverShift
               : line->rotate.Contains(x, y) ? HoverRotate
                                             : HoverNone;
        if (kind != HoverNone) {
            hit = line;
            break;
        }
    }
    // Only a shift hover keeps the line's normal and screen direction, which Drag and the cursor
    // choice use.
    for (int a = 0; a < 3; ++a)
        m_hoveredNormal[a] = kind == HoverShift ? float(hit->normal[a]) : 0.0f;
    m_hoveredDirection[0] = kind == HoverShift ? hit->direction.x : 0.0f;
    m_hoveredDirection[1] = kind == HoverShift ? hit->direction.y : 0.0f;
    // Repaints only when the hovered kind changes, not on every move.
    const bool changed = kind != m_hoveredKind;
    m_hoveredKind = kind;
    if (changed && m_host)
        m_host->UpdateScreen();
    return kind != HoverNone;
}

bool GXPluginMPRCross::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    GXImageObjectEx* plane = nullptr;
    MPRBuilder* builder = nullptr;
    if (!Ready(plane, builder))
        return false;
    // Cast through short so that positions left of or above the window stay negative.
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (!HitTest(x, y))
            return false;
        // The centre and the engine state at the press are the fixed base for the whole drag.
        m_centreAtDown = m_centreOnScreen;
        m_dragging = true;
        m_downPoint = m_lastPoint = POINT{x, y};
        std::lock_guard<std::mutex> lock(builder->GetEngineLock());
        builder->GetEngine().GetParams(m_savedParams);
        return true;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            Drag(x, y, *plane, *builder);
            m_lastPoint = POINT{x, y};
            return true;
        }
        // Without a button down, a move only updates the hover.
        return wParam == 0 && HitTest(x, y);
    case WM_LBUTTONUP:
        if (!m_dragging)
            return false;
        // The release carries its own position, which the last move need not have reached:
        // the drag ends there.
        if (x != m_lastPoint.x || y != m_lastPoint.y)
            Drag(x, y, *plane, *builder);
        m_dragging = false;
        // Cleared so the next hover sets the kind again.
        m_hoveredKind = HoverNone;
        return true;
    case WM_SETCURSOR:
        return SetCursorByKind();
    default:
        return false;
    }
}

bool GXPluginMPRCross::WindowToPatient(GXPointF window, GXImageObjectEx& plane, GXPoint3F& patient)
{
    GXPointF image;
    GXDcmImageProject geometry;
    // Window to image through the host, then image to patient through the plane's geometry; fails
    // if any step fails.
    return m_host->ScreenToImageCoords(window, image) && ImagePlaneOf(&plane, geometry) &&
           GXDcmUtil::ImageToPatientCoords(geometry, image, patient);
}

void GXPluginMPRCross::Drag(int x, int y, GXImageObjectEx& plane, MPRBuilder& builder)
{
    GXImageWindowMPR* window = GXImageWindowMPR::FromHost(m_host);
    IGXMPRImageWindowCallback* callback = window ? window->GetMPRCallback() : nullptr;
    if (m_hoveredKind == HoverRotate) {
        // Vectors from the centre at the press to the press point and to the current point.
        const float ax = float(m_downPoint.x - m_centreAtDown.x),
                    ay = float(m_downPoint.y - m_centreAtDown.y);
        const float bx = float(x - m_centreAtDown.x), by = float(y - m_centreAtDown.y);
        const bool degenerate = std::hypot(ax, ay) < 1e-6f || std::hypot(bx, by) < 1e-6f;
        // The signed angle between them, atan2(cross, dot). Example: (10,0) then (0,10) gives
        // cross 100 and dot 0, so pi / 2.
        const float angle = degenerate ? 0.0f : std::atan2(ax * by - ay * bx, ax * bx + ay * by);
        if (!callback)
            return;
        bool turned = false;
        {
            // The whole angle since the button went down, applied to the planes of then.
            std::lock_guard<std::mutex> lock(builder.GetEngineLock());
            // Restoring the saved state first keeps the angles from adding up across moves.
            builder.GetEngine().SetParams(m_savedParams);
            turned = builder.GetEngine().Rotate(V3MPRType(plane.mprType), angle);
        }
        // Update runs after the lock is released.
        if (turned)
            builder.Update();
        return;
    }
    if (m_hoveredKind != HoverCentre && m_hoveredKind != HoverShift)
        return;
    // Moves the centre by the pointer's offset since the press, so grabbing off-centre does not
    // make it jump.
    const POINT target{m_centreAtDown.x + x - m_downPoint.x, m_centreAtDown.y + y - m_downPoint.y};
    GXPoint3F patient;
    if ((target.x == m_centreAtDown.x && target.y == m_centreAtDown.y) ||
        !WindowToPatient(GXPointF{float(target.x), float(target.y)}, plane, patient) || !callback)
        return;
    if (m_hoveredKind == HoverShift) {
        // Only along the normal of the hovered line's plane.
        const double* c = m_savedParams.center;
        const double p[3] = {patient.x, patient.y, patient.z};
        double along = 0.0;
        for (int a = 0; a < 3; ++a)
            along += (p[a] - c[a]) * double(m_hoveredNormal[a]);
        patient =
            GXPoint3F{float(c[0] + along * m_hoveredNormal[0]), float(c[1] + along * m_hoveredNormal[1]),
                      float(c[2] + along * m_hoveredNormal[2])};
    }
    callback->OnMoveCross(window, patient);
}

bool GXPluginMPRCross::SetCursorByKind()
{
    HCURSOR cursor = nullptr;
    switch (m_hoveredKind) {
    case HoverCentre:
        cursor = LoadCursor(nullptr, IDC_SIZEALL);
        break;
    case HoverRotate:
        cursor = LoadImagoraCursor(IDC_IMAGORA_ROTATE);
        break;
    case HoverShift: {
        const double dx = m_hoveredDirection[0], dy = m_hoveredDirection[1];
        const double length = std::hypot(dx, dy);
        // With no direction, no cursor is set and false is returned.
        if (!(length > 0.0))
            return false;
        // The line's angle in degrees folded into 0 to 180. The cursor is chosen for the shift,
        // which runs across the line: direction (1,0) gives 0 and a north-south cursor, and (0,1)
        // gives 90 and an east-west cursor.
        const double turn = std::acos(std::clamp(dx / length, -1.0, 1.0));
        const double degrees = std::fmod((dy >= 0 ? turn : 2 * pi - turn) * 180.0 / pi, 180.0);
        const LPCTSTR shape = degrees < 20    ? IDC_SIZENS
                              : degrees < 70  ? IDC_SIZENESW
                              : degrees < 110 ? IDC_SIZEWE
                              : degrees < 160 ? IDC_SIZENWSE
                                              : IDC_SIZENS;
        cursor = LoadCursor(nullptr, shape);
        break;
    }
    default:
        return false;
    }
    SetCursor(cursor);
    return true;
}
