/*
 * Keeps a planned slice stack as patient-space geometry in m_data.params and turns it into one
 * window segment per slice for drawing and hit-testing. New points go through LayOutSliceStack in
 * UpdateGeometry, and a new image first supplies a side (fov) before the stack is laid out again.
 * UpdateShape projects each slice back to window pixels, places the three handles and the title
 * anchor, and splits every line into move and turn bands. A drag must start with OnDragBegin,
 * which saves the record; DragTo then edits a copy and hands it back through out only when
 * something changed. Changed and Recalculated are the shared tails after any edit.
 */
#include "GXGraphicSlices.h"

#include "SliceStackMath.h"
#include "Vector3.h"

#include "IGXGraphicMgr.h"
#include "IGXImageObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Colour of the dash-dot line joining the middles of the first and last slices.
const Gdiplus::ARGB CentreLineColour = 0xFF00FF00;

GXPoint Middle(GXPoint a, GXPoint b)
{
    return GXPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

GXPointF ToFloat(GXPoint p)
{
    return GXPointF{float(p.x), float(p.y)};
}

} // namespace

// fov 100 and a count of 1 hold until an image or a layout replaces them; LayOutSliceStack later
// raises thickness, spacing and fov to the image's floors.
GXGraphicSlices::GXGraphicSlices(double thickness, double spacing) : GXGraphic("SLICES", 3)
{
    m_data.params.fov = 100;
    m_data.params.count = 1;
    m_data.params.thickness = thickness;
    m_data.params.spacing = spacing;
}

bool GXGraphicSlices::SetPoints(const GXArray<GXPointF>& points)
{
    // Arrays of other lengths are rejected and the record stays as it was.
    if (!CheckPoints(points))
        return false;
    m_data.points = points;
    // Laid out before Changed so that the recalculation, repaint and callbacks see the new stack.
    UpdateGeometry();
    Changed();
    return true;
}

bool GXGraphicSlices::SetData(const GXGraphicData& data)
{
    // Unlike SetPoints, the stack is not laid out: the record's parameter block is taken as it is.
    if (!IsType(data.type.c_str()) || !CheckPoints(data.points))
        return false;
    m_data = data;
    Changed();
    return true;
}

void GXGraphicSlices::SetImageObject(IGXImageObject* image)
{
    // The same image again returns at once, so the fov is not taken from the image a second time.
    if (image == m_image)
        return;
    m_image = image;
    int fov = 0;
    // With no image, or an image that tells nothing, the current fov is kept.
    if (image && FovFromImage(fov))
        m_data.params.fov = fov;
    UpdateGeometry();
    Calculate();
    UpdateText();
    UpdateWindow();
}

bool GXGraphicSlices::FovFromImage(int& fov)
{
    // Stacks on one image share their side: the first other SLICES graphic found in the manager
    // gives it.
    IGXGraphicMgr* manager = m_image->GetGraphicMgr();
    for (int i = 0; manager && i < manager->GetCount(); ++i) {
        IGXGraphic* other = manager->GetGraphicAt(i);
        if (other && other != this && other->IsType("SLICES")) {
            fov = other->GetData().params.fov;
            return true;
        }
    }
    const double* spacing = m_image->GetPixelSpacing();
    if (!spacing)
        return false;
    // spacing[1] scales columns and spacing[0] rows; e.g. 512 columns at 0.5 mm give 256, 400 rows
    // at 0.6 mm give 240, so fov comes from 0.75 x 240 = 180.
    const double smaller = std::min(m_image->GetColumns() * spacing[1], m_image->GetRows() * spacing[0]);
    fov = Trunc(0.75 * smaller);
    return true;
}

bool GXGraphicSlices::CheckPoints(const GXArray<GXPointF>& points)
{
    // One point is a single-slice stack; two are the first slice and the drag end.
    return points.GetLength() == 1 || points.GetLength() == 2;
}

void GXGraphicSlices::Calculate()
{
    // A stack measures nothing, so its result is only reset.
    m_data.result.Reset();
}

bool GXGraphicSlices::UpdateText()
{
    // A stack shows no label text.
    m_label = GXString();
    return false;
}

void GXGraphicSlices::UpdateGeometry()
{
    // Returns with the block untouched when any check fails. With one point, first and second
    // below are the same point, so the layout gets distance 0 and one slice.
    GXDcmImageProject plane;
    // The stack is laid out in patient space: the image needs its whole geometry.
    if (!CheckPoints(m_data.points) || !GetImagePlane(plane) || plane.columns == 0 || plane.rows == 0 ||
        !m_image->HasPixelData())
        return;
    const GXPointF first = m_data.points.GetValue(0);
    const GXPointF second = m_data.points.GetValue(m_data.points.GetLength() - 1);
    LayOutSliceStack(plane, first, second, m_data.params);
}

