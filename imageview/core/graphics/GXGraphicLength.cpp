/*
 * Measures the straight distance between two image points in mm and lays out its segment in the
 * window. Calculate needs an image with spacing and pixel data, and leaves the length reset
 * without them. UpdateShape maps both ends to the window, builds the body band, two handles and
 * the anchors, and stores the ends that DrawShape draws, so it must run first. DragTo moves both
 * ends for the body or one end for its handle.
 */
#include "GXGraphicLength.h"

#include "MeasureMath.h"
#include "MeasureText.h"

#include "IGXImageObject.h"

// Two handles, one per end.
GXGraphicLength::GXGraphicLength() : GXGraphic("LENGTH", 2) {}

bool GXGraphicLength::CheckPoints(const GXArray<GXPointF>& points)
{
    return points.GetLength() == 2;
}

void GXGraphicLength::Calculate()
{
    m_data.result.Reset();
    GXDcmImageProject plane;
    if (!CheckPoints(m_data.points) || !GetMeasurablePlane(plane) || !m_image->HasPixelData())
        return;
    m_data.result.length = float(SegmentLengthMm(m_data.points.GetValue(0), m_data.points.GetValue(1), plane.spacing));
}

bool GXGraphicLength::UpdateText()
{
    m_label = LengthLabel(m_data.result.length);
    return false;
}

bool GXGraphicLength::UpdateShape()
{
    if (!CheckPoints(m_data.points))
        return false;
    const GXPointF s0 = ToWindow(m_data.points.GetValue(0));
    const GXPointF s1 = ToWindow(m_data.points.GetValue(1));
    // Truncated ends are for drawing; the float ends feed the band and handles.
    m_ends[0] = TruncPoint(s0);
    m_ends[1] = TruncPoint(s1);
    ClearRegions();
    AddSegmentBand(m_bodyRegion, s0, s1);
    PlaceHandle(0, s0);
    PlaceHandle(1, s1);
    m_titleAnchor = GXPoint{Trunc(s0.x - 5), Trunc(s0.y)};
    // Centred vertically on the anchor while placed automatically; a user-placed label keeps its
    // own alignment.
    if (m_labelAuto)
        m_labelAlignV = 2;
    // On equal x the second end is taken. Example: ends (40, 80) and (200, 50) give the anchor
    // (210, 50).
    const GXPointF& right = s0.x > s1.x ? s0 : s1;
    PlaceLabel(GXPoint{Trunc(right.x + 10), Trunc(right.y)});
    return true;
}

bool GXGraphicLength::DragTo(int hitKind, int hitIndex, GXPointF, GXPointF last, GXPointF now, GXGraphicData& out)
{
    if (hitKind == HitBody)
        return MovePointsTo({{0, true, true}, {1, true, true}}, last, now, out);
    // Handle index equals point index.
    if (hitKind == HitHandle && (hitIndex == 0 || hitIndex == 1))
        return MovePointsTo({{hitIndex, true, true}}, last, now, out);
    return false;
}

void GXGraphicLength::DrawShape(HDC dc)
{
    DrawSegments(dc, m_ends, 2);
}
