/*
 * Tests the control's operations on a small loaded volume: mouse modes mapped to plug-in tools,
 * pane numbers versus plane numbers, planes blended into the 3D view, VR presets and palettes, cut
 * reset, imaging-mode callbacks, endoscopy origins, per-plane settings and wheel paging. Wheel
 * messages go through SendMessageW, so their handlers finish before the checks run. EndoscopeTest
 * adds a deeper 16-slice volume and helpers that read the 3D image, the endoscope's eye and the
 * MPR centre.
 */
#include "VisualFixture.h"

#include "core/display/GXDisplayConfig.h"
#include "view2d/plugins2d/GXPluginGraphic.h"

#include <DcmImageInputData.h>
#include <GXPluginMgr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Every test starts from a 240 x 180 control; LoadVolume gives four 8 x 8 slices 2 mm apart.
class VisualOperationsTest : public VisualCtrlTest
{
  protected:
    void SetUp() override { Create(240, 180); }
    void LoadVolume() { Load(WriteAxialSeries(folder, 4, 2.0, "1", 8, 8)); }
    // The keyword bound to a window's left button, with the shape of the graphics plug-in.
    static std::string LeftTool(GXImageWindow* window)
    {
        GXPluginMgr* plugins = window->GetPluginMgr();
        // When no plug-in is bound to the left button, the window has no tool and the result is
        // "".
        const char* name = plugins->GetLButtonPlugin();
        if (!name)
            return "";
        if (std::strcmp(name, "GRAPHICS") == 0)
            return static_cast<GXPluginGraphic*>(plugins->GetPlugin("GRAPHICS"))->GetShape();
        return name;
    }
    std::vector<V3PalettePoint> EnginePalette()
    {
        V3Palette palette{};
        EXPECT_TRUE(control.GetVRPalette(palette));
        std::vector<V3PalettePoint> points(palette.points, palette.points + palette.count);
        // The points array is freed here only when the palette marks it as owned.
        if (palette.owned)
            delete[] palette.points;
        return points;
    }
};

TEST_F(VisualOperationsTest, MouseModes2DMapToTheirTools)
{
    struct Case
    {
        int mode;
        const char* tool; // on the axial, coronal, sagittal and path windows
        const char* volumeTool;
    };
    // 1 window and level, 2 length, 3 angle, 4 slice planning; anything else none, which
    // gives the 3D window its rotation back.
    const Case cases[] = {{1, "WW", "WW"},         {2, "LENGTH", "LENGTH"}, {3, "ANGLE", "ANGLE"},
                          {4, "SLICES", "SLICES"}, {5, "", "ROTATE"},       {0, "", "ROTATE"}};
    GXImageWindow* volume = control.GetVolumeWindow();
    // Where the 3D window has no ROTATE plug-in, the cases that expect ROTATE expect no tool
    // instead.
    const bool canRotate = volume->GetPluginMgr()->GetPlugin("ROTATE") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        control.SetMouseMode2D(c.mode);
        for (GXImageWindow* window : {control.GetAxialWindow(), control.GetCoronalWindow(),
                                      control.GetSagittalWindow(), control.GetPathWindow()})
            EXPECT_EQ(LeftTool(window), c.tool);
        const bool rotate = std::strcmp(c.volumeTool, "ROTATE") == 0;
        EXPECT_EQ(LeftTool(volume), rotate && !canRotate ? "" : c.volumeTool);
    }
}

