/*
 * Sets up GXImageWindow, attaches its image and answers the plug-in host calls. The constructor
 * fills a plug-in manager whose order is the drawing order and binds the right and middle buttons;
 * the window then acts both as image window and as the plug-ins' host. Attaching an image
 * registers the window with it, so that data updates repaint, and announces the change to both
 * listener lists. Coordinate conversions go through the image object using renderRect, the
 * rectangle last set while painting, so they follow the latest paint. All state lives in the
 * GXImageWindowData record, which the destructor frees after the plug-ins are cleared.
 */
#include "GXImageWindow.h"

#include "GXImageObject.h"
#include "GXPluginMgr.h"
#include "core/Listeners.h"
#include "view2d/plugins/GXPluginDrag.h"
#include "view2d/plugins2d/GXPluginGraphic.h"
#include "view2d/plugins2d/GXPluginInfo.h"
#include "view2d/plugins2d/GXPluginLoc.h"
#include "view2d/plugins2d/GXPluginOrient.h"
#include "view2d/plugins2d/GXPluginOverlay.h"
#include "view2d/plugins2d/GXPluginRuler.h"
#include "view2d/plugins2d/GXPluginValue.h"
#include "view2d/window/CaptureWindowBitmap.h"
#include "view2d/window/ImageWindowRecord.h"
#include "view2d/window/OverlayFontSize.h"

#include <GXRectF.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* MouseModeKeyword(GXMouseMode2D mode)
{
    // The table is indexed by mode, so its order must follow GXMouseMode2D up to GXMouseSlices;
    // any mode outside 0..GXMouseSlices gives the empty keyword.
    static const char* const keywords[] = {"",          "WW",      "ZOOM",   "PAN",   "VALUE",
                                           "RECTANGLE", "ELLIPSE", "LENGTH", "ANGLE", "SLICES"};
    return mode >= 0 && mode <= GXMouseSlices ? keywords[mode] : "";
}

GXRectF ToRectF(const RECT& rect)
{
    // RECT holds edges but this GXRectF is built from left, top, width and height: {10,20,110,70}
    // becomes {10,20,100,50}.
    return GXRectF{static_cast<float>(rect.left), static_cast<float>(rect.top),
                   static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top)};
}

} // namespace

GXImageWindow::GXImageWindow() : m_data(new GXImageWindowData)
{
    // List order is drawing order.
    GXPluginMgr& plugins = m_data->plugins;
    plugins.AddPlugin(new GXPluginOverlay);
    plugins.AddPlugin(new GXPluginInfo);
    plugins.AddPlugin(new GXPluginOrient);
    plugins.AddPlugin(new GXPluginWW);
    plugins.AddPlugin(new GXPluginZoom);
    plugins.AddPlugin(new GXPluginPan);
    plugins.AddPlugin(new GXPluginGraphic);
    plugins.AddPlugin(new GXPluginValue);
    plugins.AddPlugin(new GXPluginLoc);
    plugins.AddPlugin(new GXPluginRuler);
    // Right and middle buttons go to the plug-ins registered under "WW" and "ZOOM"; the left
    // button is chosen later through SetMouseLeft or SetMouseMode2D.
    plugins.SetRButtonPlugin("WW");
    plugins.SetMButtonPlugin("ZOOM");
    // The host is set only once every plug-in is in the manager.
    plugins.SetPluginHost(this);
}

GXImageWindow::~GXImageWindow()
{
    // Unregistering first stops the image from calling back into a window that is being destroyed.
    if (m_data->image)
        m_data->image->UnRegisterCallback(this);
    // While the record is whole: plug-ins leave the host and the image as they go.
    m_data->plugins.Clear();
    delete m_data;
}

void GXImageWindow::SetImageObject(GXImageObject* image, int index)
{
    // The index is stored even when the image is unchanged.
    m_data->imageIndex = index;
    // The same image again causes no re-registration, no event and no redraw.
    if (image == m_data->image)
        return;
    if (m_data->image)
        m_data->image->UnRegisterCallback(this);
    m_data->image = image;
    if (image)
        image->RegisterCallback(this);
    // Listeners hear of the new image, which may be null, before the window repaints with it.
    TriggerImageObjectChangedEvent(image);
    UpdateWindow();
}

