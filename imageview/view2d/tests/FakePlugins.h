/*
 * Test doubles for the plug-in manager. Each FakePlugin appends a "name:message", "name:before" or
 * "name:draw" entry to a log shared with the test, so the order in which plug-ins are offered
 * messages and drawing can be read back. OnMessage returns true only for the messages in
 * `consumes`. The setters store what they are given in public fields that the test can check. The
 * destructor adds the name to `deletions` when that is set and marks the plug-in dead, so any
 * later GetName call raises the static askedAfterDeletion flag. NullPluginHost gives null, an
 * empty rectangle, false or 0 to every call.
 */
#pragma once
// Stand-ins for plug-ins and their host in tests of the plug-in manager.
#include "IGXCtrlPlugin.h"
#include "IPluginHost.h"

#include <set>
#include <string>
#include <vector>

// A plug-in that writes "name:message" to a shared log for every message it is
// offered and consumes the messages listed in `consumes`.
class FakePlugin : public IGXCtrlPlugin
{
public:
    // The log pointer is shared with the test and must outlive the plug-in.
    FakePlugin(std::string name, std::vector<std::string>* log, bool alwaysActive = false)
        : name(std::move(name)), log(log), alwaysActive(alwaysActive)
    {
    }
    ~FakePlugin() override
    {
        if (deletions)
            deletions->push_back(name);
        // The object is still being destroyed here, so a GetName call from elsewhere during this
        // time can still read `alive`.
        alive = false;
    }

    std::string name;
    std::vector<std::string>* log;
    bool alwaysActive;
    std::set<UINT> consumes;
    HCURSOR cursor = nullptr;
    IPluginHost* host = nullptr;
    bool enabled = true;
    unsigned long textColor = 0;
    unsigned long lineColor = 0;
    std::vector<std::string>* deletions = nullptr;
    // Set when anything asks a deleted plug-in for its name.
    static inline bool askedAfterDeletion = false;

    bool IsAlwaysActive() override { return alwaysActive; }
    const char* GetName() override
    {
        if (!alive)
            askedAfterDeletion = true;
        return name.c_str();
    }
    void SetEnable(bool enable) override { enabled = enable; }
    void SetPluginHost(IPluginHost* newHost) override { host = newHost; }
    bool OnMessage(UINT msg, WPARAM, LPARAM) override
    {
        log->push_back(name + ":" + std::to_string(msg));
        // The message is logged even when it is not consumed, so the log also shows plug-ins that
        // let a message pass.
        return consumes.count(msg) != 0;
    }
    void DrawBefore(HDC, RECT) override { log->push_back(name + ":before"); }
    void Draw(HDC, RECT) override { log->push_back(name + ":draw"); }
    HCURSOR GetCursor() override { return cursor; }
    void SetTextColor(unsigned long argb) override { textColor = argb; }
    void SetLineColor(unsigned long argb) override { lineColor = argb; }

private:
    // Checked by GetName; it is cleared only in the destructor.
    bool alive = true;
};

// A host that answers every question with nothing.
class NullPluginHost : public IPluginHost
{
public:
    HWND GetHostWnd() override { return nullptr; }
    void UpdateHostWnd() override {}
    IGXImageObject* GetDataObject() override { return nullptr; }
    IGXImageWnd* GetImageWnd() override { return nullptr; }
    RECT GetScreenRect() override { return RECT{}; }
    void UpdateScreen() override {}
    bool ScreenToImageCoords(const double*, double*) override { return false; }
    bool ScreenToImageCoords(const GXPointF&, GXPointF&) override { return false; }
    bool ImageToScreenCoords(const double*, double*) override { return false; }
    bool ImageToScreenCoords(const GXPointF&, GXPointF&) override { return false; }
    void RegisterHostCallback(IPluginHostCallback*) override {}
    void UnRegisterHostCallback(IPluginHostCallback*) override {}
    bool GetDeviceSize(int&, int&) override { return false; }
    bool GetFontSize(float&) override { return false; }
    void* GetUserData(int) override { return nullptr; }
    void SetUserData(void*, int) override {}
    int GetImageObjectIndex() override { return 0; }
};
