/*
 * Provides the base behaviour of an editable graphic drawn over an image window. It holds the
 * graphic's data, finds which part of it lies under the mouse, turns drags into new data, and
 * paints itself with GDI+. OnMessage takes the window's mouse messages: a press that hits starts a
 * drag, and each move goes through DragStep. DragStep either shifts the label or asks DragTo for
 * moved data and applies it with SetData, the same check-then-replace path outside callers use
 * before Calculate and UpdateText run. Draw refreshes the shape with UpdateShape, then paints the
 * shape, handles, label and title; painting the label also stores the label box that HitTest
 * reads.
 */
#include "GXGraphic.h"

#include "LineBreaks.h"
#include "MeasuredTextLayout.h"

#include "IGXImageObject.h"
#include "core/Listeners.h"
#include "core/image/ImagePlane.h"
#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace {

// Image-space distance below which the pointer counts as still on an axis; used by HasMoved.
const float StillDistance = 0.005f;
// Handles are square boxes of this many window pixels, centred on their point.
const int HandleSize = 8;
// A segment's hit band reaches this many window pixels to each side of the segment.
const float BandHalfWidth = 5.0f;

// Colours are ARGB, with alpha in the top byte.
const Gdiplus::ARGB HandleFill = 0xFFFF7F00;
const Gdiplus::ARGB HandleOutline = 0x7FFF7F00;
const Gdiplus::ARGB ShadowColour = 0x80000000;
const float ShadowWidth = 3.0f;
const Gdiplus::ARGB LineColour = 0xFF00FF00;
const Gdiplus::ARGB TextColour = 0xFF00FF00;
const Gdiplus::ARGB TextShadowColour = 0xFF000000;
const Gdiplus::ARGB LabelBoxColour = 0xDD800040;
// Labels and titles are measured in this layout.
const Gdiplus::RectF TextLayout(0, 0, 300, 100);

} // namespace

// Creates one handle box per handle. Both regions start empty, so only the handles or the label
// can be hit before a shape has been added to them.
GXGraphic::GXGraphic(const char* type, int handleCount) : m_handles(size_t(handleCount))
{
    m_data.type = type;
    m_bodyRegion.MakeEmpty();
    m_extraRegion.MakeEmpty();
}

GXGraphic::~GXGraphic() = default;

const GXString& GXGraphic::GetType()
{
    return m_data.type;
}

const GXArray<GXPointF>& GXGraphic::GetPoints()
{
    return m_data.points;
}

// Points that fail CheckPoints leave the data untouched. Unlike SetData, this requests no repaint.
bool GXGraphic::SetPoints(const GXArray<GXPointF>& points)
{
    if (!CheckPoints(points))
        return false;
    m_data.points = points;
    Calculate();
    UpdateText();
    return true;
}

const GXString& GXGraphic::GetTitle()
{
    return m_data.title;
}

void GXGraphic::SetTitle(const char* title)
{
    // Null gives an empty title, which DrawTitle skips.
    m_data.title = title ? title : "";
    UpdateWindow();
}

const GXGraphicResult& GXGraphic::GetResult()
{
    return m_data.result;
}

const GXGraphicData& GXGraphic::GetData()
{
    return m_data;
}

void GXGraphic::SetImageObject(IGXImageObject* image)
{
    // Setting the same image again changes nothing and skips the recomputation.
    if (image == m_image)
        return;
    m_image = image;
    Calculate();
    UpdateText();
    UpdateWindow();
}

bool GXGraphic::SetData(const GXGraphicData& data)
{
    // The data must be of this graphic's own type and have acceptable points. Both are checked
    // before anything is replaced. DragStep also applies moved data through here.
    if (!IsType(data.type.c_str()) || !CheckPoints(data.points))
        return false;
    m_data = data;
    Calculate();
    UpdateText();
    UpdateWindow();
    return true;
}

bool GXGraphic::IsType(const char* keyword)
{
    // A null keyword never matches; otherwise the comparison is exact.
    return keyword && m_data.type == keyword;
}

void GXGraphic::OnDragBegin(int, int, GXPointF) {}

void GXGraphic::OnDragEnd(int, int, GXPointF) {}