TEST_F(VisualOperationsTest, PaneAndPlaneNumbersDiffer)
{
    LoadVolume();
    MPRBuilder& mpr = control.GetMPRBuilder();
    // Panes: 0 axial, 1 coronal, 2 sagittal.
    EXPECT_EQ(control.GetImageObject(0), mpr.GetPlane(1));
    EXPECT_EQ(control.GetImageObject(1), mpr.GetPlane(3));
    EXPECT_EQ(control.GetImageObject(2), mpr.GetPlane(2));
    // Pane 3 is the path pane, which has no image after a plain load; pane 4 is 3D, and 5 and -1
    // are out of range.
    EXPECT_EQ(control.GetImageObject(3), nullptr);
    EXPECT_EQ(control.GetImageObject(4), control.GetVRBuilder().GetImage());
    EXPECT_EQ(control.GetImageObject(5), nullptr);
    EXPECT_EQ(control.GetImageObject(-1), nullptr);

    // 240 x 180 in layout 0: h = 176 / 3 = 58, so the coronal pane is 178 - 116 - 2 = 60 high
    // and the sagittal pane 58; the panes are int(237 x 0.382) = 90 wide.
    auto size = [&](int pane) {
        HBITMAP bitmap = control.CaptureToBitmap(pane);
        BITMAP info{};
        if (bitmap) {
            GetObject(bitmap, sizeof info, &info);
            DeleteObject(bitmap);
        }
        return std::make_pair(int(info.bmWidth), int(info.bmHeight));
    };
    EXPECT_EQ(size(1), std::make_pair(90, 60));
    EXPECT_EQ(size(2), std::make_pair(90, 58));
    // Pane 5 captures the whole control, and pane 6 is out of range, so it captures nothing.
    EXPECT_EQ(size(5), std::make_pair(240, 180));
    EXPECT_EQ(control.CaptureToBitmap(6), nullptr);

    // Planes: 1 axial, 2 sagittal, 3 coronal.
    VRBuilder& vr = control.GetVRBuilder();
    control.ShowPlaneIn3D(1, true);
    EXPECT_TRUE(control.IsPlaneShownIn3D(1));
    EXPECT_FALSE(control.IsPlaneShownIn3D(3));
    ASSERT_EQ(vr.GetBlendPlaneCount(), 1);
    // Removing the axial plane straight from the VR builder leaves no blended plane.
    vr.RemovePlane(mpr.GetPlane(1), false);
    EXPECT_EQ(vr.GetBlendPlaneCount(), 0) << "the blended plane was the axial one";

    // Plane 9 does not exist, so the call is ignored.
    control.ShowPlaneIn3D(9, true);
    EXPECT_FALSE(control.IsPlaneShownIn3D(9));
    control.ShowAllPlanesIn3D(true);
    EXPECT_EQ(vr.GetBlendPlaneCount(), 3);
    EXPECT_TRUE(control.IsPlaneShownIn3D(2));
    EXPECT_FALSE(control.IsPlaneShownIn3D(4));
    control.ShowAllPlanesIn3D(false);
    EXPECT_EQ(vr.GetBlendPlaneCount(), 0);
}

TEST_F(VisualOperationsTest, PlanesShownIn3DAreBlendedIntoEveryVolumeLoadedLater)
{
    // Switched on before any volume, then kept through the load of another.
    control.ShowPlaneIn3D(1, true);
    control.ShowPlaneIn3D(3, true);
    for (const char* series : {"1", "2"}) {
        SCOPED_TRACE(series);
        // Both series go into the same folder, loaded one after the other, and the planes switched
        // on earlier must be blended into each.
        Load(WriteAxialSeries(folder, 4, 2.0, series, 8, 8));
        VRBuilder& vr = control.GetVRBuilder();
        MPRBuilder& mpr = control.GetMPRBuilder();
        EXPECT_EQ(vr.GetBlendPlaneCount(), 2);
        EXPECT_TRUE(vr.IsBlendPlane(mpr.GetPlane(V3MPRAxial)));
        EXPECT_TRUE(vr.IsBlendPlane(mpr.GetPlane(V3MPRCoronal)));
        EXPECT_FALSE(vr.IsBlendPlane(mpr.GetPlane(V3MPRSagittal)));
    }
}

