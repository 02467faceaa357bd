/*
 * Shared work of rectangle and ellipse measurements, whose record is two opposite corners of a box
 * in any order. Calculate truncates them to an integer pixel box, takes its area in mm^2 from the
 * pixel spacing and the grey-value statistics inside the shape from MeasureRegion. UpdateShape
 * maps all four box corners to the window, keeps their bounding box for the subclasses' DrawShape,
 * puts a handle on each corner, and makes the body a frame along the edges for large boxes or the
 * whole box for small ones. DragTo turns each handle into the coordinates of the two points it
 * moves.
 */
#include "GXGraphicArea.h"

#include "MeasureMath.h"
#include "MeasureText.h"

#include "IGXImageObject.h"

#include <DcmImageInputData.h>

#include <algorithm>
#include <cmath>

namespace {

// The frame around the box's edges is the body once the box is wider and higher than this.
const int FrameLimit = 10;
// The frame reaches 5 pixels to each side of an edge, a band 10 pixels wide.
const int FrameHalfWidth = 5;

} // namespace

// Four handles, one on each corner of the box.
GXGraphicArea::GXGraphicArea(const char* type, RegionShape shape) : GXGraphic(type, 4), m_shape(shape) {}

bool GXGraphicArea::CheckPoints(const GXArray<GXPointF>& points)
{
    return points.GetLength() == 2;
}

void GXGraphicArea::Calculate()
{
    GXGraphicResult& result = m_data.result;
    // Reset first so that each early return leaves an empty result.
    result.Reset();
    GXDcmImageProject plane;
    if (!CheckPoints(m_data.points) || !GetMeasurablePlane(plane))
        return;
    const DcmImageInputData* frame = m_image->GetOriginalImagePixelData();
    // Area and statistics both need a grey frame; a colour frame leaves even the area empty.
    if (!frame || !DcmIsGreyKind(frame->kind))
        return;
    const GXPointF& p0 = m_data.points.GetValue(0);
    const GXPointF& p1 = m_data.points.GetValue(1);
    // Example: points (10.7, 20.2) and (3.4, 25.9) give x 3, y 20, width Trunc(7.3) = 7, height
    // Trunc(5.7) = 5.
    const PixelBox box{Trunc(std::min(p0.x, p1.x)), Trunc(std::min(p0.y, p1.y)),
                       Trunc(std::fabs(p0.x - p1.x)), Trunc(std::fabs(p0.y - p1.y))};
    // The area comes from the truncated width and height, not from the exact points.
    const double area = m_shape == RegionShape::Ellipse
                            ? EllipseAreaMm2(box.width, box.height, plane.spacing)
                            : RectangleAreaMm2(box.width, box.height, plane.spacing);
    result.area = float(area);
    const RegionStatistics statistics = MeasureRegion(*frame, box, m_shape);
    // With no pixel counted, the area stays but the statistics remain reset.
    if (statistics.count == 0)
        return;
    result.pixelCount = statistics.count;
    result.maximum = float(statistics.maximum);
    result.minimum = float(statistics.minimum);
    result.mean = float(statistics.mean);
    result.standardDeviation = float(statistics.standardDeviation);
}

bool GXGraphicArea::UpdateText()
{
    m_label = RegionLabel(m_data.result);
    return false;
}

bool GXGraphicArea::UpdateShape()
{
    if (!CheckPoints(m_data.points))
        return false;
    const GXPointF& p0 = m_data.points.GetValue(0);
    const GXPointF& p1 = m_data.points.GetValue(1);
    // Corner i carries handle i: 0 is p0, 1 is (p1.x, p0.y), 2 is (p0.x, p1.y), 3 is p1; DragTo
    // relies on this order.
    const GXPointF corners[4] = {ToWindow(p0), ToWindow(GXPointF{p1.x, p0.y}), ToWindow(GXPointF{p0.x, p1.y}),
                                 ToWindow(p1)};
    // Turned or flipped, the first and last corners stay opposite.
    m_box = GXGraphicBox{
        Trunc(std::min(corners[0].x, corners[3].x)), Trunc(std::min(corners[0].y, corners[3].y)),
        Trunc(std::fabs(corners[0].x - corners[3].x)), Trunc(std::fabs(corners[0].y - corners[3].y))};
    for (int i = 0; i < 4; ++i)
        PlaceHandle(i, corners[i]);
    ClearRegions();
    // Example: a 100 x 60 box at (20, 30) gives outer (15, 25, 110, 70) and inner (25, 35, 90,
    // 50), so a click in the middle misses the body. At 10 pixels or less the inner rectangle
    // would be empty or negative, so the whole box is the body.
    if (m_box.width > FrameLimit && m_box.height > FrameLimit) {
        const Gdiplus::Rect outer(m_box.x - FrameHalfWidth, m_box.y - FrameHalfWidth,
                                  m_box.width + 2 * FrameHalfWidth, m_box.height + 2 * FrameHalfWidth);
        const Gdiplus::Rect inner(m_box.x + FrameHalfWidth, m_box.y + FrameHalfWidth,
                                  m_box.width - 2 * FrameHalfWidth, m_box.height - 2 * FrameHalfWidth);
        m_bodyRegion.Union(outer);
        m_bodyRegion.Exclude(inner);
    } else {
        m_bodyRegion.Union(Gdiplus::Rect(m_box.x, m_box.y, m_box.width, m_box.height));
    }
    // Title 5 pixels left of the top-left corner; label 10 pixels below the bottom-left corner.
    m_titleAnchor = GXPoint{m_box.x - 5, m_box.y};
    PlaceLabel(GXPoint{m_box.x, m_box.y + m_box.height + 10});
    return true;
}

bool GXGraphicArea::DragTo(int hitKind, int hitIndex, GXPointF, GXPointF last, GXPointF now,
                           GXGraphicData& out)
{
    if (hitKind == HitBody)
        return MovePointsTo({{0, true, true}, {1, true, true}}, last, now, out);
    // Label, extra region and no hit move no point here.
    if (hitKind != HitHandle)
        return false;
    switch (hitIndex) {
    case 0:
        return MovePointsTo({{0, true, true}}, last, now, out);
    case 1:
        // Handle 1 sits at (p1.x, p0.y), so it moves p0.y and p1.x, and the opposite corner,
        // handle 2, stays still.
        return MovePointsTo({{0, false, true}, {1, true, false}}, last, now, out);
    case 2:
        // Mirror of handle 1: (p0.x, p1.y) moves p0.x and p1.y.
        return MovePointsTo({{0, true, false}, {1, false, true}}, last, now, out);
    case 3:
        return MovePointsTo({{1, true, true}}, last, now, out);
    default:
        return false;
    }
}