bool GXGraphicSlices::UpdateShape()
{
    const GXSlicesParam& stack = m_data.params;
    m_lines.clear();
    // Integer half: fov 101 gives 50 mm on each side.
    const int half = stack.fov / 2;
    const Vector3 start = Vector3::From(stack.start);
    const Vector3 axis = Vector3::From(stack.axis);
    for (int i = 0; i < stack.count; ++i) {
        // Slice i sits i x spacing along the stacking direction; at spacing 5, slice 3 is 15 mm
        // from start.
        const Vector3 centre = start + Vector3::From(stack.stackDirection) * (i * stack.spacing);
        Line line;
        GXPoint* ends[2] = {&line.a, &line.b};
        for (int side = 0; side < 2; ++side) {
            const Vector3 end = centre + axis * (side == 0 ? -half : half);
            GXPointF image;
            PatientToImage(GXPoint3F{float(end.x), float(end.y), float(end.z)}, image);
            *ends[side] = TruncPoint(ToWindow(image));
        }
        m_lines.push_back(line);
    }
    // Regions are rebuilt from scratch on every call.
    ClearRegions();
    // With no slice, no handles or title anchor are placed.
    if (m_lines.empty())
        return true;

    const Line& first = m_lines.front();
    const Line& last = m_lines.back();
    // Middles of the first and last lines, then of the two sides joining their ends.
    const GXPoint candidates[4] = {Middle(first.a, first.b), Middle(last.a, last.b), Middle(first.a, last.a),
                                   Middle(first.b, last.b)};
    GXPoint rightmost = candidates[0];
    for (const GXPoint& candidate : candidates)
        if (candidate.x > rightmost.x)
            rightmost = candidate;
    // The title goes 30 pixels right of the rightmost of the four middles.
    m_titleAnchor = GXPoint{rightmost.x + 30, rightmost.y};

    // Handle 0 at the last slice's middle drives the extent; handles 1 and 2 on the sides drive
    // the fov.
    PlaceHandle(0, ToFloat(candidates[1]));
    PlaceHandle(1, ToFloat(candidates[2]));
    PlaceHandle(2, ToFloat(candidates[3]));

    // The middle two thirds of each line move the stack, the outer sixths turn it.
    for (const Line& line : m_lines) {
        const GXPoint m = Middle(line.a, line.b);
        const GXPointF a = ToFloat(line.a), b = ToFloat(line.b);
        // (2a + m) / 3 lies a sixth of the line from a; for a.x 0 and b.x 120, m is 60, q1 20 and
        // q2 100: body 20 to 100, turn bands 0 to 20 and 100 to 120.
        const GXPointF q1{(2.0f * a.x + m.x) / 3.0f, (2.0f * a.y + m.y) / 3.0f};
        const GXPointF q2{(2.0f * b.x + m.x) / 3.0f, (2.0f * b.y + m.y) / 3.0f};
        AddSegmentBand(m_bodyRegion, q1, q2);
        AddSegmentBand(m_extraRegion, a, q1);
        AddSegmentBand(m_extraRegion, q2, b);
    }
    return true;
}

bool GXGraphicSlices::DragTo(int hitKind, int hitIndex, GXPointF down, GXPointF last, GXPointF now, GXGraphicData& out)
{
    GXDcmImageProject plane;
    if (!HasMoved(last, now) || !GetImagePlane(plane))
        return false;
    // A copy is edited so that m_data is untouched until the caller applies out.
    GXGraphicData moved = m_data;
    GXSlicesParam& stack = moved.params;
    bool changed = false;
    if (hitKind == HitBody) {
        GXPoint3F from, to;
        // Incremental: each event shifts start by the patient-space step from last to now.
        changed = ImageToPatient(last, from) && ImageToPatient(now, to);
        if (changed) {
            stack.start[0] += double(to.x) - from.x;
            stack.start[1] += double(to.y) - from.y;
            stack.start[2] += double(to.z) - from.z;
        }
    } else if (hitKind == HitHandle && hitIndex == 0) {
        // The points' second entry follows the pointer, appended when the stack had only its first
        // point.
        changed = DragStackEnd(plane, now, stack);
        if (changed && moved.points.GetLength() == 1)
            moved.points.Add(now);
        else if (changed)
            moved.points.GetValue(1) = now;
    } else if (hitKind == HitHandle && (hitIndex == 1 || hitIndex == 2)) {
        changed = DragStackSide(plane, now, stack);
    } else if (hitKind == HitExtra) {
        // Works from m_saved and the press point down, so the turn is measured from the press and
        // does not add up over events; OnDragBegin must have run.
        changed = RotateStack(plane, m_saved.params, down, now, stack);
    }
    if (changed)
        out = moved;
    return changed;
}

void GXGraphicSlices::OnDragBegin(int, int, GXPointF)
{
    m_saved = m_data;
}

void GXGraphicSlices::DrawShape(HDC dc)
{
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // The centre line needs at least two slices.
    if (m_lines.size() > 1) {
        Gdiplus::Pen centre(Gdiplus::Color(CentreLineColour), 1.0f);
        centre.SetDashStyle(Gdiplus::DashStyleDashDot);
        const GXPoint from = Middle(m_lines.front().a, m_lines.front().b);
        const GXPoint to = Middle(m_lines.back().a, m_lines.back().b);
        graphics.DrawLine(&centre, from.x, from.y, to.x, to.y);
    }
    for (const Line& line : m_lines) {
        const GXPoint ends[2] = {line.a, line.b};
        DrawSegments(graphics, ends, 2);
    }
}

void GXGraphicSlices::SetStackSpacing(double spacing)
{
    m_data.params.spacing = spacing;
    // Unlike Changed, no repaint is asked for here.
    Recalculated();
}

void GXGraphicSlices::SetStackThickness(double thickness)
{
    m_data.params.thickness = thickness;
    Recalculated();
}

void GXGraphicSlices::SetStackFov(int fov)
{
    m_data.params.fov = fov;
    Recalculated();
}

void GXGraphicSlices::Changed()
{
    // The text is made from the fresh result, then the window repainted, then the callbacks told.
    Calculate();
    UpdateText();
    UpdateWindow();
    NotifyObjectChanged();
}

void GXGraphicSlices::Recalculated()
{
    Calculate();
    UpdateText();
    NotifyObjectChanged();
}
