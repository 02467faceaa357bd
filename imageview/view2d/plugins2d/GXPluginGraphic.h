#pragma once
// "GRAPHICS": shows the measurement and slice-planning graphics of the window's image,
// hands them the window's messages (hover, drag, select, Delete), and while a shape tool
// is on the left button makes a new graphic with the mouse and gives it to the image's
// graphic manager when it is finished.
#include "IGXCtrlPlugin.h"
#include "IGXGraphic.h"
#include "IPluginHost.h"

#include <memory>
#include <string>

class GXGraphic;
class GXGraphicMgr;

class GXPluginGraphic : public IGXCtrlPlugin, public IGXGraphicWindow, public IPluginHostCallback
{
  public:
    GXPluginGraphic();
    // Detaches from the host and the image.
    ~GXPluginGraphic() override;
    GXPluginGraphic(const GXPluginGraphic&) = delete;
    GXPluginGraphic& operator=(const GXPluginGraphic&) = delete;

    const char* GetName() override { return "GRAPHICS"; }
    // Listens to the host and attaches to the image it shows.
    void SetPluginHost(IPluginHost* host) override;
    // True when a graphic, the graphic being drawn or a new one took the message.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The image's graphics in list order, then the one being drawn.
    void Draw(HDC dc, RECT rect) override;
    // The current shape's cursor; the arrow without one.
    HCURSOR GetCursor() override;

    // Through the host; nothing or false without one.
    void UpdateWindow() override;
    bool ImageToScreenCoords(const GXPointF& image, GXPointF& window) override;
    bool ScreenToImageCoords(const GXPointF& window, GXPointF& image) override;

    // The host shows another image: the graphic being drawn is dropped.
    void OnImageObjectChangedEvent(IGXImageObject* image) override;

    // The shape keyword made on the next press; empty makes none (a graphic being drawn
    // is still finished). Set by the plug-in manager with the left-button tool.
    void SetShape(const char* shape) { m_shape = shape ? shape : ""; }
    const std::string& GetShape() const { return m_shape; }
    // The graphic being drawn, or null.
    GXGraphic* GetPending() const { return m_pending.get(); }

  private:
    void Attach(IGXImageObject* image);
    GXGraphicMgr* Manager() const;
    // The image point under a window point of a message; (0, 0) when it cannot be had.
    GXPointF ImagePointOf(LPARAM lParam);
    // A release ends a step of the graphic being drawn: an angle goes on to its next point,
    // anything else is handed to the manager when it measures something or its points are
    // apart in image pixels (as on an image without pixel spacing); otherwise it is dropped.
    void EndDrawingStep(LPARAM lParam);
    // A new graphic of the current shape at the press, which starts dragging its last handle.
    bool StartGraphic(WPARAM wParam, LPARAM lParam);

    IPluginHost* m_host = nullptr;
    IGXImageObject* m_image = nullptr;
    std::string m_shape;
    std::unique_ptr<GXGraphic> m_pending;
};
