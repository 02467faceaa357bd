#pragma once

#include "GXGraphicData.h"

#include <windows.h>

class IGXImageObject;
class IGXGraphic;

// What a graphic asks of the window that shows it. Window points are in window pixels,
// image points in (column, row).
class IGXGraphicWindow
{
public:
    // Repaints now.
    virtual void UpdateWindow() = 0;
    virtual bool ImageToScreenCoords(const GXPointF& image, GXPointF& window) = 0;
    virtual bool ScreenToImageCoords(const GXPointF& window, GXPointF& image) = 0;

protected:
    ~IGXGraphicWindow() = default;
};

// A listener for changes a graphic makes to its own data.
class IGXGraphicObjectCallback
{
public:
    virtual void OnGraphicObjectChangedEvent(IGXGraphic* graphic) = 0;

protected:
    ~IGXGraphicObjectCallback() = default;
};

// A measurement or slice-planning graphic laid over one image. Points are kept in image
// coordinates; everything on screen is recomputed from them at every paint. Graphics are
// deleted by their owner through the concrete class, never through this face.
class IGXGraphic
{
public:
    virtual const GXString& GetType() = 0;
    virtual const GXArray<GXPointF>& GetPoints() = 0;
    // False, keeping the old points, when the count does not suit the shape; otherwise
    // the result and label are recomputed (the window is not repainted).
    virtual bool SetPoints(const GXArray<GXPointF>& points) = 0;
    virtual const GXString& GetTitle() = 0;
    // Null clears the title.
    virtual void SetTitle(const char* title) = 0;
    virtual const GXGraphicResult& GetResult() = 0;
    virtual const GXGraphicData& GetData() = 0;
    // The image the graphic measures (borrowed).
    virtual void SetImageObject(IGXImageObject* image) = 0;
    // False unless the keyword is this shape's and the point count suits it.
    virtual bool SetData(const GXGraphicData& data) = 0;
    // Exact, case-sensitive comparison with the shape keyword.
    virtual bool IsType(const char* keyword) = 0;
    virtual bool CheckPoints(const GXArray<GXPointF>& points) = 0;
    virtual void Calculate() = 0;
    virtual bool UpdateText() = 0;
    virtual bool UpdateShape() = 0;
    // The record after one drag step from last to now; false (out untouched) when the
    // step is below 0.005 image pixels in both axes or the hit does not move anything.
    virtual bool DragTo(int hitKind, int hitIndex, GXPointF down, GXPointF last, GXPointF now,
                        GXGraphicData& out) = 0;
    virtual void OnDragBegin(int hitKind, int hitIndex, GXPointF down) = 0;
    virtual void OnDragEnd(int hitKind, int hitIndex, GXPointF down) = 0;
    virtual void DrawShape(HDC dc) = 0;
    // Mouse messages of the window; true when the graphic consumed the message.
    virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void DrawTitle(HDC dc) = 0;
    virtual void DrawLabel(HDC dc) = 0;

protected:
    ~IGXGraphic() = default;
};
