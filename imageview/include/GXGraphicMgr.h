#pragma once

#include "IGXGraphicMgr.h"
#include "ImagoraApi.h"

// The graphic manager that every image object embeds. A handle: copies share one record
// (and so the graphics), which the last copy frees. Used on the UI thread only.
class IMAGORA_API GXGraphicMgr : public IGXGraphicMgr, public IGXGraphicObjectCallback
{
public:
    GXGraphicMgr();
    GXGraphicMgr(const GXGraphicMgr& other);
    GXGraphicMgr& operator=(const GXGraphicMgr& other);
    // The last handle deletes the graphics, without events.
    virtual ~GXGraphicMgr();

    // Recomputes every graphic's result (the image's pixels changed).
    void UpdateGraphics();
    // The image that embeds the manager, handed to every graphic.
    void SetImageObject(IGXImageObject* image);
    // The window that shows the graphics, handed to every graphic.
    void SetGraphicWindow(IGXGraphicWindow* window);
    // A window message for the graphics, topmost first; true when one consumed it. A
    // press selects the graphic that took it; the Delete key deletes the selected one.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Every graphic in drawing order; nothing without a window.
    void Draw(HDC dc);

    IGXGraphic* AddGraphic(const char* type, const GXArray<GXPointF>& points, bool select) override;
    IGXGraphic* GetGraphicAt(int index) override;
    IGXGraphic* GetGraphicByTitle(char* title) override;
    int GetGraphicIndex(IGXGraphic* graphic) override;
    void DeleteAt(int index) override;
    bool DeleteSelected() override;
    void ClearAll() override;
    IGXGraphic* AddRangeLine(GXPointF a, GXPointF b) override;
    IGXGraphic* AddRectangle(GXPointF corner, int width, int height) override;
    IGXGraphic* AddCircle(GXPointF centre, int radius) override;
    int GetCount() override;
    IGXGraphic* GetSelected() override;
    void SetSelectedAt(int index) override;
    void SetSelectedByTitle(char* title) override;
    void CancelSelected() override;
    IGXGraphic* AddSlices(GXPointF point, bool select) override;
    IGXGraphic* AddSlices(GXPointF a, GXPointF b) override;
    void RegisterCallback(IGXGraphicCallback* callback) override;
    void UnRegisterCallback(IGXGraphicCallback* callback) override;
    void SetDefaultSlicesParam(double thickness, double spacing) override;
    void DeleteAllSlices() override;
    void SetSlicesSpacing(float spacing) override;
    float GetSliceSpacing() override;
    void SetSlicesFOV(int fov) override;
    void SetSlicesThickness(float thickness) override;
    float GetSliceThickness() override;
    void SetSlicesVisible(bool visible) override;

    // A graphic changed its own data: passed on to the listeners.
    void OnGraphicObjectChangedEvent(IGXGraphic* graphic) override;

private:
    struct Record;

    Record* m_record;
};
