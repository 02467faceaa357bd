#include "Scene3D.h"

#include "view3d/plugins3d/GXPlugin3DRotate.h"
#include "view3d/plugins3d/GXPlugin3DWW.h"
#include "view3d/plugins3d/GXPlugin3DZoom.h"

namespace {

class DragPlugins : public Scene3D
{
  protected:
    // The tissue palette's CT values.
    std::vector<int> PaletteValues() { return EnginePaletteValues(vr); }

    // The VR image looks the way the reference camera does.
    void ExpectSameView(Engine3D& reference)
    {
        KyImageParam expected{};
        ASSERT_TRUE(reference.GetImageParams(16, 16, expected));
        const KyImageParam shown = StoredGeometry(vr);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(shown.rowDir[a], expected.rowDir[a], 1e-4) << a;
            EXPECT_NEAR(shown.colDir[a], expected.colDir[a], 1e-4) << a;
        }
    }
};

TEST_F(DragPlugins, RotateTurnsByTheLongerPartOfEachMoveAndADiagonalMoveTurnsSideways)
{
    Install(new GXPlugin3DRotate);
    window.GetPluginMgr()->SetLButtonPlugin("ROTATE");
    Engine3D reference;
    ASSERT_TRUE(reference.InitData(volume.data));
    const uint32_t renders = vr.GetRenderCounter();

    SendMouse(Wnd(), WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
    EXPECT_TRUE(vr.IsInteracting());
    EXPECT_EQ(vr.GetRenderCounter(), renders);

    // The window is 160 pixels square: a move of d pixels turns by 2 x 3.14 x d / 160.
    struct Move
    {
        int dx, dy;
        bool sideways;
        float radians;
    };
    const Move moves[] = {
        {6, 6, true, -0.2355f},    // diagonal: sideways, to the right is negative
        {-5, 5, true, 0.19625f},   // diagonal the other way
        {2, -7, false, -0.27475f}, // mostly up
        {0, 0, true, 0.0f},        // no move: no turn, no render
    };
    int x = 40, y = 40;
    for (const Move& move : moves) {
        x += move.dx;
        y += move.dy;
        SendMouse(Wnd(), WM_MOUSEMOVE, x, y, MK_LBUTTON);
        if (move.sideways)
            reference.RotateH(move.radians);
        else
            reference.RotateV(move.radians);
        ExpectSameView(reference);
    }
    EXPECT_EQ(vr.GetRenderCounter(), renders + 3);

    SendMouse(Wnd(), WM_LBUTTONUP, x, y);
    EXPECT_FALSE(vr.IsInteracting());
    EXPECT_EQ(vr.GetRenderCounter(), renders + 4);
    // Full size again after the release.
    EXPECT_EQ(vr.GetImage()->GetColumns(), width - 2);
    EXPECT_EQ(vr.GetImage()->GetRows(), height - 2);
}

TEST_F(DragPlugins, WindowLevelShiftsThePaletteByTheVerticalMoveAndRendersASidewaysMoveToo)
{
    Install(new GXPlugin3DWW);
    window.GetPluginMgr()->SetRButtonPlugin("WW");
    const std::vector<int> before = PaletteValues();
    ASSERT_GE(before.size(), 2u);
    const uint32_t renders = vr.GetRenderCounter();

    SendMouse(Wnd(), WM_RBUTTONDOWN, 50, 50, MK_RBUTTON);
    SendMouse(Wnd(), WM_MOUSEMOVE, 58, 50, MK_RBUTTON); // only x: a shift of 0, rendered
    EXPECT_EQ(PaletteValues(), before);
    EXPECT_EQ(vr.GetRenderCounter(), renders + 1);

    SendMouse(Wnd(), WM_MOUSEMOVE, 58, 50, MK_RBUTTON); // no move at all: nothing
    EXPECT_EQ(vr.GetRenderCounter(), renders + 1);

    SendMouse(Wnd(), WM_MOUSEMOVE, 55, 57, MK_RBUTTON); // 7 down: every value 7 higher
    std::vector<int> shifted = before;
    for (int& value : shifted)
        value += 7;
    EXPECT_EQ(PaletteValues(), shifted);
    EXPECT_EQ(vr.GetRenderCounter(), renders + 2);
    SendMouse(Wnd(), WM_RBUTTONUP, 55, 57);
}

TEST_F(DragPlugins, ZoomMakesOneStepPerMoveAndPerWheelMessage)
{
    auto* zoom = Install(new GXPlugin3DZoom);
    window.GetPluginMgr()->SetMButtonPlugin("ZOOM");
    window.GetPluginMgr()->SetWheelPlugin("ZOOM");
    ASSERT_EQ(vr.GetZoom(), 1.0f);

    SendMouse(Wnd(), WM_MBUTTONDOWN, 60, 60, MK_MBUTTON);
    // Down by 30, up by 1, up by 2: whatever the length, one tenth per message,
    // down zooms in (a smaller size factor), up zooms out.
    const struct
    {
        int y;
        float zoom;
    } moves[] = {{90, 0.9f}, {89, 1.0f}, {87, 1.1f}};
    for (const auto& move : moves) {
        SendMouse(Wnd(), WM_MOUSEMOVE, 60, move.y, MK_MBUTTON);
        EXPECT_NEAR(vr.GetZoom(), move.zoom, 1e-6) << move.y;
    }
    SendMouse(Wnd(), WM_MBUTTONUP, 60, 87);

    // The wheel towards the screen zooms in; away from it, or a delta of 0, zooms out.
    const struct
    {
        short delta;
        float zoom;
    } notches[] = {{120, 1.0f}, {0, 1.1f}, {-240, 1.2f}};
    for (const auto& notch : notches) {
        SendMessage(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(notch.delta)), MAKELPARAM(60, 60));
        EXPECT_NEAR(vr.GetZoom(), notch.zoom, 1e-6) << notch.delta;
    }
    // Messages outside the mouse range are not the zoom's.
    EXPECT_FALSE(zoom->OnMessage(WM_KEYDOWN, VK_UP, 0));
}

