#pragma once
// A real MPR window in a shown host, showing one plane of an MPR builder over a small
// generated CT-like volume, with a callback that records what the plug-ins ask for.
#include "../../../view2d/tests/TestHost.h"
#include "MPRTestVolume.h"

#include "view3d/mpr/MPRBuilder.h"
#include "view3d/windows/GXImageWindowMPR.h"

#include "GXPluginMgr.h"

#include <gtest/gtest.h>

#include <vector>

struct RecordingMPRCallback : IGXMPRImageWindowCallback
{
    struct Call
    {
        GXImageWindow* window;
        int mode;
        float thickness;
        GXPoint3F position;
    };
    std::vector<Call> modes, thicknesses, moves;

    void OnSetRenderMode(GXImageWindow* window, int mode) override { modes.push_back({window, mode, 0, {}}); }
    void OnSetSlabThickness(GXImageWindow* window, float thickness) override
    {
        thicknesses.push_back({window, 0, thickness, {}});
    }
    void OnMoveCross(GXImageWindow* window, const GXPoint3F& position) override
    {
        moves.push_back({window, 0, 0, position});
    }
};

// 32^3 voxels of 0.7 x 0.7 x 2.5 mm, a smooth gradient.
inline int SceneVoxel(int i, int j, int k)
{
    return 10 * i + 20 * j + 30 * k - 800;
}

struct MPRScene
{
    TestVolume volume{32, 32, 32, SceneVoxel, {0.7f, 0.7f, 2.5f}, {-11.0f, -20.0f, 40.0f}};
    GXDcmFile source;
    MPRBuilder builder;
    RecordingMPRCallback callback;
    TestHost host;
    GXImageWindowMPR window;

    // A window of width x height client pixels showing the plane of that type.
    MPRScene(int width, int height, int type) : host(width, height)
    {
        FillSourceHeader(source);
        EXPECT_TRUE(builder.Init(volume.data, &source));
        window.Create(host.hwnd(), 0, 0, 0, 0);
        window.MoveWindow(0, 0, width, height);
        window.SetMPRCallback(&callback);
        window.SetUserData(&builder, 0);
        window.SetImageObject(builder.GetPlane(type), 0);
        Paint();
    }
    GXImageObjectEx* Plane() { return static_cast<GXImageObjectEx*>(window.GetImageObject()); }
    HWND Hwnd() const { return window.GetHWND(); }
    Capture Paint()
    {
        window.UpdateHostWnd();
        return CaptureClient(window.GetHWND());
    }
    template <typename Plugin> Plugin* Find(const char* keyword)
    {
        return dynamic_cast<Plugin*>(window.GetPluginMgr()->GetPlugin(keyword));
    }
    // The image's inner rectangle: the client area less the 1-pixel border.
    RECT Inner() const
    {
        RECT client{};
        GetClientRect(window.GetHWND(), &client);
        InflateRect(&client, -1, -1);
        return client;
    }
};
