// Presets and views chosen while the 3D control still loads are those of the volume it
// builds, and of every 4D phase, as if chosen once the volume showed.
#include "VisualFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Menu actions, each run on a control before and after a volume loads, whose results must match.
struct Choice
{
    const char* name;
    std::function<void(GXVisualWindow&)> choose;
    // When true, the test does not demand that the picture differ from the unchosen one.
    bool seenFromTheStart; // the default picture shows it already
};

// The toolbar's colour and rotate menus, and a sequence of them.
const std::vector<Choice>& Choices()
{
    // Built once; the reference returned stays valid for every test that iterates it.
    static const std::vector<Choice> choices = {
        {"Skin", [](GXVisualWindow& c) { c.SetVRPreset(1); }, false},
        {"Lune", [](GXVisualWindow& c) { c.SetVRPreset(2); }, false},
        {"Sagittal", [](GXVisualWindow& c) { c.RotateToSagittal(); }, false},
        {"Axial", [](GXVisualWindow& c) { c.RotateToAxial(); }, false},
        {"Coronal", [](GXVisualWindow& c) { c.RotateToCoronal(); }, true}, // the front view
        {"Turn back", [](GXVisualWindow& c) { c.RotateToBack(); }, false},
        {"Screen 10 CCW", [](GXVisualWindow& c) { c.RotateScreen(10.0f); }, false},
        {"Screen 10 CW", [](GXVisualWindow& c) { c.RotateScreen(-10.0f); }, false},
        {"Skin, Sagittal, screen 10 CW twice, Turn back",
         [](GXVisualWindow& c) {
             c.SetVRPreset(1);
             c.RotateToSagittal();
             c.RotateScreen(-10.0f);
             c.RotateScreen(-10.0f);
             c.RotateToBack();
         },
         false},
    };
    return choices;
}

// What a control shows of its volume: palette, camera and picture.
struct Shown
{
    std::vector<V3PalettePoint> palette;
    KyImageParam camera{};
    std::vector<uint32_t> picture;
};

// Gathers palette points, camera and rendered pixels so that two controls can be compared field by
// field.
Shown ShownBy(GXVisualWindow& control)
{
    Shown shown;
    V3Palette palette{};
    // A failed query or null points leaves the palette empty. The points are freed only when the
    // palette marks them as owned.
    if (control.GetVRPalette(palette) && palette.points)
        shown.palette.assign(palette.points, palette.points + palette.count);
    if (palette.owned)
        delete[] palette.points;
    VRBuilder& vr = control.GetVRBuilder();
    {
        // The camera is read while holding the engine lock, for a fixed 100 x 100 request, so both
        // controls are asked the same question.
        std::lock_guard<std::mutex> lock(vr.GetEngineLock());
        vr.GetEngine().GetImageParams(100, 100, shown.camera);
    }
    shown.picture = VRPixels(vr);
    return shown;
}

// Row and column directions and spacing must agree to 1e-9, positions to 1e-6.
void ExpectSameCamera(const KyImageParam& a, const KyImageParam& b)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.rowDir[i], b.rowDir[i], 1e-9) << "row direction " << i;
        EXPECT_NEAR(a.colDir[i], b.colDir[i], 1e-9) << "column direction " << i;
        EXPECT_NEAR(a.position[i], b.position[i], 1e-6) << "position " << i;
    }
    EXPECT_NEAR(a.spacing[0], b.spacing[0], 1e-9);
    EXPECT_NEAR(a.spacing[1], b.spacing[1], 1e-9);
}

