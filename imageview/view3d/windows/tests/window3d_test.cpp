/*
 * Tests the 3D image window: its plug-in list and button bindings, that wheel and buttons change
 * the VR engine (zoom, palette, orientation) instead of the 2D presentation state, and that a lost
 * release ends a drag with one full render. It also covers the WW plug-in swap when the imaging
 * mode changes, and how building, clearing, resizing and a change of builder set the shown image.
 * BuildShown attaches the builder as the view control does and takes the render counter after the
 * build, so Renders counts only what later input causes. Palette reads go through the engine lock.
 */
#include "VRWindowScene.h"

#include "view2d/plugins/GXPluginDrag.h"
#include "view2d/plugins2d/GXPluginGraphic.h"
#include "view2d/plugins2d/GXPluginInfo.h"
#include "view3d/plugins3d/GXPlugin3DBox.h"
#include "view3d/plugins3d/GXPlugin3DCut.h"
#include "view3d/plugins3d/GXPlugin3DMPR.h"
#include "view3d/plugins3d/GXPlugin3DMPRPlane.h"
#include "view3d/plugins3d/GXPlugin3DOrient.h"
#include "view3d/plugins3d/GXPlugin3DRotate.h"
#include "view3d/plugins3d/GXPlugin3DWW.h"
#include "view3d/plugins3d/GXPlugin3DZoom.h"
#include "view3d/windows/GXImageWindow3D.h"

#include <functional>
#include <mutex>
#include <string>

namespace {

// Checks the dynamic class, so a list of these can test each position of the plug-in list.
template <typename Plugin> bool Is(IGXCtrlPlugin* plugin)
{
    return dynamic_cast<Plugin*>(plugin) != nullptr;
}

class Window3D : public ::testing::Test
{
  protected:
    GXImageWindow3D& Window() { return scene.window; }
    HWND Hwnd() { return scene.window.GetHWND(); }
    // Attaches the builder the way the view control does and builds the volume.
    void BuildShown()
    {
        Window().SetVRBuilder(&builder);
        Window().SetUserData(&builder, 0);
        ASSERT_TRUE(builder.Build(volume.data, nullptr));
        rendersBefore = builder.GetRenderCounter();
    }
    std::vector<std::string> PluginNames()
    {
        std::vector<std::string> names;
        GXPluginMgr* plugins = Window().GetPluginMgr();
        for (int i = 0; i < plugins->GetPluginCount(); ++i)
            names.push_back(plugins->GetPluginAt(i)->GetName());
        return names;
    }
    int FirstPaletteValue()
    {
        V3Palette palette{};
        {
            std::lock_guard<std::mutex> lock(builder.GetEngineLock());
            builder.GetEngine().GetPalette(palette);
        }
        // An empty palette gives 0.
        const int value = palette.count > 0 ? palette.points[0].ctValue : 0;
        // An owned copy of the points is freed here; one the palette does not own is left alone.
        if (palette.owned)
            delete[] palette.points;
        return value;
    }
    void Drag(UINT down, WPARAM flag, int dx, int dy)
    {
        SendMouse(Hwnd(), down, 60, 50, flag);
        SendMouse(Hwnd(), WM_MOUSEMOVE, 60 + dx, 50 + dy, flag);
        // Each button-up message is the matching button-down plus one, so one helper serves the
        // left, right and middle buttons.
        SendMouse(Hwnd(), down + 1, 60 + dx, 50 + dy, 0);
    }

    // Volume renders since rendersBefore was last taken.
    int Renders() const { return int(builder.GetRenderCounter() - rendersBefore); }

