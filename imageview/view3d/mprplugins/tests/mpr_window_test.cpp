/*
 * Tests of GXImageWindowMPR against its plugin manager and host. The first two tests check what a
 * fresh window sets up: the order of its plugins, which plugins stay always active, and which
 * plugins the mouse buttons are bound to. The third test checks that FromHost leads from an
 * IPluginHost back to the MPR window and its callback. The last test drives an axial MPRScene with
 * real window messages: the wheel must leave the zoom alone, and a right-button drag must change
 * the window.
 */
#include "MPRScene.h"

#include "view2d/plugins/GXPluginDrag.h"
#include "view3d/mprplugins/GXPluginMPRCross.h"
#include "view3d/mprplugins/GXPluginMPRInfo.h"

#include <string>

namespace {

// Collects the plugin names in the manager's own order, so the tests below compare the whole order
// at once.
std::vector<std::string> Keywords(GXPluginMgr* plugins)
{
    std::vector<std::string> names;
    for (int i = 0; i < plugins->GetPluginCount(); ++i)
        names.push_back(plugins->GetPluginAt(i)->GetName());
    return names;
}

TEST(MPRWindow, AFreshWindowDrawsTheCrossThirdAndTheMPRCornerTextInPlaceOfThePlainOne)
{
    GXImageWindowMPR window;
    GXPluginMgr* plugins = window.GetPluginMgr();
    EXPECT_EQ(Keywords(plugins),
              (std::vector<std::string>{"OVERLAY", "OVERINFO", "MPRCROSS", "ORIENT", "WW", "ZOOM", "PAN",
                                        "GRAPHICS", "VALUE", "LOC", "RULER"}));
    // Index 1 is the OVERINFO slot. It must hold the MPR corner-text plugin, not the plain one.
    EXPECT_NE(dynamic_cast<GXPluginMPRInfo*>(plugins->GetPluginAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<GXPluginMPRCross*>(plugins->GetPluginAt(2)), nullptr);
    EXPECT_TRUE(plugins->GetPluginAt(1)->IsAlwaysActive());
    EXPECT_TRUE(plugins->GetPluginAt(2)->IsAlwaysActive());
}

TEST(MPRWindow, RightAndMiddleStayOnThe2DPluginsLeftIsUnbound)
{
    GXImageWindowMPR window;
    GXPluginMgr* plugins = window.GetPluginMgr();
    EXPECT_STREQ(plugins->GetRButtonPlugin(), "WW");
    EXPECT_STREQ(plugins->GetMButtonPlugin(), "ZOOM");
    EXPECT_EQ(plugins->GetLButtonPlugin(), nullptr);
    EXPECT_NE(dynamic_cast<GXPluginWW*>(plugins->GetPlugin("WW")), nullptr);
    EXPECT_NE(dynamic_cast<GXPluginZoom*>(plugins->GetPlugin("ZOOM")), nullptr);
}

TEST(MPRWindow, PluginsFindTheCallbackThroughTheirHost)
{
    GXImageWindowMPR window;
    RecordingMPRCallback callback;
    IPluginHost* host = &window;
    EXPECT_EQ(GXImageWindowMPR::FromHost(host), &window);
    EXPECT_EQ(GXImageWindowMPR::FromHost(host)->GetMPRCallback(), nullptr);
    window.SetMPRCallback(&callback);
    EXPECT_EQ(GXImageWindowMPR::FromHost(host)->GetMPRCallback(), &callback);

    // FromHost returns null for a host that is not an MPR window, and for a null host.
    GXImageWindow plain;
    EXPECT_EQ(GXImageWindowMPR::FromHost(&plain), nullptr);
    EXPECT_EQ(GXImageWindowMPR::FromHost(nullptr), nullptr);
}

TEST(MPRWindow, ARightDragOverAPlaneChangesItsWindowAndTheWheelNothing)
{
    MPRScene scene(200, 200, V3MPRAxial);
    const GXImagePresentationState before = scene.Plane()->GetImagePresentationState();
    // The wheel message is sent at the same point the drag uses below. The zoom must come out
    // unchanged.
    SendMessageW(scene.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(100, 100));
    EXPECT_EQ(scene.Plane()->GetImagePresentationState().zoom, before.zoom);
    // The drag presses the right button at the first point and then moves through the other
    // points.
    Drag(scene.Hwnd(), WM_RBUTTONDOWN, {{40, 150}, {60, 150}, {90, 120}});
    const GXImagePresentationState& after = scene.Plane()->GetImagePresentationState();
    // Either value changing is enough: a drag can move the width alone or the centre alone.
    EXPECT_TRUE(after.windowWidth != before.windowWidth || after.windowCentre != before.windowCentre);
}

} // namespace