class VisualChoicesTest : public VisualCtrlTest
{
  protected:
    void SetUp() override
    {
        // 240 x 180 is also the size of the controls from MakeControl, so pictures of both compare
        // pixel for pixel.
        Create(240, 180);
        RedirectProgramData();
    }
    // Eight slices of 8 x 8 stored with Rescale Intercept -1024, from -100 HU to 477 HU, so
    // that skin and bone show differently; phase p lies 100 p HU higher.
    std::vector<std::string> WritePhase(int p)
    {
        std::vector<SliceRecipe> slices;
        // Six slices of 8 x 8, 2 mm apart from z 30. Each phase goes to a folder named p + 1, with
        // a last argument 100 higher per phase.
        for (int i = 0; i < 6; ++i) {
            SliceRecipe slice{i + 1, {10.0, 20.0, 30.0 + 2.0 * i}, 8, 8};
            slice.change = [](DcmDataset& d) {
                d.putAndInsertString(DCM_RescaleIntercept, "-1024");
                d.putAndInsertString(DCM_RescaleSlope, "1");
            };
            slices.push_back(slice);
        }
        return WriteSlices(folder, slices, std::to_string(p + 1), 1624 + 100 * p);
    }
    // A second control beside the fixture's, of the same size.
    std::unique_ptr<GXVisualWindow> MakeControl(FinishedEvents& finishedOf)
    {
        auto made = std::make_unique<GXVisualWindow>();
        // Placed 300 pixels to the right of the fixture's control, at the same size.
        EXPECT_TRUE(made->Create(host.hwnd(), 300, 0, 240, 180));
        // A FinishedEvents of its own counts finished loads of this control alone.
        made->GetDataCenter()->RegisterCallback(&finishedOf);
        return made;
    }
    static void LoadInto(GXVisualWindow& into, FinishedEvents& finishedOf, const std::vector<std::string>& paths)
    {
        // Counting from the current total keeps an earlier load's finish from ending the wait.
        const int before = finishedOf.count;
        ASSERT_TRUE(into.OpenFiles(PathArray(paths)));
        ASSERT_TRUE(PumpUntil([&] { return finishedOf.count > before; }));
    }
};

TEST_F(VisualChoicesTest, APresetOrViewChosenBeforeTheVolumeIsThatOfItsFirstPicture)
{
    const std::vector<std::string> files = WritePhase(0);
    Load(files);
    const Shown plain = ShownBy(control);
    ASSERT_FALSE(plain.picture.empty());

    // For each choice, one new control chooses before loading and another after. Palette, camera
    // and picture must match; a choice not visible from the start must also change the picture.
    for (const auto& [name, choose, seenFromTheStart] : Choices()) {
        SCOPED_TRACE(name);
        FinishedEvents earlyLoaded, lateLoaded;
        std::unique_ptr<GXVisualWindow> early = MakeControl(earlyLoaded);
        choose(*early);
        LoadInto(*early, earlyLoaded, files);
        const Shown chosenEarly = ShownBy(*early);
        // The early control is destroyed before the late one is made, so at most one extra control
        // exists at a time.
        early.reset();

        std::unique_ptr<GXVisualWindow> late = MakeControl(lateLoaded);
        LoadInto(*late, lateLoaded, files);
        choose(*late);
        const Shown chosenLate = ShownBy(*late);

        EXPECT_EQ(chosenEarly.palette, chosenLate.palette);
        ExpectSameCamera(chosenEarly.camera, chosenLate.camera);
        EXPECT_EQ(chosenEarly.picture, chosenLate.picture);
        if (!seenFromTheStart)
            EXPECT_NE(chosenLate.picture, plain.picture) << "the choice changes nothing to see";
    }
}

TEST_F(VisualChoicesTest, APresetChosenBeforeOneVolumeHoldsForTheNextLoadedIntoTheControl)
{
    // The preset is chosen before any volume and must still apply after a second volume replaces
    // the first.
    control.SetVRPreset(1);
    Load(WritePhase(0));
    Load(WritePhase(1));
    const Shown second = ShownBy(control);

    FinishedEvents loaded;
    std::unique_ptr<GXVisualWindow> reference = MakeControl(loaded);
    LoadInto(*reference, loaded, WritePhase(1));
    reference->SetVRPreset(1);
    EXPECT_EQ(second.palette, ShownBy(*reference).palette);
    EXPECT_EQ(second.picture, ShownBy(*reference).picture);
}

