#pragma once

#include "IGXGraphic.h"

#include <GXDcmUtil.h>

#include <windows.h>

#include <gdiplus.h>

#include <initializer_list>
#include <vector>

// An integer rectangle in window pixels: x, y, width, height.
struct GXGraphicBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Half-open: the right and bottom edges are outside.
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The base of the five shapes: the record, the hit test, the mouse handling and the label
// and title. Points live in image coordinates; the window geometry (lines, handles, hit
// regions, anchors) is rebuilt from them by UpdateShape at every Draw. UI thread only;
// drawing needs GDI+ running.
class GXGraphic : public IGXGraphic
{
public:
    virtual ~GXGraphic();
    GXGraphic(const GXGraphic&) = delete;
    GXGraphic& operator=(const GXGraphic&) = delete;

    const GXString& GetType() override;
    const GXArray<GXPointF>& GetPoints() override;
    bool SetPoints(const GXArray<GXPointF>& points) override;
    const GXString& GetTitle() override;
    void SetTitle(const char* title) override;
    const GXGraphicResult& GetResult() override;
    const GXGraphicData& GetData() override;
    void SetImageObject(IGXImageObject* image) override;
    bool SetData(const GXGraphicData& data) override;
    bool IsType(const char* keyword) override;
    void OnDragBegin(int hitKind, int hitIndex, GXPointF down) override;
    void OnDragEnd(int hitKind, int hitIndex, GXPointF down) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(HDC dc) override;
    void DrawLabel(HDC dc) override;

    // The shape, its handles when selected or hovered, its label and its title; nothing
    // without a window or when invisible.
    void Draw(HDC dc);
    // Stores what the window point hits (handles over the label over the body over the
    // extra region) and repaints when that changed; true when anything is hit.
    bool HitTest(int x, int y);
    // Between image points and patient points (mm) on the image's plane; false without an
    // image or its geometry.
    bool ImageToPatient(const GXPointF& image, GXPoint3F& patient);
    bool PatientToImage(const GXPoint3F& patient, GXPointF& image);
    // |eps| > |a - b|.
    static bool IsNear(float a, float b, float eps);

    IGXImageObject* GetImageObject() const { return m_image; }
    IGXGraphicWindow* GetWindow() const { return m_window; }
    // Set by the owner, which then asks for a repaint.
    void SetWindow(IGXGraphicWindow* window) { m_window = window; }
    // Repaints through the window, when there is one.
    void UpdateWindow();
    bool IsSelected() const { return m_selected; }
    // Repaints when the flag changes.
    void SetSelected(bool selected);
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Listeners for changes of the graphic's own data; added once, not owned.
    void AddObjectCallback(IGXGraphicObjectCallback* callback);
    // Continues the current drag on another handle (an angle's second arm while drawn).
    void BeginHandleDrag(int hitIndex);
    bool IsDragging() const { return m_dragging; }

    int GetHitKind() const { return m_hitKind; }
    int GetHitIndex() const { return m_hitIndex; }
    const GXString& GetLabel() const { return m_label; }
    const GXGraphicBox& GetLabelBox() const { return m_labelBox; }
    const std::vector<GXGraphicBox>& GetHandles() const { return m_handles; }
    GXPoint GetTitleAnchor() const { return m_titleAnchor; }
    GXPoint GetLabelAnchor() const { return m_labelAnchor; }
    const GXPointF& GetLabelPosition() const { return m_labelPosition; }

protected:
    GXGraphic(const char* type, int handleCount);

    // Which coordinates of which point a drag step moves.
    struct PointMove
    {
        int point;
        bool x;
        bool y;
    };
    // The shared drag step: a copy of the record whose named coordinates moved by now - last
    // goes to out; false, out untouched, when the step is too small or nothing is named.
    bool MovePointsTo(std::initializer_list<PointMove> moves, GXPointF last, GXPointF now, GXGraphicData& out);

    // The shared first test of every drag step: false when now is within 0.005 image
    // pixels of last in both axes.
    static bool HasMoved(GXPointF last, GXPointF now);
    // Truncation towards zero of a window coordinate, kept within +-1e8 (0 for NaN).
    static int Trunc(double value);
    static GXPoint TruncPoint(const GXPointF& point);
    // The image's plane for the coordinate mappings; false without an image or its geometry.
    bool GetImagePlane(GXDcmImageProject& plane) const;
    // The rows, columns and pixel spacing of an image that can be measured in mm, in a
    // plane whose orientation and position stay zero: measuring needs no patient space.
    bool GetMeasurablePlane(GXDcmImageProject& plane) const;
    // Tells the object callbacks that the graphic changed its own data.
    void NotifyObjectChanged();

    // Window conversions through the window; (0, 0) without one.
    GXPointF ToWindow(const GXPointF& image);
    GXPointF ToImage(const GXPointF& window);
    // The 8 x 8 handle square around a truncated window point.
    void PlaceHandle(int index, const GXPointF& window);
    void ClearRegions();
    // Unites the band of half-width 5 pixels along a window segment into a region; a
    // segment of length 0 has no band.
    static void AddSegmentBand(Gdiplus::Region& region, const GXPointF& a, const GXPointF& b);
    // The label's anchor: where the shape puts it while the label is placed automatically
    // (remembered as an image position), else where the user left it.
    void PlaceLabel(const GXPoint& automatic);
    // The segments between consecutive points: all in the shadow pen, then all in the line
    // pen; anti-aliased in the first form.
    static void DrawSegments(HDC dc, const GXPoint* points, int count);
    static void DrawSegments(Gdiplus::Graphics& graphics, const GXPoint* points, int count);
    // A box's ellipse (anti-aliased) or rectangle in the shadow pen, then the line pen.
    static void DrawOutline(HDC dc, const GXGraphicBox& box, bool ellipse);

    GXGraphicData m_data;
    IGXImageObject* m_image = nullptr;
    IGXGraphicWindow* m_window = nullptr;
    Gdiplus::Region m_bodyRegion;
    Gdiplus::Region m_extraRegion;
    std::vector<GXGraphicBox> m_handles;
    GXString m_label;
    bool m_labelAuto = true;
    GXPointF m_labelPosition;
    int m_labelAlignH = 0;  // 0 starts at the anchor, 1 ends at it, 2 centred on it
    int m_labelAlignV = 1;  // 0 ends at the anchor (above), 1 starts at it (below), 2 centred
    GXPoint m_labelAnchor;
    GXPoint m_titleAnchor;

private:
    // Moves what the drag holds (label, body, handle) by the way from the last mouse point to
    // image point now, which becomes the last point; true when the graphic changed and asked
    // for a repaint.
    bool DragStep(const GXPointF& now);
    // Label and title text with a one-pixel shadow, laid out from a measured box.
    void DrawText(HDC dc, const GXString& text, bool asLabel);
    void DrawHandles(HDC dc);

    bool m_selected = false;
    bool m_visible = true;
    int m_hitKind = HitNone;
    int m_hitIndex = 0;
    GXGraphicBox m_labelBox;
    bool m_dragging = false;
    GXPointF m_lastPoint;
    GXPointF m_downPoint;
    GXString m_fontName = "Microsoft YaHei";
    float m_fontSize = 14.0f;
    std::vector<IGXGraphicObjectCallback*> m_objectCallbacks;
};
