/*
 * Drives the window-level, zoom and pan drag plugins directly through OnMessage, with a stub host
 * that returns a fixed 300 x 200 rectangle. A press is consumed only once a host is set and it
 * returns an image. Moves and the release are consumed only between a press and its release. The
 * wheel is not consumed. A release at the point of the last move leaves the image's update stamp
 * as it was.
 */
#include "FakePlugins.h"
#include "ImageFiles.h"
#include "view2d/plugins/GXPluginDrag.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A host that shows one image in a window of 300 x 200.
class ImageHost : public NullPluginHost
{
public:
    // This stays null until a test sets it, so GetDataObject reports no image.
    IGXImageObject* image = nullptr;
    IGXImageObject* GetDataObject() override { return image; }
    // A fixed, non-empty size gives the drag formulas a width and height to divide by.
    RECT GetScreenRect() override { return RECT{0, 0, 300, 200}; }
};

// 0 gives window-level, 1 gives zoom and any other value gives pan; the loops pass 0 to 2.
std::unique_ptr<IGXCtrlPlugin> MakeTool(int which)
{
    switch (which) {
    case 0: return std::make_unique<GXPluginWW>();
    case 1: return std::make_unique<GXPluginZoom>();
    default: return std::make_unique<GXPluginPan>();
    }
}

} // namespace

TEST(DragPlugins, PressAndReleaseAreConsumedOnlyAsAPairAndOnlyWithAnImage)
{
    auto loaded = LoadImage(PydicomFile("CT_small.dcm"));
    ASSERT_NE(loaded, nullptr);
    for (int which = 0; which < 3; ++which) {
        std::unique_ptr<IGXCtrlPlugin> tool = MakeTool(which);
        const std::string name = tool->GetName();
        // No host has been set yet.
        EXPECT_FALSE(tool->OnMessage(WM_LBUTTONDOWN, 0, 0)) << name << " without a host";

        ImageHost host;
        tool->SetPluginHost(&host);
        EXPECT_FALSE(tool->OnMessage(WM_LBUTTONDOWN, 0, 0)) << name << " without an image";

        host.image = &loaded->image;
        // A release before any press is not consumed, so each tool tracks whether its button is
        // down.
        EXPECT_FALSE(tool->OnMessage(WM_LBUTTONUP, 0, 0)) << name << ": a release it did not see pressed";
        EXPECT_FALSE(tool->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5))) << name << ": a move without a press";
        EXPECT_TRUE(tool->OnMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5))) << name;
        EXPECT_TRUE(tool->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5))) << name;
        // The wheel is not consumed, even in the middle of a drag.
        EXPECT_FALSE(tool->OnMessage(WM_MOUSEWHEEL, 0, 0)) << name;
        EXPECT_TRUE(tool->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5))) << name;
        // Once the pair has ended, a second release is not consumed.
        EXPECT_FALSE(tool->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5))) << name;
        EXPECT_FALSE(tool->IsAlwaysActive());
    }
}

TEST(DragPlugins, AReleaseWhereTheLastMoveEndedChangesNothingInTheImage)
{
    auto loaded = LoadImage(PydicomFile("CT_small.dcm"));
    ASSERT_NE(loaded, nullptr);
    ImageHost host;
    host.image = &loaded->image;
    for (int which = 0; which < 3; ++which) {
        std::unique_ptr<IGXCtrlPlugin> tool = MakeTool(which);
        tool->SetPluginHost(&host);
        tool->OnMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
        tool->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));
        // The stamp is taken after the last move, so only the release is measured; from (90, 90)
        // to (90, 90) it adds no movement.
        const unsigned long stamp = loaded->image.GetTimeStampOfUpdated();
        tool->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 90));
        EXPECT_EQ(loaded->image.GetTimeStampOfUpdated(), stamp) << tool->GetName();
    }
}