    // Declared first, so it is destroyed after the builder built from it.
    CubeVolume volume;
    uint32_t rendersBefore = 0;
    VRBuilder builder;
    // Gone before the builder, which it leaves as it goes.
    SceneWindow<GXImageWindow3D> scene;
};

TEST_F(Window3D, FreshWindowDrawsTheThreeDPluginsInOrderWithTheirBindings)
{
    const std::vector<std::string> expected = {"3DMPR", "3DBox",    "3DOrient", "ROTATE",     "WW",
                                               "ZOOM",  "GRAPHICS", "CUT",      "3DMPRPlane", "OVERINFO"};
    EXPECT_EQ(PluginNames(), expected);
    GXPluginMgr* plugins = Window().GetPluginMgr();
    const std::vector<std::function<bool(IGXCtrlPlugin*)>> classes = {
        Is<GXPlugin3DMPR>,      Is<GXPlugin3DBox>,  Is<GXPlugin3DOrient>, Is<GXPlugin3DRotate>,
        Is<GXPlugin3DWW>,       Is<GXPlugin3DZoom>, Is<GXPluginGraphic>,  Is<GXPlugin3DCut>,
        Is<GXPlugin3DMPRPlane>, Is<GXPluginInfo>};
    ASSERT_EQ(plugins->GetPluginCount(), int(classes.size()));
    // The names alone cannot tell the classes apart: a 2D WW and a 3D WW can both be named "WW".
    for (size_t i = 0; i < classes.size(); ++i)
        EXPECT_TRUE(classes[i](plugins->GetPluginAt(int(i)))) << expected[i];
    EXPECT_STREQ(plugins->GetLButtonPlugin(), "ROTATE");
    EXPECT_STREQ(plugins->GetRButtonPlugin(), "WW");
    EXPECT_STREQ(plugins->GetMButtonPlugin(), "ZOOM");
}

TEST_F(Window3D, ButtonsAndWheelDriveTheVolumeNotThePicture)
{
    BuildShown();
    GXImageObjectEx* image = builder.GetImage();
    const GXImagePresentationState before = image->GetImagePresentationState();

    SendMessageW(Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(60, 50));
    // One wheel notch changes the builder's zoom by 0.1; the absolute value leaves the direction
    // open.
    EXPECT_NEAR(std::fabs(builder.GetZoom() - 1.0f), 0.1f, 1e-5) << "wheel";
    const float afterWheel = builder.GetZoom();
    Drag(WM_MBUTTONDOWN, MK_MBUTTON, 0, -6);
    // A 6-pixel middle-button drag changes the zoom by 0.1 too.
    EXPECT_NEAR(std::fabs(builder.GetZoom() - afterWheel), 0.1f, 1e-5) << "middle button";

    const int paletteBefore = FirstPaletteValue();
    Drag(WM_RBUTTONDOWN, MK_RBUTTON, 0, 7);
    // A 7-pixel right drag downwards raises the first palette point's CT value by 7.
    EXPECT_EQ(FirstPaletteValue(), paletteBefore + 7) << "right button";

    const double rowDirBefore = image->GetImageOrientationPatient()[0];
    Drag(WM_LBUTTONDOWN, MK_LBUTTON, 20, 0);
    // A left drag rotates the volume, which the image's row direction shows.
    EXPECT_GT(std::fabs(image->GetImageOrientationPatient()[0] - rowDirBefore), 0.01) << "left button";

    const GXImagePresentationState& after = image->GetImagePresentationState();
    // The 2D zoom and window values of the image stay where they were.
    EXPECT_EQ(after.zoom, before.zoom);
    EXPECT_EQ(after.windowWidth, before.windowWidth);
    EXPECT_EQ(after.windowCentre, before.windowCentre);
}

TEST_F(Window3D, ADragWhoseReleaseIsLostEndsWithAFullRenderAndLaterMovesChangeNothing)
{
    BuildShown();
    GXImageObjectEx* image = builder.GetImage();
    struct Tool
    {
        const char* name;
        UINT down;
        WPARAM flag;
        std::function<double()> value; // what the drag changes
    };
    const Tool tools[] = {
        {"ROTATE", WM_LBUTTONDOWN, MK_LBUTTON, [&] { return image->GetImageOrientationPatient()[0]; }},
        {"WW", WM_RBUTTONDOWN, MK_RBUTTON, [&] { return double(FirstPaletteValue()); }},
        {"ZOOM", WM_MBUTTONDOWN, MK_MBUTTON, [&] { return double(builder.GetZoom()); }},
    };
    for (const Tool& tool : tools) {
        for (bool captureTaken : {true, false}) {
            SCOPED_TRACE(std::string(tool.name) +
                         (captureTaken ? ", capture taken" : ", move without the button"));
            const double before = tool.value();
            SendMouse(Hwnd(), tool.down, 60, 50, tool.flag);
            // The held move starts the interaction before the release is lost.
            SendMouse(Hwnd(), WM_MOUSEMOVE, 50, 60, tool.flag);
            const double dragged = tool.value();
            ASSERT_NE(dragged, before) << "the drag is under way";
            ASSERT_TRUE(builder.IsInteracting());

            // Counted from just before the release is lost.
            rendersBefore = builder.GetRenderCounter();
            if (captureTaken)
                SetCapture(scene.host.hwnd());
            else
                SendMouse(Hwnd(), WM_MOUSEMOVE, 50, 60, 0);
            EXPECT_FALSE(builder.IsInteracting());
            // Losing the release ends the interaction as a release would, with one full-size
            // render.
            EXPECT_EQ(Renders(), 1) << "rendered at full size as at a release";

            SendMouse(Hwnd(), WM_MOUSEMOVE, 30, 80, tool.flag);
            SendMouse(Hwnd(), WM_MOUSEMOVE, 20, 90, 0);
            // Neither a held move nor a free one changes the value or renders again.
            EXPECT_EQ(tool.value(), dragged);
            EXPECT_EQ(Renders(), 1);
        }
    }
}

TEST_F(Window3D, ImagingModeOneThenZeroLeavesOneThreeDWindowLevelLastOnTheRightButton)
{
    BuildShown();
    GXPluginMgr* plugins = Window().GetPluginMgr();
    auto countWW = [&] {
        int count = 0;
        for (const std::string& name : PluginNames())
            count += name == "WW";
        return count;
    };

    Window().OnImagingModeChanged(1);
    EXPECT_EQ(countWW(), 1);
    // Imaging mode 1 replaces the 3D window level with the 2D one, last in the list and still on
    // the right button.
    EXPECT_TRUE(Is<GXPluginWW>(plugins->GetPluginAt(plugins->GetPluginCount() - 1)));
    EXPECT_STREQ(plugins->GetRButtonPlugin(), "WW");
    // The projection's grey image takes the right button now, not the engine.
    const int paletteBefore = FirstPaletteValue();
    const GXImagePresentationState before = builder.GetImage()->GetImagePresentationState();
    Drag(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10);
    const GXImagePresentationState& after = builder.GetImage()->GetImagePresentationState();
    EXPECT_TRUE(after.windowWidth != before.windowWidth || after.windowCentre != before.windowCentre);
    // That drag changes the grey image's window values, not the engine palette, and renders
    // nothing.
    EXPECT_EQ(FirstPaletteValue(), paletteBefore);
    EXPECT_EQ(Renders(), 0);

    Window().OnImagingModeChanged(0);
    EXPECT_EQ(countWW(), 1);
    // Mode 0 brings back the 3D window level, again as the only WW and the last plug-in.
    EXPECT_TRUE(Is<GXPlugin3DWW>(plugins->GetPluginAt(plugins->GetPluginCount() - 1)));
    EXPECT_EQ(PluginNames().back(), "WW");
    EXPECT_STREQ(plugins->GetRButtonPlugin(), "WW");
    Drag(WM_RBUTTONDOWN, MK_RBUTTON, 0, 5);
    // The palette was left alone in mode 1, so the 5-pixel drag counts from the same start.
    EXPECT_EQ(FirstPaletteValue(), paletteBefore + 5);
}

TEST_F(Window3D, BuiltRendersAtTheWindowSizeAndClearedOrMissingImagesShowNothing)
{
    // No builder, then a builder without an image: nothing to show, nothing fails.
    Window().OnBuilt();
    EXPECT_EQ(Window().GetImageObject(), nullptr);
    Window().SetVRBuilder(&builder);
    Window().OnBuilt();
    EXPECT_EQ(Window().GetImageObject(), nullptr);

    BuildShown();
    ASSERT_NE(builder.GetImage(), nullptr);
    EXPECT_EQ(Window().GetImageObject(), builder.GetImage());
    EXPECT_EQ(builder.GetImage()->hostWindow, &Window());
    // The render is the client size less 2 in each direction: 120 x 96 for the 122 x 98 client.
    EXPECT_EQ(builder.GetImage()->GetColumns(), sceneWidth - 2);
    EXPECT_EQ(builder.GetImage()->GetRows(), sceneHeight - 2);

    // Clearing the builder removes the image from the window, and a later OnBuilt does not bring
    // it back.
    builder.Clear();
    EXPECT_EQ(Window().GetImageObject(), nullptr);
    Window().OnBuilt();
    EXPECT_EQ(Window().GetImageObject(), nullptr);
}

TEST_F(Window3D, SizeRendersOnlyWithABuilder)
{
    // Without a builder a resize shows nothing.
    Window().MoveWindow(0, 0, sceneWidth + 20, sceneHeight + 10);
    EXPECT_EQ(Window().GetImageObject(), nullptr);

    BuildShown();
    Window().MoveWindow(0, 0, sceneWidth + 30, sceneHeight + 20);
    EXPECT_EQ(Renders(), 1);
    // A 152 x 118 window renders once at 150 x 116.
    EXPECT_EQ(builder.GetImage()->GetColumns(), sceneWidth + 28);
    EXPECT_EQ(builder.GetImage()->GetRows(), sceneHeight + 18);
}

TEST_F(Window3D, AnotherBuilderTakesTheWindowFromTheFirst)
{
    VRBuilder other;
    // Set twice, then replaced: only the last builder's build reaches the window.
    Window().SetVRBuilder(&other);
    Window().SetVRBuilder(&other);
    Window().SetVRBuilder(&builder);
    ASSERT_TRUE(other.Build(volume.data, nullptr));
    EXPECT_EQ(Window().GetImageObject(), nullptr);
    ASSERT_TRUE(builder.Build(volume.data, nullptr));
    EXPECT_EQ(Window().GetImageObject(), builder.GetImage());
}

} // namespace
