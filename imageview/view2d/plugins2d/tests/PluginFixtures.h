#pragma once
// Real files shown in a real image window, and small helpers of the plug-in tests.
#include "../../tests/TestHost.h"

#include "GXDcmObject.h"
#include "GXImageObject.h"
#include "GXImageWindow.h"
#include "GXPluginMgr.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// A DICOM object of a file and its image object.
struct FileImage
{
    GXDcmObject object;
    GXImageObject image;
    bool loaded = false;

    explicit FileImage(const std::string& path)
    {
        loaded = object.ParseDcmFile(path.c_str(), true);
        image.SetDcmObject(&object, 0);
    }
};

// An image window filling a shown host; its inner rectangle starts at (1, 1). Without its
// own plug-ins unless asked: a test adds the ones it looks at.
struct ShownWindow
{
    TestHost host;
    GXImageWindow window;

    ShownWindow(int width, int height, bool ownPlugins = false) : host(width, height)
    {
        if (!ownPlugins)
            window.GetPluginMgr()->Clear();
        window.Create(host.hwnd(), 0, 0, 0, 0);
        window.MoveWindow(0, 0, width, height);
    }
    // Hands the plug-in to the window's plug-in manager.
    template <typename Plugin> Plugin* Add(Plugin* plugin)
    {
        window.GetPluginMgr()->AddPlugin(plugin);
        return plugin;
    }
    void Show(GXImageObject* image, int index = 0) { window.SetImageObject(image, index); }
    Capture Paint()
    {
        window.UpdateHostWnd();
        return CaptureClient(window.GetHWND());
    }
    RECT Inner() const
    {
        RECT client{};
        GetClientRect(window.GetHWND(), &client);
        InflateRect(&client, -1, -1);
        return client;
    }
};

// Share of pixels in a rectangle of a capture that are exactly rgb.
inline double ShareOf(const Capture& capture, RECT area, uint32_t rgb)
{
    int found = 0, count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x, ++count)
            found += capture.At(x, y) == rgb;
    }
    return count ? double(found) / count : 0.0;
}