// Returns true when the graphic takes the message. Coordinates are signed, so positions left of or
// above the window stay negative. They are read for every message but used only by the mouse
// cases.
bool GXGraphic::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        // HitTest also records what was hit, which the drag then acts on.
        if (!HitTest(x, y))
            return false;
        m_dragging = true;
        // The press point and the previous point both start at the press, so the first step is
        // measured from there.
        m_downPoint = m_lastPoint = ToImage(GXPointF{float(x), float(y)});
        OnDragBegin(m_hitKind, m_hitIndex, m_downPoint);
        return true;
    case WM_LBUTTONUP: {
        if (!m_dragging)
            return false;
        // The release carries its own position, which the last move need not have reached:
        // the drag ends there.
        const GXPointF up = ToImage(GXPointF{float(x), float(y)});
        // A final step runs only when the release point differs from the last one. If that step
        // changes nothing, a repaint is still requested.
        if (HasMoved(m_lastPoint, up) && !DragStep(up))
            UpdateWindow();
        // The hook receives the press point and runs while m_dragging is still true.
        OnDragEnd(m_hitKind, m_hitIndex, m_downPoint);
        m_dragging = false;
        return true;
    }
    case WM_MOUSEMOVE:
        // A move without a drag is claimed only when wParam is zero, meaning no button or modifier
        // key is down. Otherwise HitTest is not run, and the hover state stays as it was.
        if (!m_dragging)
            return wParam == 0 && HitTest(x, y);
        DragStep(ToImage(GXPointF{float(x), float(y)}));
        return true;
    case WM_SETCURSOR: {
        HCURSOR cursor = nullptr;
        // The cursor is chosen from the last hit test, not from the message. When nothing is hit,
        // the message is left to the window.
        if (m_hitKind == HitBody || m_hitKind == HitLabel)
            cursor = LoadCursor(nullptr, IDC_SIZEALL);
        else if (m_hitKind == HitHandle)
            cursor = LoadCursor(nullptr, IDC_HAND);
        else if (m_hitKind == HitExtra)
            cursor = LoadImagoraCursor(IDC_IMAGORA_ROTATE);
        else
            return false;
        // Falls back to the arrow when the chosen cursor could not be loaded.
        SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
        return true;
    }
    default:
        return false;
    }
}

// Returns whether the step changed the graphic. The step is the difference from the previous
// point: for example, previous (10,10) and current (12,9) give (2,-1).
bool GXGraphic::DragStep(const GXPointF& now)
{
    const GXPointF step{now.x - m_lastPoint.x, now.y - m_lastPoint.y};
    bool changed = false;
    if (m_hitKind == HitLabel) {
        // Moving the label by hand turns automatic placement off, so PlaceLabel keeps this
        // position from now on.
        m_labelAuto = false;
        m_labelPosition = GXPointF{m_labelPosition.x + step.x, m_labelPosition.y + step.y};
        UpdateWindow();
        changed = true;
    } else {
        GXGraphicData moved;
        // DragTo builds the moved data from the press, previous and current points. A body drag
        // also shifts the label so it keeps its offset from the body.
        if (DragTo(m_hitKind, m_hitIndex, m_downPoint, m_lastPoint, now, moved)) {
            if (m_hitKind == HitBody)
                m_labelPosition = GXPointF{m_labelPosition.x + step.x, m_labelPosition.y + step.y};
            changed = SetData(moved);
        }
    }
    // Updated even when nothing changed, so a rejected step is dropped rather than added to the
    // next one.
    m_lastPoint = now;
    return changed;
}

// Later checks override earlier ones: handles win over the label, the label over the body, and the
// body over the extra region. Handles are scanned from the last, so on overlap the highest index
// wins. A repaint is requested only when the hit kind or index changes.
bool GXGraphic::HitTest(int x, int y)
{
    int kind = HitNone;
    int index = 0;
    if (m_extraRegion.IsVisible(x, y))
        kind = HitExtra;
    if (m_bodyRegion.IsVisible(x, y))
        kind = HitBody;
    if (m_labelBox.Contains(x, y))
        kind = HitLabel;
    for (int i = int(m_handles.size()) - 1; i >= 0; --i)
        if (m_handles[size_t(i)].Contains(x, y)) {
            kind = HitHandle;
            index = i;
            break;
        }
    if (kind != m_hitKind || index != m_hitIndex) {
        m_hitKind = kind;
        m_hitIndex = index;
        UpdateWindow();
    }
    return kind != HitNone;
}