TEST_F(VisualChoicesTest, APresetOrViewChosenBeforeThePhasesArriveHoldsInEveryPhase)
{
    std::vector<std::vector<std::string>> phases;
    for (int p = 0; p < 3; ++p)
        phases.push_back(WritePhase(p));
    std::vector<std::string> later;
    // Phases 1 and 2 are opened together as 4D files once phase 0 has loaded as the main volume.
    for (int p = 1; p < 3; ++p)
        later.insert(later.end(), phases[p].begin(), phases[p].end());

    // Each phase's frame of the view on show, once both workers are done.
    const auto phaseFrames = [&](GXVisualWindow& of, FinishedEvents& loaded, HostEvents& host,
                                 const std::function<void()>& beforeMain,
                                 const std::function<void()>& afterPhases) {
        // beforeMain runs before the main load and afterPhases once the 4D phases are reported
        // ready. Each phase's frame is copied only after the newest passes finish.
        std::vector<std::vector<uint32_t>> frames(3);
        of.RegisterCallback(&host);
        beforeMain();
        LoadInto(of, loaded, phases[0]);
        EXPECT_TRUE(of.Open4DFiles(PathArray(later)));
        // Exactly one 4D-ready event is expected for this control.
        EXPECT_TRUE(PumpUntil([&] { return host.fourDReady == 1; }));
        afterPhases();
        EXPECT_TRUE(WaitForNewest4DPasses(of));
        for (int p = 0; p < 3; ++p) {
            KyImageParam param{};
            EXPECT_TRUE(of.GetVRBuilder().GetWorker4D().CopyFrame(p, frames[size_t(p)], param)) << "phase " << p;
        }
        return frames;
    };
    const auto nothing = [] {};

    std::vector<std::vector<uint32_t>> plain;
    {
        FinishedEvents loaded;
        HostEvents host;
        std::unique_ptr<GXVisualWindow> unchosen = MakeControl(loaded);
        // Frames with no choice made are the baseline that each choice must differ from.
        plain = phaseFrames(*unchosen, loaded, host, nothing, nothing);
    }
    for (const auto& [name, choose, seenFromTheStart] : Choices()) {
        SCOPED_TRACE(name);
        std::vector<std::vector<uint32_t>> early, late;
        {
            FinishedEvents loaded;
            HostEvents host;
            std::unique_ptr<GXVisualWindow> chosenEarly = MakeControl(loaded);
            early = phaseFrames(*chosenEarly, loaded, host, [&] { choose(*chosenEarly); }, nothing);
        }
        {
            FinishedEvents loaded;
            HostEvents host;
            std::unique_ptr<GXVisualWindow> chosenLate = MakeControl(loaded);
            late = phaseFrames(*chosenLate, loaded, host, nothing, [&] { choose(*chosenLate); });
        }
        for (int p = 0; p < 3; ++p) {
            EXPECT_FALSE(late[size_t(p)].empty()) << "phase " << p;
            EXPECT_EQ(early[size_t(p)], late[size_t(p)]) << "phase " << p;
            if (!seenFromTheStart)
                EXPECT_NE(late[size_t(p)], plain[size_t(p)]) << "phase " << p << ": the choice changes nothing";
        }
    }
}

TEST_F(VisualChoicesTest, ThePlanesWindowAndPaletteHoldForEveryVolumeBuiltLater)
{
    MPRBuilder& mpr = control.GetMPRBuilder();
    const auto expectPlanes = [&](double centre, double width, const char* palette) {
        // The axial, coronal and sagittal planes and the path plane must all carry the same window
        // and palette.
        for (int type : {int(V3MPRAxial), int(V3MPRCoronal), int(V3MPRSagittal), int(MPRBuilder::PathPlane)}) {
            SCOPED_TRACE("plane " + std::to_string(type));
            ASSERT_NE(mpr.GetPlane(type), nullptr);
            const GXImagePresentationState& state = mpr.GetPlane(type)->GetImagePresentationState();
            EXPECT_EQ(state.windowCentre, centre);
            EXPECT_EQ(state.windowWidth, width);
            EXPECT_STREQ(state.paletteName.c_str(), palette);
        }
    };
    // Chosen before any volume.
    control.SetWindowLevel(50, 300);
    ASSERT_TRUE(control.SetColorPalette("kyHotIRon"));
    Load(WritePhase(0));
    expectPlanes(50, 300, "kyHotIRon");

    // The window of one plane, changed alone, is every plane's; the next volume keeps it.
    mpr.GetPlane(V3MPRCoronal)->WW(-20, 700);
    Load(WritePhase(1));
    expectPlanes(-20, 700, "kyHotIRon");

    // Back to the planes' own window, the series' (0, 1000), for later volumes too.
    control.ResetWindowLevel();
    // GXPalettePET is expected to appear on the planes under the name kyPET.
    control.SetColorPalette(GXPalettePET);
    Load(WritePhase(2));
    expectPlanes(0, 1000, "kyPET");
}

} // namespace