void GXImageWindow::RegisterCallback(IGXImageWindowCallback* callback)
{
    AddListener(m_data->listeners, callback);
}

void GXImageWindow::UnRegisterCallback(IGXImageWindowCallback* callback)
{
    RemoveListener(m_data->listeners, callback);
}

void GXImageWindow::SetTextColor(unsigned long argb)
{
    m_data->plugins.SetTextColor(argb, nullptr);
}

void GXImageWindow::SetLineColor(unsigned long argb)
{
    m_data->plugins.SetLineColor(argb, nullptr);
}

void GXImageWindow::ShowSelectedBorder(bool show)
{
    if (show == m_data->showSelectedBorder)
        return;
    m_data->showSelectedBorder = show;
    // The border colour only changes for a selected image, so only then is a redraw needed.
    if (m_data->image && m_data->image->IsSelected())
        UpdateWindow();
}

void GXImageWindow::EnablePlugin(const char* keyword, bool enable, bool redraw)
{
    IGXCtrlPlugin* plugin = m_data->plugins.GetPlugin(keyword);
    if (!plugin)
        return;
    plugin->SetEnable(enable);
    if (redraw)
        UpdateWindow();
}

bool GXImageWindow::WindowToImageCoords(const GXPointF& window, GXPointF& image)
{
    // Without an image this is false and the output is left untouched.
    return m_data->image &&
           m_data->image->RenderRectToImageCoords(ToRectF(m_data->renderRect), window, image);
}

bool GXImageWindow::WindowToImageCoords(const double* window, double* image)
{
    return m_data->image &&
           m_data->image->RenderRectToImageCoords(ToRectF(m_data->renderRect), window, image);
}

bool GXImageWindow::ImageToWindowCoords(const GXPointF& image, GXPointF& window)
{
    return m_data->image &&
           m_data->image->ImageToRenderRectCoords(ToRectF(m_data->renderRect), image, window);
}

bool GXImageWindow::ImageToWindowCoords(const double* image, double* window)
{
    return m_data->image &&
           m_data->image->ImageToRenderRectCoords(ToRectF(m_data->renderRect), image, window);
}

bool GXImageWindow::GetImageRenderSize(int& width, int& height)
{
    RECT client{};
    if (!GetClientRect(GetWindow(), &client))
        return false;
    // Two pixels come off each way for the one-pixel frame on each side: a 200x100 client gives
    // 198x98.
    width = client.right - client.left - 2;
    height = client.bottom - client.top - 2;
    return true;
}

GXPluginMgr* GXImageWindow::GetPluginMgr()
{
    return &m_data->plugins;
}

const wchar_t* GXImageWindow::GetWindowClassName() const
{
    return L"ImageWindowClass";
}

