#pragma once
// A VR builder over the small cube volume, shown in a plain image window on a shown
// host, with the builders stored as the 3D window stores them (key 0 the VR builder,
// key 1 the MPR builder). Every render of the volume costs a pass of worker threads:
// tests count them.
#include "view3d/mpr/MPRBuilder.h"
#include "view3d/vr/tests/VRTestScene.h"

#include "../../../view2d/tests/TestHost.h"

#include "GXImageWindow.h"
#include "GXPluginMgr.h"

#include <gtest/gtest.h>

#include <algorithm>

class Scene3D : public ::testing::Test
{
  protected:
    // The window is width x height; the VR raster is 2 pixels smaller each way.
    static constexpr int width = 160;
    static constexpr int height = 160;

    void SetUp() override
    {
        window.GetPluginMgr()->Clear();
        ASSERT_NE(window.Create(host.hwnd(), 0, 0, 0, 0), nullptr);
        window.MoveWindow(0, 0, width, height);
        ASSERT_TRUE(vr.Build(volume.data, nullptr));
        vr.GetImage()->hostWindow = &window;
        window.SetUserData(&vr, 0);
        window.SetUserData(&mpr, 1);
        window.SetImageObject(vr.GetImage(), 0);
    }

    void TearDown() override
    {
        window.SetImageObject(nullptr, 0);
        for (int type = 1; type <= 3; ++type)
            vr.RemovePlane(mpr.GetPlane(type), false);
        vr.SetMPRBuilder(nullptr);
    }

    // Makes the MPR planes and blends the planes of the given types into the rendering.
    void BlendPlanes(std::initializer_list<int> types)
    {
        ASSERT_TRUE(mpr.Init(volume.data, nullptr));
        vr.SetMPRBuilder(&mpr);
        for (int type : types)
            vr.AddPlane(mpr.GetPlane(type), false);
    }

    // Turns the camera and renders at the window's size.
    void Turn(float horizontal, float vertical)
    {
        {
            std::lock_guard<std::mutex> lock(vr.GetEngineLock());
            vr.GetEngine().RotateH(horizontal);
            vr.GetEngine().RotateV(vertical);
        }
        vr.Render();
    }

    template <typename Plugin> Plugin* Install(Plugin* plugin)
    {
        window.GetPluginMgr()->AddPlugin(plugin);
        return plugin;
    }

    HWND Wnd() { return window.GetHWND(); }

    CubeVolume volume;
    TestHost host{width, height};
    GXImageWindow window;
    // Declared after the window: it is destroyed first, and the window shows its image
    // no more by then.
    MPRBuilder mpr;
    VRBuilder vr;
};