TEST_F(VisualOperationsTest, PresetsAndPalettesGiveTheSamePoints)
{
    LoadVolume();
    // kyLung holds three points and is the palette reached as index 2 below.
    const VRPaletteEntry* lung = GXDisplayConfig::GetInstance()->GetVRPalette("kyLung");
    ASSERT_NE(lung, nullptr);
    const std::vector<V3PalettePoint> lungPoints(lung->palette.points,
                                                 lung->palette.points + lung->palette.count);
    ASSERT_EQ(lungPoints.size(), 3u);
    const VRPaletteEntry* bone = GXDisplayConfig::GetInstance()->GetVRPalette("kyBone");
    const std::vector<V3PalettePoint> bonePoints(bone->palette.points,
                                                 bone->palette.points + bone->palette.count);

    // Preset 2 and preset 0 must give the engine the configured lung and bone points.
    control.SetVRPreset(2);
    EXPECT_EQ(EnginePalette(), lungPoints);
    control.SetVRPreset(0);
    EXPECT_EQ(EnginePalette(), bonePoints);
    control.SetVRColorPalette(2);
    EXPECT_EQ(EnginePalette(), lungPoints);
    // Switching back to bone first means the lung points below can only come from the call by
    // name.
    control.SetVRPreset(0);
    EXPECT_TRUE(control.SetVRColorPalette("kyLung"));
    EXPECT_EQ(EnginePalette(), lungPoints);
    // Out of range: nothing changes.
    control.SetVRPreset(4);
    control.SetVRColorPalette(-1);
    EXPECT_FALSE(control.SetVRColorPalette("no such palette"));
    EXPECT_EQ(EnginePalette(), lungPoints);
}

TEST_F(VisualOperationsTest, ColourPalettesReachEveryPlane)
{
    LoadVolume();
    MPRBuilder& mpr = control.GetMPRBuilder();
    EXPECT_FALSE(control.SetColorPalette("no such palette"));
    EXPECT_TRUE(control.SetColorPalette("kyPET"));
    // Plane types 1 to 4 include the path plane.
    for (int type = 1; type <= 4; ++type)
        EXPECT_STREQ(mpr.GetPlane(type)->GetImagePresentationState().paletteName.c_str(), "kyPET") << type;
}

TEST_F(VisualOperationsTest, ResetCutRestoresTheMark)
{
    EXPECT_TRUE(control.ResetCut()) << "no volume: nothing to do";
    LoadVolume();
    Engine3D& engine = *control.GetEngine3D();
    V3VolumeMark* mark = engine.GetMarkData();
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->dimZ, 4);
    for (int z = 0; z < mark->dimZ; ++z)
        mark->planes[z][z * 3] = 0x40;
    // The edited mark goes back to the engine first, so ResetCut has a real cut to undo.
    engine.UpdateMarkData();
    EXPECT_TRUE(control.ResetCut());
    mark = engine.GetMarkData();
    for (int z = 0; z < mark->dimZ; ++z)
        for (int i = 0; i < mark->dimX * mark->dimY; ++i)
            ASSERT_EQ(mark->planes[z][i], 0) << "plane " << z << " byte " << i;
}

class ImagingModeListener : public IVRBuilderCallback
{
  public:
    std::vector<int> modes;
    // Records every mode the VR builder reports, in order.
    void OnImagingModeChanged(int mode) override { modes.push_back(mode); }
};

TEST_F(VisualOperationsTest, ImagingModeTellsTheBuilderListenersOnChangeOnly)
{
    ImagingModeListener listener;
    control.GetVRBuilder().RegisterCallback(&listener);
    control.SetImagingMode(0);
    control.SetImagingMode(1);
    control.SetImagingMode(1);
    control.SetImagingMode(3);
    control.GetVRBuilder().UnRegisterCallback(&listener);
    // Only 1 and 3 arrive: setting 0 and setting 1 a second time change nothing, so they raise no
    // callback.
    EXPECT_EQ(listener.modes, (std::vector<int>{1, 3}));
    EXPECT_EQ(control.GetVRBuilder().GetImagingMode(), 3);
}

TEST_F(VisualOperationsTest, EndoscopyStartsAtTheMPRCentre)
{
    LoadVolume();
    // Inside the volume (10..15.6, 20..23.5, 30..36); moved without telling the control.
    ASSERT_TRUE(control.GetMPRBuilder().SetOrigin(12.25f, 21.5f, 33.0f, false));
    // Render type 1 is endoscopy, which takes its eye from the current MPR centre.
    control.SetRenderType(1);
    double origin[3];
    ASSERT_TRUE(control.GetEngine3D()->GetOrigin(origin));
    EXPECT_NEAR(origin[0], 12.25, 1e-5);
    EXPECT_NEAR(origin[1], 21.5, 1e-5);
    EXPECT_NEAR(origin[2], 33.0, 1e-5);
    EXPECT_EQ(control.GetVRBuilder().GetRenderType(), V3RenderEndoscopy);

    ASSERT_TRUE(control.GetMPRBuilder().SetOrigin(11.0f, 21.0f, 31.0f, false));
    // In volume rendering the eye stays where endoscopy put it, even though the MPR centre has
    // moved.
    control.SetRenderType(0);
    ASSERT_TRUE(control.GetEngine3D()->GetOrigin(origin));
    EXPECT_NEAR(origin[0], 12.25, 1e-5) << "volume rendering leaves the origin";
    EXPECT_EQ(control.GetVRBuilder().GetRenderType(), V3RenderVolume);
}

