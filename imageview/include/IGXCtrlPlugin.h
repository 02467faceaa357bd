#pragma once
// A plug-in of an image window: draws before or after the image and handles the
// window's input. Found by its keyword ("WW", "ZOOM", "GRAPHICS", ...).
#include <windows.h>

class IPluginHost;

class IGXCtrlPlugin
{
public:
    // The plug-in manager deletes its plug-ins through this destructor.
    virtual ~IGXCtrlPlugin() = default;
    // Offered every message before the button routing.
    virtual bool IsAlwaysActive() { return false; }
    // The keyword, compared exactly.
    virtual const char* GetName() = 0;
    virtual void SetEnable(bool /*enable*/) {}
    virtual void SetPluginHost(IPluginHost* host) = 0;
    // True when the message is consumed.
    virtual bool OnMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
    // Drawn before the image.
    virtual void DrawBefore(HDC /*dc*/, RECT /*rect*/) {}
    // Drawn after the image.
    virtual void Draw(HDC /*dc*/, RECT /*rect*/) {}
    virtual HCURSOR GetCursor() { return LoadCursor(nullptr, IDC_ARROW); }
    virtual void SetTextColor(unsigned long /*argb*/) {}
    virtual void SetLineColor(unsigned long /*argb*/) {}
    virtual void Reserved(unsigned long /*value*/) {}
};