// Both conversions fail when the image has no plane.
bool GXGraphic::ImageToPatient(const GXPointF& image, GXPoint3F& patient)
{
    GXDcmImageProject plane;
    return GetImagePlane(plane) && GXDcmUtil::ImageToPatientCoords(plane, image, patient);
}

bool GXGraphic::PatientToImage(const GXPoint3F& patient, GXPointF& image)
{
    GXDcmImageProject plane;
    return GetImagePlane(plane) && GXDcmUtil::PatientToImageCoords(plane, patient, image);
}

// True only when a and b are strictly closer than the absolute eps. A NaN difference compares
// false, so it is never near. With eps 0.005, 1.0 and 1.004 are near, but 1.0 and 1.005 are not.
bool GXGraphic::IsNear(float a, float b, float eps)
{
    return std::fabs(eps) > std::fabs(a - b);
}

void GXGraphic::UpdateWindow()
{
    if (m_window)
        m_window->UpdateWindow();
}

void GXGraphic::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    UpdateWindow();
}

void GXGraphic::AddObjectCallback(IGXGraphicObjectCallback* callback)
{
    AddListener(m_objectCallbacks, callback);
}

// Starts a handle drag without a button press. Only the flag and the hit state are set; the press
// and previous points keep their values.
void GXGraphic::BeginHandleDrag(int hitIndex)
{
    m_dragging = true;
    m_hitKind = HitHandle;
    m_hitIndex = hitIndex;
}

bool GXGraphic::HasMoved(GXPointF last, GXPointF now)
{
    // Counts as moved when either axis differs by at least StillDistance. For example, (0,0) to
    // (0.004,0.006) has moved, because of y.
    return !IsNear(now.x, last.x, StillDistance) || !IsNear(now.y, last.y, StillDistance);
}

// Shifts each listed point along its chosen axes by the same amount, now minus last. It works on a
// copy, so m_data is unchanged until the caller applies out. An empty list or a still pointer
// returns false and leaves out alone.
bool GXGraphic::MovePointsTo(std::initializer_list<PointMove> moves, GXPointF last, GXPointF now,
                             GXGraphicData& out)
{
    if (moves.size() == 0 || !HasMoved(last, now))
        return false;
    GXGraphicData moved = m_data;
    for (const PointMove& move : moves) {
        GXPointF& point = moved.points.GetValue(move.point);
        if (move.x)
            point.x += now.x - last.x;
        if (move.y)
            point.y += now.y - last.y;
    }
    out = moved;
    return true;
}

// NaN is the only value not equal to itself, and it gives 0. Clamping to plus or minus 1e8 keeps
// infinities and huge values from overflowing int, and the conversion then cuts toward zero. For
// example, -2.7 gives -2 and 3e9 gives 100000000.
int GXGraphic::Trunc(double value)
{
    if (!(value == value))
        return 0;
    return int(std::clamp(value, -1e8, 1e8));
}

bool GXGraphic::GetImagePlane(GXDcmImageProject& plane) const
{
    return ImagePlaneOf(m_image, plane);
}

// Needs positive spacing on both axes, which also rejects NaN, and a non-zero column and row
// count.
bool GXGraphic::GetMeasurablePlane(GXDcmImageProject& plane) const
{
    const double* spacing = m_image ? m_image->GetPixelSpacing() : nullptr;
    if (!spacing || !(spacing[0] > 0.0) || !(spacing[1] > 0.0) || m_image->GetColumns() == 0 ||
        m_image->GetRows() == 0)
        return false;
    // Images without a place in patient space (projection radiographs) are measured too.
    plane = GXDcmImageProject();
    // Only size and spacing are filled into the reset plane; every other field keeps its default.
    plane.columns = m_image->GetColumns();
    plane.rows = m_image->GetRows();
    std::copy_n(spacing, 2, plane.spacing);
    return true;
}

void GXGraphic::NotifyObjectChanged()
{
    // Iterates over a copy of the list, so a callback that adds or removes listeners does not
    // disturb the loop.
    for (IGXGraphicObjectCallback* callback : std::vector<IGXGraphicObjectCallback*>(m_objectCallbacks))
        callback->OnGraphicObjectChangedEvent(this);
}