unsigned long GXImageWindow::GetWindowClassStyle() const
{
    return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

const wchar_t* GXImageWindow::GetWindowName() const
{
    return L"ImageWindowWnd";
}

unsigned long GXImageWindow::GetWndStyle() const
{
    return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}

HWND GXImageWindow::GetHWND() const
{
    // GetWindow is not const, so the const method casts it away to reach the stored handle.
    return const_cast<GXImageWindow*>(this)->GetWindow();
}

void GXImageWindow::SetMouseLeft(const char* keyword)
{
    m_data->plugins.SetLButtonPlugin(keyword);
}

void GXImageWindow::SetMouseMode2D(GXMouseMode2D mode)
{
    // An unknown mode becomes the empty keyword.
    m_data->plugins.SetLButtonPlugin(MouseModeKeyword(mode));
}

GXMouseMode2D GXImageWindow::GetMouseMode2D()
{
    const char* name = m_data->plugins.GetLButtonPlugin();
    if (!name)
        return GXMouseNone;
    // Only these three modes are recognised on the way back; any other left-button plug-in, such
    // as "LENGTH", reads back as GXMouseNone.
    for (GXMouseMode2D mode : {GXMouseWindowLevel, GXMouseZoom, GXMousePan}) {
        if (std::strcmp(name, MouseModeKeyword(mode)) == 0)
            return mode;
    }
    return GXMouseNone;
}

IGXImageObject* GXImageWindow::GetImageObject()
{
    return m_data->image;
}

bool GXImageWindow::SetLocationLine(IGXImageObject* source)
{
    return m_data->plugins.SetLocationLine(source);
}

void GXImageWindow::HidePatientData(bool hide)
{
    if (hide == m_data->hidePatientData)
        return;
    m_data->hidePatientData = hide;
    UpdateWindow();
}

bool GXImageWindow::IsHidePatientData()
{
    return m_data->hidePatientData;
}

HBITMAP GXImageWindow::CaptureWindowToBitmap()
{
    // Border 1 leaves out one pixel on each side of the window.
    return CaptureWindowBitmap(GetWindow(), 1);
}

void GXImageWindow::OnImageObjectUpdated(GXImageObject* object, unsigned int event, long)
{
    // Only DataUpdate from the image currently shown triggers a repaint; other events and stale
    // images are ignored.
    if (object == m_data->image && event == DataUpdate)
        UpdateWindow();
}

HWND GXImageWindow::GetHostWnd()
{
    return GetWindow();
}

void GXImageWindow::UpdateHostWnd()
{
    UpdateWindow();
}

IGXImageObject* GXImageWindow::GetDataObject()
{
    return m_data->image;
}

IGXImageWnd* GXImageWindow::GetImageWnd()
{
    return this;
}

RECT GXImageWindow::GetScreenRect()
{
    // This is the rectangle stored by the last MoveWindow, not one queried from the system.
    return GetWindowRect();
}

void GXImageWindow::UpdateScreen()
{
    UpdateWindow();
}

bool GXImageWindow::ScreenToImageCoords(const double* window, double* image)
{
    // Screen coordinates here are the window's coordinates; the call goes to the window
    // conversion.
    return WindowToImageCoords(window, image);
}

bool GXImageWindow::ScreenToImageCoords(const GXPointF& window, GXPointF& image)
{
    return WindowToImageCoords(window, image);
}

bool GXImageWindow::ImageToScreenCoords(const double* image, double* window)
{
    return ImageToWindowCoords(image, window);
}

bool GXImageWindow::ImageToScreenCoords(const GXPointF& image, GXPointF& window)
{
    return ImageToWindowCoords(image, window);
}

void GXImageWindow::RegisterHostCallback(IPluginHostCallback* callback)
{
    AddListener(m_data->hostListeners, callback);
}

void GXImageWindow::UnRegisterHostCallback(IPluginHostCallback* callback)
{
    RemoveListener(m_data->hostListeners, callback);
}

bool GXImageWindow::GetDeviceSize(int& width, int& height)
{
    // The primary screen's size in pixels; the result is always true.
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    return true;
}

bool GXImageWindow::GetFontSize(float& points)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    // Only the vertical DPI is needed, so the screen DC is released before the calculation.
    const int logPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const RECT rect = GetScreenRect();
    int screenWidth = 0;
    int screenHeight = 0;
    GetDeviceSize(screenWidth, screenHeight);
    // The window's height, the screen's height and the DPI set the overlay font size; abs keeps
    // the height positive whatever the edge order.
    points = OverlayFontPoints(std::abs(rect.bottom - rect.top), screenHeight, logPixelsY);
    return true;
}

void* GXImageWindow::GetUserData(int key)
{
    // find is used so that a missing key gives null without adding an entry, as operator[] would.
    const auto found = m_data->userData.find(key);
    return found == m_data->userData.end() ? nullptr : found->second;
}

void GXImageWindow::SetUserData(void* value, int key)
{
    // An existing value under the same key is overwritten.
    m_data->userData[key] = value;
}

int GXImageWindow::GetImageObjectIndex()
{
    return m_data->imageIndex;
}