TEST_F(VisualOperationsTest, PlaneSettingsByPlaneNumber)
{
    LoadVolume();
    control.SetSliceStep(2, 2.5f);
    EXPECT_FLOAT_EQ(control.GetSliceStep(2), 2.5f);
    // An unset plane keeps a step of 1.0, and plane 7 is out of range, so it reads 0.
    EXPECT_FLOAT_EQ(control.GetSliceStep(1), 1.0f);
    EXPECT_FLOAT_EQ(control.GetSliceStep(7), 0.0f);
    control.SetPlaneRenderMode(3, 2);
    EXPECT_EQ(control.GetPlaneRenderMode(3), 2);
    EXPECT_EQ(control.GetPlaneRenderMode(1), 0);
    control.SetSlabThickness(3, 5.0f);
    EXPECT_FLOAT_EQ(control.GetSlabThickness(3), 5.0f);
    // Plane 0 is not a plane, so its slab thickness reads 0.
    EXPECT_FLOAT_EQ(control.GetSlabThickness(0), 0.0f);
    control.SetPathRenderMode(3);
    EXPECT_EQ(control.GetPathRenderMode(), 3);
}

} // namespace

namespace {

double CentreDistance(const double* a, const double* b)
{
    // The Euclidean distance between two 3D points.
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(VisualOperationsTest, WheelPagesTheMPRPlanesBySliceStep)
{
    LoadVolume();
    EngineMPR& engine = control.GetMPRBuilder().GetEngine();
    double before[3], up[3], back[3];
    ASSERT_TRUE(engine.GetOrigin(before));
    HWND sagittal = control.GetSagittalWindow()->GetWindow();
    // One notch forward is WHEEL_DELTA in the high word of wParam.
    SendMessageW(sagittal, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    ASSERT_TRUE(engine.GetOrigin(up));
    // One slice step (1 mm) along the plane's normal, and back again.
    EXPECT_NEAR(CentreDistance(before, up), 1.0, 1e-4);
    // WORD(-WHEEL_DELTA) carries the negative delta in the high word, paging back by one step.
    SendMessageW(sagittal, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    ASSERT_TRUE(engine.GetOrigin(back));
    EXPECT_NEAR(CentreDistance(before, back), 0.0, 1e-4);
}

} // namespace

namespace {

class EndoscopeTest : public VisualOperationsTest
{
  protected:
    // 16 slices 2 mm apart (z 30 to 60 mm), every voxel inside the bone palette.
    void LoadDeepVolume() { Load(WriteAxialSeries(folder, 16, 2.0, "1", 8, 8, 900)); }
    // Reads the 3D image's buffer as 32-bit pixels, rows x columns of them.
    std::vector<uint32_t> VolumePixels()
    {
        DcmImageInputData* record = control.GetVRBuilder().GetImage()->GetOriginalImagePixelData();
        const auto* pixels = reinterpret_cast<const uint32_t*>(record->buffer);
        return std::vector<uint32_t>(pixels, pixels + size_t(record->rows) * record->columns);
    }
    std::array<double, 3> EyeOrigin()
    {
        std::array<double, 3> eye{};
        // The 3D engine's origin is read under the VR builder's engine lock.
        std::lock_guard<std::mutex> lock(control.GetVRBuilder().GetEngineLock());
        EXPECT_TRUE(control.GetEngine3D()->GetOrigin(eye.data()));
        return eye;
    }
    std::array<double, 3> MPRCentre()
    {
        std::array<double, 3> centre{};
        EXPECT_TRUE(control.GetMPRBuilder().GetEngine().GetOrigin(centre.data()));
        return centre;
    }
    // One notch of the wheel over the 3D window: the endoscope steps 10 mm.
    void WheelNotch()
    {
        // WHEEL_DELTA is one notch forward.
        SendMessageW(control.GetVolumeWindow()->GetWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    }
    uint32_t Renders() { return control.GetVRBuilder().GetRenderCounter(); }
};

TEST_F(EndoscopeTest, ViewAngleRendersOnlyInEndoscopyWithTheAngleKeptWithinItsLimits)
{
    LoadDeepVolume();
    const uint32_t before = Renders();
    // Set while the render type is volume, so nothing renders yet.
    control.SetViewAngle(200.0f);
    EXPECT_EQ(Renders(), before) << "volume rendering keeps the angle for later";

    control.SetRenderType(1); // renders with the kept angle, limited to 175 degrees
    // The frame at the 175-degree limit serves as the reference for the cases below.
    const std::vector<uint32_t> widest = VolumePixels();
    const struct
    {
        float angle;
        bool sameAsWidest;
    } angles[] = {{175.0f, true}, {20.0f, false}, {500.0f, true}};
    for (const auto& c : angles) {
        const uint32_t renders = Renders();
        control.SetViewAngle(c.angle);
        EXPECT_EQ(Renders(), renders + 1) << c.angle;
        EXPECT_EQ(VolumePixels() == widest, c.sameAsWidest) << c.angle;
    }
}

TEST_F(EndoscopeTest, MPRCentreFollowsTheSteppingEndoscopeAndAnEyeItRefusesIsPutBack)
{
    LoadDeepVolume();
    control.SetRenderType(1);
    const std::array<double, 3> start = EyeOrigin();
    // The first notch stays inside the volume, the second leaves it: the MPR engine
    // takes any centre, so the planes follow the eye out of the volume.
    for (int notch = 1; notch <= 2; ++notch) {
        WheelNotch();
        const std::array<double, 3> eye = EyeOrigin();
        // The eye moves only along z, 10 mm per notch; fabs leaves the direction unchecked.
        EXPECT_NEAR(std::fabs(eye[2] - start[2]), 10.0 * notch, 1e-4) << notch;
        EXPECT_NEAR(eye[0], start[0], 1e-4) << notch;
        EXPECT_NEAR(eye[1], start[1], 1e-4) << notch;
        const std::array<double, 3> centre = MPRCentre();
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(centre[a], double(float(eye[a]))) << notch << " axis " << a;
    }
    const std::array<double, 3> outside = EyeOrigin();
    // The second notch has taken the eye beyond the 30 to 60 mm z range of the volume.
    EXPECT_TRUE(outside[2] < 30.0 || outside[2] > 60.0);
    // From outside, the rays enter the volume: it is seen.
    const std::vector<uint32_t> seenOutside = VolumePixels();
    // Not every pixel is zero, so part of the volume is drawn.
    EXPECT_NE(std::count(seenOutside.begin(), seenOutside.end(), 0u), std::ptrdiff_t(seenOutside.size()));

    // An eye the MPR builder refuses (not a finite point) goes back to the MPR centre,
    // and the view is rendered from there again.
    {
        // A NaN origin is written straight into the engine, under its lock, so the next step
        // starts from a point the MPR builder refuses.
        const double nowhere[3] = {NAN, NAN, NAN};
        std::lock_guard<std::mutex> lock(control.GetVRBuilder().GetEngineLock());
        control.GetEngine3D()->SetOrigin(nowhere);
    }
    const uint32_t renders = Renders();
    WheelNotch();
    EXPECT_EQ(Renders(), renders + 2) << "the step, then the eye put back";
    const std::array<double, 3> back = EyeOrigin();
    const std::array<double, 3> centre = MPRCentre();
    for (int a = 0; a < 3; ++a) {
        // The eye goes back to the MPR centre, which still holds the outside point rounded to
        // float.
        EXPECT_EQ(back[a], double(float(outside[a]))) << a;
        EXPECT_EQ(centre[a], double(float(outside[a]))) << a;
    }
    // From the same eye the image must match the one rendered outside before.
    EXPECT_EQ(VolumePixels(), seenOutside);
}

} // namespace