GXPointF GXGraphic::ToWindow(const GXPointF& image)
{
    // Without a window, the point is returned as it was default-constructed; the same holds in
    // ToImage.
    GXPointF window;
    if (m_window)
        m_window->ImageToScreenCoords(image, window);
    return window;
}

GXPointF GXGraphic::ToImage(const GXPointF& window)
{
    GXPointF image;
    if (m_window)
        m_window->ScreenToImageCoords(window, image);
    return image;
}

GXPoint GXGraphic::TruncPoint(const GXPointF& point)
{
    return GXPoint{Trunc(point.x), Trunc(point.y)};
}

// The box's top-left corner lies half a handle up and to the left of the truncated centre. For
// example, (100.7, 50.2) gives the box (96, 46, 8, 8).
void GXGraphic::PlaceHandle(int index, const GXPointF& window)
{
    const GXPoint centre = TruncPoint(window);
    m_handles[size_t(index)] =
        GXGraphicBox{centre.x - HandleSize / 2, centre.y - HandleSize / 2, HandleSize, HandleSize};
}

void GXGraphic::ClearRegions()
{
    m_bodyRegion.MakeEmpty();
    m_extraRegion.MakeEmpty();
}

// Adds the rectangle reaching BandHalfWidth to each side of segment ab, closed by repeating its
// first corner. Zero-length or non-finite segments add nothing. For a=(0,0) and b=(10,0), the
// length is 10, the normal is (0,5), and the corners are (0,5), (10,5), (10,-5) and (0,-5).
void GXGraphic::AddSegmentBand(Gdiplus::Region& region, const GXPointF& a, const GXPointF& b)
{
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const float nx = -(b.y - a.y) * BandHalfWidth / length;
    const float ny = (b.x - a.x) * BandHalfWidth / length;
    const Gdiplus::Point corners[5] = {
        {Trunc(a.x + nx), Trunc(a.y + ny)}, {Trunc(b.x + nx), Trunc(b.y + ny)},
        {Trunc(b.x - nx), Trunc(b.y - ny)}, {Trunc(a.x - nx), Trunc(a.y - ny)},
        {Trunc(a.x + nx), Trunc(a.y + ny)},
    };
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddPolygon(corners, 5);
    region.Union(&path);
}

// In automatic mode, the anchor is the suggested window point and its image position is stored, so
// a later manual drag starts from it. Otherwise, the stored image position is mapped back to the
// window, so the label follows panning and zooming.
void GXGraphic::PlaceLabel(const GXPoint& automatic)
{
    if (m_labelAuto) {
        m_labelAnchor = automatic;
        m_labelPosition = ToImage(GXPointF{float(automatic.x), float(automatic.y)});
    } else {
        m_labelAnchor = TruncPoint(ToWindow(m_labelPosition));
    }
}

void GXGraphic::DrawSegments(HDC dc, const GXPoint* points, int count)
{
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    DrawSegments(graphics, points, count);
}