TEST_F(DragPlugins, ADragEndsWhereTheButtonIsReleased)
{
    Install(new GXPlugin3DRotate);
    Install(new GXPlugin3DWW);
    Install(new GXPlugin3DZoom);
    window.GetPluginMgr()->SetLButtonPlugin("ROTATE");
    window.GetPluginMgr()->SetRButtonPlugin("WW");
    window.GetPluginMgr()->SetMButtonPlugin("ZOOM");
    Engine3D reference;
    ASSERT_TRUE(reference.InitData(volume.data));
    const std::vector<int> palette = PaletteValues();

    // Rotate: 6 to the right, then 7 down, each turning by 2 x 3.14 x d / 160.
    PostDrag(Wnd(), WM_LBUTTONDOWN, {40, 40}, {46, 40}, {46, 47});
    reference.RotateH(-0.2355f);
    reference.RotateV(0.27475f);
    ExpectSameView(reference);
    EXPECT_FALSE(vr.IsInteracting());

    // Window level: 3 down, then 7 down: every value 10 higher.
    PostDrag(Wnd(), WM_RBUTTONDOWN, {50, 50}, {50, 53}, {50, 60});
    std::vector<int> shifted = palette;
    for (int& value : shifted)
        value += 10;
    EXPECT_EQ(PaletteValues(), shifted);

    // Zoom: down, a tenth in, and down again, another tenth.
    PostDrag(Wnd(), WM_MBUTTONDOWN, {60, 60}, {60, 90}, {60, 100});
    EXPECT_NEAR(vr.GetZoom(), 0.8f, 1e-6);
    EXPECT_FALSE(vr.IsInteracting());
    // Full size after the release.
    EXPECT_EQ(vr.GetImage()->GetColumns(), width - 2);
}

TEST(DragPluginsAlone, WithoutAHostEveryMessageIsRefused)
{
    GXPlugin3DRotate rotate;
    GXPlugin3DWW ww;
    GXPlugin3DZoom zoom;
    for (IGXCtrlPlugin* plugin : std::initializer_list<IGXCtrlPlugin*>{&rotate, &ww, &zoom}) {
        EXPECT_FALSE(plugin->OnMessage(WM_LBUTTONDOWN, 0, 0)) << plugin->GetName();
        EXPECT_FALSE(plugin->OnMessage(WM_MOUSEMOVE, 0, 0)) << plugin->GetName();
    }
    EXPECT_FALSE(zoom.OnMessage(WM_MOUSEWHEEL, 0, 0));
}

TEST(DragPluginsAlone, WithoutABuilderDragsAreConsumedAndAReleaseWithoutPressIsNot)
{
    TestHost host(80, 80);
    GXImageWindow window;
    window.GetPluginMgr()->Clear();
    ASSERT_NE(window.Create(host.hwnd(), 0, 0, 0, 0), nullptr);
    window.MoveWindow(0, 0, 80, 80);
    GXPlugin3DRotate rotate;
    rotate.SetPluginHost(&window);
    EXPECT_FALSE(rotate.OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5)));
    EXPECT_TRUE(rotate.OnMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)));
    EXPECT_TRUE(rotate.OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(9, 5)));
    EXPECT_TRUE(rotate.OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 5)));
    GXPlugin3DZoom zoom;
    zoom.SetPluginHost(&window);
    EXPECT_TRUE(zoom.OnMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0));
}

} // namespace
