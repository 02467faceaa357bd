/*
 * Measures the angle at the vertex between two arms and lays it out in the window. Calculate turns
 * the three image points into degrees, weighting the axes by the image's mm spacing when it has
 * one and by 1 : 1 otherwise. UpdateText builds the label from that result. UpdateShape maps the
 * points to the window, rebuilds the band along both arms, the three handles and the anchors, and
 * stores the corners that DrawShape draws, so it must run before DrawShape. DragTo returns the
 * moved record for one drag step.
 */
#include "GXGraphicAngle.h"

#include "MeasureMath.h"
#include "MeasureText.h"

#include "IGXImageObject.h"

// Three handles, one per point.
GXGraphicAngle::GXGraphicAngle() : GXGraphic("ANGLE", 3) {}

bool GXGraphicAngle::CheckPoints(const GXArray<GXPointF>& points)
{
    return points.GetLength() == 3;
}

void GXGraphicAngle::Calculate()
{
    // Reset first so that every early return leaves an empty result, not the previous angle.
    m_data.result.Reset();
    if (!CheckPoints(m_data.points) || !m_image || m_image->GetColumns() == 0 || m_image->GetRows() == 0 ||
        !m_image->HasPixelData())
        return;
    // An angle needs no spacing: without one the image shows square pixels, and so it is measured.
    GXDcmImageProject plane;
    const double squarePixels[2] = {1.0, 1.0};
    // The pair goes to AngleDegrees as the weight of x and y; with the fallback {1, 1} both axes
    // count equally.
    const double* spacing = GetMeasurablePlane(plane) ? plane.spacing : squarePixels;
    const GXArray<GXPointF>& p = m_data.points;
    m_data.result.angle = float(AngleDegrees(p.GetValue(0), p.GetValue(1), p.GetValue(2), spacing));
}

bool GXGraphicAngle::UpdateText()
{
    m_label = AngleLabel(m_data.result.angle);
    return false;
}

bool GXGraphicAngle::UpdateShape()
{
    if (!CheckPoints(m_data.points))
        return false;
    // The float window points feed the bands and handles; m_corners keeps truncated copies for
    // drawing.
    GXPointF s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = ToWindow(m_data.points.GetValue(i));
        m_corners[i] = TruncPoint(s[i]);
    }
    ClearRegions();
    AddSegmentBand(m_bodyRegion, s[0], s[1]);
    AddSegmentBand(m_bodyRegion, s[1], s[2]);
    // Handle order is first end, second end, vertex, so handle 1 sits on point 2; DragTo's table
    // inverts this.
    PlaceHandle(0, s[0]);
    PlaceHandle(1, s[2]);
    PlaceHandle(2, s[1]);
    m_titleAnchor = GXPoint{Trunc(s[0].x - 5), Trunc(s[0].y)};
    // Beside the vertex, on the side away from the arms.
    int dx = 10, dy = 10;
    // When the user has placed the label, its alignment is kept and PlaceLabel ignores the offset.
    // Example: vertex (100, 100), first end (150, 100), second end (100, 160): dx = -10 with the
    // label ending at the anchor, dy = -10 with it above, anchor (90, 90).
    if (m_labelAuto) {
        const bool firstArmPointsRight = m_corners[0].x - m_corners[1].x > 0;
        const bool secondArmPointsDown = m_corners[2].y - m_corners[1].y > 0;
        dx = firstArmPointsRight ? -10 : 10;
        m_labelAlignH = firstArmPointsRight ? 1 : 0;
        dy = secondArmPointsDown ? -10 : 10;
        m_labelAlignV = secondArmPointsDown ? 0 : 1;
    }
    PlaceLabel(GXPoint{Trunc(s[1].x + dx), Trunc(s[1].y + dy)});
    return true;
}

bool GXGraphicAngle::DragTo(int hitKind, int hitIndex, GXPointF, GXPointF last, GXPointF now, GXGraphicData& out)
{
    if (hitKind == HitBody)
        return MovePointsTo({{0, true, true}, {1, true, true}, {2, true, true}}, last, now, out);
    // Handles sit on the first end, the second end and the vertex.
    const int pointOfHandle[3] = {0, 2, 1};
    if (hitKind == HitHandle && hitIndex >= 0 && hitIndex < 3)
        return MovePointsTo({{pointOfHandle[hitIndex], true, true}}, last, now, out);
    // Label, extra region and no hit move no point here.
    return false;
}

void GXGraphicAngle::DrawShape(HDC dc)
{
    // Uses the corners from the last UpdateShape.
    DrawSegments(dc, m_corners, 3);
}
