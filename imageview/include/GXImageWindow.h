#pragma once
// The child window that shows one image object with its plug-ins on top. It
// paints double-buffered, offers every mouse and key message to its plug-ins
// and then to its listeners, turns a right click that barely moved into a
// context menu, and marks a selected image with a coloured border.
#include "GXWindowBase.h"
#include "IGXImageObject.h"
#include "IGXImageWnd.h"
#include "IPluginHost.h"
#include "ImagoraApi.h"

#include <GXPoint.h>

#include <memory>

class GXImageObject;
class GXPluginMgr;
class MemoryCanvas;
struct GXImageWindowData;

class IMAGORA_API GXImageWindow : public GXWindowBase,
                                  public IGXImageWnd,
                                  public IGXImageObjectCallback,
                                  public IPluginHost
{
public:
    // Installs the default plug-ins; the right button drives "WW", the middle
    // button "ZOOM", the left button and the wheel nothing until a mouse mode is set.
    GXImageWindow();
    ~GXImageWindow() override;
    GXImageWindow(const GXImageWindow&) = delete;
    GXImageWindow& operator=(const GXImageWindow&) = delete;

    // Shows an image object (not owned; null clears) and repaints at once. The
    // index is kept even when the image is the one already shown.
    void SetImageObject(GXImageObject* image, int index);
    // Null and duplicates are ignored.
    void RegisterCallback(IGXImageWindowCallback* callback);
    void UnRegisterCallback(IGXImageWindowCallback* callback);
    // To every plug-in.
    void SetTextColor(unsigned long argb);
    void SetLineColor(unsigned long argb);
    void ShowSelectedBorder(bool show);
    // Nothing when no plug-in has the keyword.
    void EnablePlugin(const char* keyword, bool enable, bool redraw);
    // Window point to image point (column, row) and back, through the rectangle
    // the image was last drawn in; false without an image.
    bool WindowToImageCoords(const GXPointF& window, GXPointF& image);
    bool WindowToImageCoords(const double* window, double* image);
    bool ImageToWindowCoords(const GXPointF& image, GXPointF& window);
    bool ImageToWindowCoords(const double* image, double* window);
    // The client size less the border.
    bool GetImageRenderSize(int& width, int& height);
    // The window's plug-ins, for windows that change the default set.
    GXPluginMgr* GetPluginMgr();

    const wchar_t* GetWindowClassName() const override;
    unsigned long GetWindowClassStyle() const override;
    const wchar_t* GetWindowName() const override;
    unsigned long GetWndStyle() const override;
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam, int& handled) override;
    // When the window is due for a paint, draws its picture now and keeps it for that
    // paint, so that several windows painted one after another show their new pictures at
    // once. The kept picture serves that one paint; DropComposed forgets it when none came.
    void ComposeForNextPaint();
    void DropComposed();
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnLButtonDBClick(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMButtonDown(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMButtonUp(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam, int& handled) override;

    HWND GetHWND() const override;
    void SetMouseLeft(const char* keyword) override;
    void SetMouseMode2D(GXMouseMode2D mode) override;
    GXMouseMode2D GetMouseMode2D() override;
    IGXImageObject* GetImageObject() override;
    bool SetLocationLine(IGXImageObject* source) override;
    void HidePatientData(bool hide) override;
    bool IsHidePatientData() override;
    HBITMAP CaptureWindowToBitmap() override;

    // Repaints when the shown image changed.
    void OnImageObjectUpdated(GXImageObject* object, unsigned int event, long param) override;

    HWND GetHostWnd() override;
    void UpdateHostWnd() override;
    IGXImageObject* GetDataObject() override;
    IGXImageWnd* GetImageWnd() override;
    RECT GetScreenRect() override;
    void UpdateScreen() override;
    bool ScreenToImageCoords(const double* window, double* image) override;
    bool ScreenToImageCoords(const GXPointF& window, GXPointF& image) override;
    bool ImageToScreenCoords(const double* image, double* window) override;
    bool ImageToScreenCoords(const GXPointF& image, GXPointF& window) override;
    void RegisterHostCallback(IPluginHostCallback* callback) override;
    void UnRegisterHostCallback(IPluginHostCallback* callback) override;
    bool GetDeviceSize(int& width, int& height) override;
    bool GetFontSize(float& points) override;
    void* GetUserData(int key) override;
    void SetUserData(void* value, int key) override;
    int GetImageObjectIndex() override;

protected:
    // Draws the shown image into rect of dc; rect becomes the render rectangle.
    virtual void DrawImage(HDC dc, RECT rect);

    void TriggerImageWindowMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam);
    void TriggerImageObjectChangedEvent(IGXImageObject* image);
    // The plug-ins' answer (false without an image); the listeners hear of the
    // message in any case.
    bool NotifyMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void DrawBorder(HDC dc, RECT rect);
    void DrawPluginsBefore(HDC dc, RECT rect);
    void DrawPlugins(HDC dc, RECT rect);
    void DrawForegroundText(HDC dc, RECT rect);

private:
    std::unique_ptr<MemoryCanvas> Compose(int width, int height);
    GXImageWindowData* m_data;
};