// All the shadow strokes are drawn first and the line strokes over them. Fewer than two points
// draw nothing.
void GXGraphic::DrawSegments(Gdiplus::Graphics& graphics, const GXPoint* points, int count)
{
    Gdiplus::Pen shadow(Gdiplus::Color(ShadowColour), ShadowWidth);
    Gdiplus::Pen line(Gdiplus::Color(LineColour), 1.0f);
    for (Gdiplus::Pen* pen : {&shadow, &line})
        for (int i = 0; i + 1 < count; ++i)
            graphics.DrawLine(pen, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

void GXGraphic::DrawOutline(HDC dc, const GXGraphicBox& box, bool ellipse)
{
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen shadow(Gdiplus::Color(ShadowColour), ShadowWidth);
    Gdiplus::Pen line(Gdiplus::Color(LineColour), 1.0f);
    // Only ellipses are antialiased; rectangles stay on whole pixels.
    if (ellipse)
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    for (Gdiplus::Pen* pen : {&shadow, &line}) {
        if (ellipse)
            graphics.DrawEllipse(pen, box.x, box.y, box.width, box.height);
        else
            graphics.DrawRectangle(pen, box.x, box.y, box.width, box.height);
    }
}

// Nothing is drawn without a window or when the graphic is hidden. Handles show when the graphic
// is selected or the pointer is over the body, a handle or the extra region, but not over the
// label alone.
void GXGraphic::Draw(HDC dc)
{
    if (!m_window || !m_visible)
        return;
    UpdateShape();
    DrawShape(dc);
    if (m_selected || m_hitKind == HitBody || m_hitKind == HitHandle || m_hitKind == HitExtra)
        DrawHandles(dc);
    DrawLabel(dc);
    DrawTitle(dc);
}

void GXGraphic::DrawHandles(HDC dc)
{
    Gdiplus::Graphics graphics(dc);
    Gdiplus::SolidBrush fill{Gdiplus::Color(HandleFill)};
    Gdiplus::Pen outline(Gdiplus::Color(HandleOutline), 1.0f);
    // Boxes without area are skipped.
    for (const GXGraphicBox& handle : m_handles)
        if (handle.width > 0 && handle.height > 0) {
            graphics.FillRectangle(&fill, handle.x, handle.y, handle.width, handle.height);
            graphics.DrawRectangle(&outline, handle.x, handle.y, handle.width, handle.height);
        }
}

void GXGraphic::DrawTitle(HDC dc)
{
    if (!m_data.title.empty())
        DrawText(dc, m_data.title, false);
}

void GXGraphic::DrawLabel(HDC dc)
{
    // An empty label zeroes the stored box, so the box of an earlier label no longer has any area.
    if (m_label.empty()) {
        m_labelBox.width = m_labelBox.height = 0;
        return;
    }
    DrawText(dc, m_label, true);
}

// Text is measured within TextLayout. For labels, a horizontal alignment of 1 puts the anchor at
// the right edge, 2 at the centre, and anything else at the left. A vertical alignment of 0 puts
// the anchor at the bottom, 2 at the middle, and anything else at the top. For width 60, height
// 14, horizontal 2 and vertical 0, the text's corner is the anchor minus (30,14). Titles end at
// the title anchor and are centred vertically on it.
void GXGraphic::DrawText(HDC dc, const GXString& text, bool asLabel)
{
    Gdiplus::Graphics graphics(dc);
    if (asLabel)
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::FontFamily family(m_fontName.c_wstr());
    Gdiplus::Font font(&family, m_fontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush green{Gdiplus::Color(TextColour)};
    Gdiplus::SolidBrush black{Gdiplus::Color(TextShadowColour)};
    const std::wstring drawn = WithPlainLineBreaks(text.c_wstr());
    Gdiplus::RectF box;
    graphics.MeasureString(drawn.c_str(), -1, &font, TextLayout, &box);
    const float w = box.Width, h = box.Height;
    float x, y;
    if (asLabel) {
        const int dx = m_labelAlignH == 1 ? int(w) : m_labelAlignH == 2 ? int(w / 2) : 0;
        const int dy = m_labelAlignV == 0 ? int(h) : m_labelAlignV == 2 ? int(h / 2) : 0;
        x = float(m_labelAnchor.x - dx) + box.X;
        y = float(m_labelAnchor.y - dy) + box.Y;
    } else {
        x = m_titleAnchor.x - w + box.X;
        y = m_titleAnchor.y - h / 2 + box.Y;
    }
    const Gdiplus::RectF layout = MeasuredTextLayout(TextLayout, box, x, y);
    // A black copy is drawn one pixel down and to the right, then the filled box for labels, then
    // the green text on top.
    const Gdiplus::RectF shadowLayout(layout.X + 1, layout.Y + 1, layout.Width, layout.Height);
    graphics.DrawString(drawn.c_str(), -1, &font, shadowLayout, nullptr, &black);
    if (asLabel) {
        Gdiplus::SolidBrush boxFill{Gdiplus::Color(LabelBoxColour)};
        graphics.FillRectangle(&boxFill, x, y, w, h);
    }
    graphics.DrawString(drawn.c_str(), -1, &font, layout, nullptr, &green);
    // The truncated label rectangle is what HitTest checks.
    if (asLabel)
        m_labelBox = GXGraphicBox{Trunc(x), Trunc(y), Trunc(w), Trunc(h)};
}
