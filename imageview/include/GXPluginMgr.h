#pragma once
// Owns the plug-ins of one window: draws them in list order, routes the
// window's messages to them and swaps the cursor while a bound button is held.
#include "ImagoraApi.h"

#include <windows.h>

class IGXCtrlPlugin;
class IGXImageObject;
class IPluginHost;
struct GXPluginMgrData;

class IMAGORA_API GXPluginMgr
{
  public:
    GXPluginMgr();
    // Deletes every plug-in.
    ~GXPluginMgr();
    GXPluginMgr(const GXPluginMgr&) = delete;
    GXPluginMgr& operator=(const GXPluginMgr&) = delete;

    // Deletes every plug-in; the button keywords stay and bind again as plug-ins are added.
    void Clear();
    // Takes ownership, appends and binds the buttons again by keyword; false for null.
    bool AddPlugin(IGXCtrlPlugin* plugin);
    // Makes and appends a plug-in the manager knows by keyword ("OVERINFO",
    // "ORIENT", "RULER"); true when one of that keyword is already present.
    bool AddPlugin(const char* keyword);
    // Takes ownership and inserts before index (past the end, or negative: appends).
    // The button bindings are not resolved again.
    bool InsertPlugin(int index, IGXCtrlPlugin* plugin);
    // Deletes a plug-in of the list and binds the buttons again; false when absent.
    bool RemovePlugin(IGXCtrlPlugin* plugin);
    bool RemovePlugin(const char* keyword);
    // The first plug-in of that keyword, or null.
    IGXCtrlPlugin* GetPlugin(const char* keyword);
    int GetPluginCount();
    // The plug-in at a position of the drawing order; null out of range.
    IGXCtrlPlugin* GetPluginAt(int index);

    void SetPluginHost(IPluginHost* host);
    // Binds a button to the plug-in of a keyword, now or when one is added.
    // The left button also takes shape keywords ("RECTANGLE", "ELLIPSE",
    // "LENGTH", "ANGLE", "SLICES"), which bind the "GRAPHICS" plug-in and make it
    // draw that shape; any other left tool leaves it drawing none.
    void SetLButtonPlugin(const char* keyword);
    void SetRButtonPlugin(const char* keyword);
    void SetMButtonPlugin(const char* keyword);
    void SetWheelPlugin(const char* keyword);
    // The name of the bound plug-in, null when unbound.
    const char* GetLButtonPlugin();
    const char* GetRButtonPlugin();
    const char* GetMButtonPlugin();

    // A null keyword means every plug-in.
    void SetTextColor(unsigned long argb, const char* keyword);
    void SetLineColor(unsigned long argb, const char* keyword);
    void SetEnable(const char* keyword, bool enable);
    // Hands the image whose plane is drawn as a reference line to the "LOC" plug-in;
    // false when there is none.
    bool SetLocationLine(IGXImageObject* source);

    // Every plug-in in list order; nothing without a host.
    void DrawBefore(HDC dc, RECT rect);
    void Draw(HDC dc, RECT rect);
    // True when a plug-in consumed the message.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    // Binds the four buttons again from their keywords.
    void BindButtons();

    GXPluginMgrData* m_data;
};
