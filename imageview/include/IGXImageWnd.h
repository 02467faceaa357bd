#pragma once
// The face of an image window for the series windows and hosts, and its listener.
#include "GXMouseMode2D.h"

#include <windows.h>

class GXImageWindow;
class IGXImageObject;

class IGXImageWnd
{
public:
    virtual HWND GetHWND() const = 0;
    // Binds the left button to the plug-in of a keyword (shape keywords included).
    virtual void SetMouseLeft(const char* keyword) = 0;
    virtual void SetMouseMode2D(GXMouseMode2D mode) = 0;
    // From the left-button plug-in: window and level, zoom, pan, otherwise none.
    virtual GXMouseMode2D GetMouseMode2D() = 0;
    virtual IGXImageObject* GetImageObject() = 0;
    // The image whose plane is drawn as a reference line; null for none.
    virtual bool SetLocationLine(IGXImageObject* source) = 0;
    virtual void HidePatientData(bool hide) = 0;
    virtual bool IsHidePatientData() = 0;
    // The window as shown, less a one-pixel border; the caller owns the bitmap.
    virtual HBITMAP CaptureWindowToBitmap() = 0;

protected:
    ~IGXImageWnd() = default;
};

// A listener of an image window.
class IGXImageWindowCallback
{
public:
    // Every message the window offered its plug-ins, after them, whatever they answered.
    virtual void OnImageWindowMessageEvent(GXImageWindow* /*window*/, UINT /*msg*/, WPARAM /*wParam*/,
                                           LPARAM /*lParam*/)
    {
    }
    // The window shows another image object, or none.
    virtual void OnImageObjectChangedEvent(GXImageWindow* /*window*/, IGXImageObject* /*image*/) {}

protected:
    ~IGXImageWindowCallback() = default;
};
