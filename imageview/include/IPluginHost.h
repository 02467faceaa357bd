#pragma once
// What a plug-in may ask of the window that carries it.
#include <GXPoint.h>

#include <windows.h>

class IGXImageObject;
class IGXImageWnd;

// A listener of a plug-in host.
class IPluginHostCallback
{
public:
    // The host now shows another image object, or none.
    virtual void OnImageObjectChangedEvent(IGXImageObject* image) = 0;

protected:
    ~IPluginHostCallback() = default;
};

class IPluginHost
{
public:
    virtual HWND GetHostWnd() = 0;
    // Invalidates the whole window and repaints it at once.
    virtual void UpdateHostWnd() = 0;
    // The shown image object, or null.
    virtual IGXImageObject* GetDataObject() = 0;
    virtual IGXImageWnd* GetImageWnd() = 0;
    // The window's rectangle in its parent, as last placed.
    virtual RECT GetScreenRect() = 0;
    virtual void UpdateScreen() = 0;
    // Window point (x, y) to image point (column, row) and back; false without an image.
    virtual bool ScreenToImageCoords(const double* window, double* image) = 0;
    virtual bool ScreenToImageCoords(const GXPointF& window, GXPointF& image) = 0;
    virtual bool ImageToScreenCoords(const double* image, double* window) = 0;
    virtual bool ImageToScreenCoords(const GXPointF& image, GXPointF& window) = 0;
    // Null and duplicates are ignored.
    virtual void RegisterHostCallback(IPluginHostCallback* callback) = 0;
    virtual void UnRegisterHostCallback(IPluginHostCallback* callback) = 0;
    // The primary screen's size.
    virtual bool GetDeviceSize(int& width, int& height) = 0;
    // The size of overlay text for this window, in points.
    virtual bool GetFontSize(float& points) = 0;
    // Values stored by key, not owned; null when none.
    virtual void* GetUserData(int key) = 0;
    virtual void SetUserData(void* value, int key) = 0;
    // The index given with the shown image.
    virtual int GetImageObjectIndex() = 0;

protected:
    ~IPluginHost() = default;
};
