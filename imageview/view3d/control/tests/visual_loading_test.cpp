/*
 * Tests how the 3D visual control loads series through the VisualCtrlTest fixture. Each test
 * writes DICOM slices into a folder, loads them, and checks the volume's size and spacing, which
 * MPR plane or VR image each pane holds, which windows are visible, and the refusal text. The 4D
 * tests open extra series as phases with Open4DFiles and wait for the fourDReady event. They then
 * send WM_TIMER straight to the control to step playback, and compare each shown plane or 3D frame
 * with the phase image the worker already computed. Tests that count phase files call
 * RedirectProgramData first.
 */
#include "VisualFixture.h"

#include "view3d/mpr/EngineImage.h"

#include <DcmImageInputData.h>
#include <IGXDcmObject.h>

#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// Every test here starts from a control created 240 x 180 pixels in size; the phase helpers write
// into the fixture's folder, beside the main series.
class VisualLoadingTest : public VisualCtrlTest
{
  protected:
    void SetUp() override { Create(240, 180); }

    // Phases 2 .. last of six 8 x 8 slices; phase p's voxels lie 1000 x (p - 1) above the
    // voxels of the main series that LoadMainSeries writes.
    std::vector<std::string> WritePhases(int last)
    {
        std::vector<std::string> paths;
        // For last = 4 this writes series "2", "3" and "4" with offsets 1000, 2000 and 3000, which
        // is 18 files in all.
        for (int p = 2; p <= last; ++p) {
            const std::vector<std::string> files =
                WriteAxialSeries(folder, 6, 2.0, std::to_string(p), 8, 8, 1000 * (p - 1));
            // All phases go into one flat list, so a single Open4DFiles call receives them.
            paths.insert(paths.end(), files.begin(), files.end());
        }
        return paths;
    }
    // Six slices: the planes cover the voxels inset by about one voxel on every side.
    void LoadMainSeries() { Load(WriteAxialSeries(folder, 6, 2.0, "1", 8, 8)); }
};

TEST_F(VisualLoadingTest, GeneratedSeriesEndsWithPlanesInTheirWindowsAndAVRImage)
{
    // Four 8 x 8 slices, so the volume must be 8 x 8 x 4, with its size taken from the files
    // alone.
    Load(WriteAxialSeries(folder, 4, 2.0, "1", 8, 8));
    const V3VolumeData& volume = control.GetVolume();
    EXPECT_EQ(volume.dimX, 8);
    EXPECT_EQ(volume.dimY, 8);
    EXPECT_EQ(volume.dimZ, 4);
    MPRBuilder& mpr = control.GetMPRBuilder();
    // Plane numbers differ from pane order: plane 1 is axial, 2 sagittal and 3 coronal.
    EXPECT_EQ(control.GetAxialWindow()->GetImageObject(), mpr.GetPlane(1));
    EXPECT_EQ(control.GetSagittalWindow()->GetImageObject(), mpr.GetPlane(2));
    EXPECT_EQ(control.GetCoronalWindow()->GetImageObject(), mpr.GetPlane(3));
    EXPECT_NE(mpr.GetPlane(1), nullptr);
    // A plain load gives the path pane no image, and its window stays hidden below.
    EXPECT_EQ(control.GetPathWindow()->GetImageObject(), nullptr);
    ASSERT_NE(control.GetVRBuilder().GetImage(), nullptr);
    EXPECT_EQ(control.GetVolumeWindow()->GetImageObject(), control.GetVRBuilder().GetImage());
    for (GXImageWindow* window :
         std::initializer_list<GXImageWindow*>{control.GetAxialWindow(), control.GetSagittalWindow(),
                                               control.GetCoronalWindow(), control.GetVolumeWindow()})
        EXPECT_TRUE(IsWindowVisible(window->GetWindow()));
    EXPECT_FALSE(IsWindowVisible(control.GetPathWindow()->GetWindow()));
    // GetImage is zero-based: index 3 is the fourth slice, with instance number 4, and index 4 is
    // past the end.
    EXPECT_EQ(control.GetImageCount(), 4);
    ASSERT_NE(control.GetImage(3), nullptr);
    EXPECT_EQ(control.GetImage(3)->GetInstanceNumber(), 4);
    EXPECT_EQ(control.GetImage(4), nullptr);

    // Clear empties the panes and the data, and leaves the request state alone.
    control.Clear();
    EXPECT_EQ(control.GetAxialWindow()->GetImageObject(), nullptr);
    EXPECT_EQ(control.GetVRBuilder().GetImage(), nullptr);
    EXPECT_EQ(control.GetImageCount(), 0);
}

// Copies of pydicom's CT_small.dcm as slices 3 mm apart, each with an identity of its own.
std::vector<std::string> WriteCTSmallSeries(const TestFolder& folder, int count)
{
    std::vector<std::string> paths;
    char series[100];
    // One series UID is shared by every copy, while each copy gets its own SOP instance UID below,
    // so the copies form one series of distinct images.
    dcmGenerateUniqueIdentifier(series);
    for (int i = 0; i < count; ++i) {
        DcmFileFormat file;
        EXPECT_TRUE(file.loadFile(TestFile("CT_small.dcm").c_str()).good());
        DcmDataset& d = *file.getDataset();
        char sop[100];
        d.putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(sop));
        d.putAndInsertString(DCM_SeriesInstanceUID, series);
        d.putAndInsertString(DCM_InstanceNumber, std::to_string(i + 1).c_str());
        // Only z changes, -75.7 + 3i, giving -75.7, -72.7, -69.7 and so on, which is the 3 mm
        // slice spacing the test expects.
        const std::string position = "-158.135803\\-179.035797\\" + std::to_string(-75.7 + 3.0 * i);
        d.putAndInsertString(DCM_ImagePositionPatient, position.c_str());
        paths.push_back(folder.File("ct" + std::to_string(i) + ".dcm"));
        // Each copy is saved as ct0.dcm, ct1.dcm and so on, in explicit little endian.
        EXPECT_TRUE(file.saveFile(paths.back().c_str(), EXS_LittleEndianExplicit).good());
    }
    return paths;
}

TEST_F(VisualLoadingTest, PydicomSlicesBecomeTheVolumeWithTheirOwnPixels)
{
    Load(WriteCTSmallSeries(folder, 4));
    const V3VolumeData& volume = control.GetVolume();
    ASSERT_EQ(volume.dimZ, 4);
    EXPECT_EQ(volume.dimX, 128);
    EXPECT_EQ(volume.dimY, 128);
    // The in-plane spacing comes from the file itself; the z spacing comes from the 3 mm step in
    // the written positions.
    EXPECT_NEAR(volume.spacing[0], 0.661468, 1e-5);
    EXPECT_NEAR(volume.spacing[2], 3.0, 1e-4);
    // The Hounsfield units of the stored values as DCMTK reads them from pydicom's file.
    DcmFileFormat original;
    ASSERT_TRUE(original.loadFile(TestFile("CT_small.dcm").c_str()).good());
    const Uint16* words = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(original.getDataset()->findAndGetUint16Array(DCM_PixelData, words, &count).good());
    ASSERT_EQ(count, 128ul * 128ul);
    Float64 slope = 0, intercept = 0;
    ASSERT_TRUE(original.getDataset()->findAndGetFloat64(DCM_RescaleSlope, slope).good());
    ASSERT_TRUE(original.getDataset()->findAndGetFloat64(DCM_RescaleIntercept, intercept).good());
    std::vector<int16_t> hounsfield;
    for (unsigned long i = 0; i < count; ++i)
        hounsfield.push_back(int16_t(int16_t(words[i]) * slope + intercept));
    // With an identity voxel scale, the volume must hold these rescaled values unchanged.
    EXPECT_TRUE(control.GetVoxelScale().IsIdentity());
    for (int z = 0; z < 4; ++z)
        EXPECT_TRUE(std::equal(hounsfield.begin(), hounsfield.end(), volume.slices[z])) << "slice " << z;
    EXPECT_NE(control.GetMPRBuilder().GetPlane(1), nullptr);
    EXPECT_NE(control.GetVRBuilder().GetImage(), nullptr);
}

// Pixels of the control brighter than its dark background and frame.
int LightPixels(GXVisualWindow& control)
{
    // Pane 5 captures the whole control; if the capture fails, no pixel counts as light.
    HBITMAP bitmap = control.CaptureToBitmap(5);
    if (!bitmap)
        return 0;
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    int light = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            // A pixel counts as light when its channels sum to more than 300: grey (110, 110, 110)
            // sums to 330 and counts, while pure red (255, 0, 0) does not.
            light += GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) > 300;
        }
    // The old object is selected back before the DC and the bitmap are deleted, because GDI must
    // not delete a bitmap that is still selected into a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return light;
}

std::vector<SliceRecipe> AxialSlices(std::initializer_list<double> heights)
{
    std::vector<SliceRecipe> slices;
    for (double z : heights)
        slices.push_back({int(slices.size()) + 1, {0, 0, z}, 8, 8});
    return slices;
}

// A refused series builds nothing and says why in place of the panes, which stay hidden
// until a volume comes or the control is cleared; nothing is asked of the user.
TEST_F(VisualLoadingTest, RefusedSeriesSaysWhyInPlaceOfThePanes)
{
    std::vector<SliceRecipe> withoutPosition = AxialSlices({0, 2, 4, 6});
    // Only the third slice loses its position; the other three keep theirs.
    withoutPosition[2].change = [](DcmDataset& d) { delete d.remove(DCM_ImagePositionPatient); };
    struct Case
    {
        const char* name;
        std::function<std::vector<std::string>(const TestFolder&)> write;
        int images;
        const char* says;
    };
    // Heights 0, 2, 4, 8 and 10 leave a 4 mm gap between 4 and 8, which is why the "missing slice"
    // case counts as uneven spacing.
    const Case cases[] = {
        {"a single image", [](const TestFolder&) { return std::vector<std::string>{TestFile("MR_small.dcm")}; }, 1,
         "This series cannot be shown in 3D: fewer than 4 slices."},
        {"two slices", [](const TestFolder& f) { return WriteCTSmallSeries(f, 2); }, 2,
         "This series cannot be shown in 3D: fewer than 4 slices."},
        {"a missing slice", [](const TestFolder& f) { return WriteSlices(f, AxialSlices({0, 2, 4, 8, 10})); }, 5,
         "This series cannot be shown in 3D: slices are not evenly spaced."},
        {"a slice without position", [withoutPosition](const TestFolder& f) { return WriteSlices(f, withoutPosition); },
         4, "This series cannot be shown in 3D: slices have no valid position."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes into a folder of its own, so files from earlier cases never mix into
        // its series.
        TestFolder files;
        Load(c.write(files));
        EXPECT_EQ(control.GetRefusalText(), c.says);
        EXPECT_FALSE(control.IsBusy());
        EXPECT_EQ(control.GetVolume().dimZ, 0);
        EXPECT_EQ(control.GetMPRBuilder().GetPlane(1), nullptr);
        EXPECT_EQ(control.GetVRBuilder().GetImage(), nullptr);
        // A refused series still keeps its images: the count equals the number of files written.
        EXPECT_EQ(control.GetImageCount(), c.images);
        for (GXImageWindow* window : {static_cast<GXImageWindow*>(control.GetAxialWindow()),
                                      static_cast<GXImageWindow*>(control.GetVolumeWindow())})
            EXPECT_FALSE(IsWindowVisible(window->GetWindow()));
        // More than 50 light pixels shows that the refusal text was painted over the dark
        // background.
        EXPECT_GT(LightPixels(control), 50) << "the text is painted";
        // Layouts and view modes keep the panes hidden.
        control.SetLayout(1);
        control.SetViewMode(0);
        control.SetViewMode(1);
        control.SetLayout(0);
        EXPECT_FALSE(IsWindowVisible(control.GetAxialWindow()->GetWindow()));
        EXPECT_FALSE(IsWindowVisible(control.GetVolumeWindow()->GetWindow()));
    }

    // A volume puts the panes back in the text's place.
    TestFolder good;
    Load(WriteAxialSeries(good, 4, 2.0, "1", 8, 8));
    EXPECT_EQ(control.GetRefusalText(), "");
    EXPECT_TRUE(IsWindowVisible(control.GetAxialWindow()->GetWindow()));
    EXPECT_TRUE(IsWindowVisible(control.GetVolumeWindow()->GetWindow()));

    // Clear takes the refused series and its text away: the empty panes come back.
    TestFolder two;
    // A two-slice series is refused again, so Clear has a refusal to take away.
    Load(WriteCTSmallSeries(two, 2));
    ASSERT_NE(control.GetRefusalText(), "");
    control.Clear();
    EXPECT_EQ(control.GetRefusalText(), "");
    EXPECT_TRUE(IsWindowVisible(control.GetAxialWindow()->GetWindow()));
    // After Clear nothing light is painted, so the refusal text is gone.
    EXPECT_EQ(LightPixels(control), 0);
}

TEST_F(VisualLoadingTest, EmptyListRequestsNothing)
{
    // An empty list is accepted but starts nothing, so the control shows no busy state and no
    // progress text.
    EXPECT_TRUE(control.OpenFiles(GXArray<GXString>()));
    Pump();
    EXPECT_FALSE(control.IsBusy());
    EXPECT_TRUE(control.GetProgressText().empty());
}

TEST_F(VisualLoadingTest, PhasesOfTheSameSizePlayAndTheOthersAreDroppedWithTheirFiles)
{
    RedirectProgramData();
    LoadMainSeries();
    std::vector<std::string> phases = WritePhases(4);
    // One slice fewer.
    const std::vector<std::string> smaller = WriteAxialSeries(folder, 5, 2.0, "5", 8, 8);
    phases.insert(phases.end(), smaller.begin(), smaller.end());

    // Seventeen files go in: three six-slice phases and one five-slice series, whose size differs
    // from the main volume's.
    ASSERT_TRUE(control.Open4DFiles(PathArray(phases)));
    ASSERT_TRUE(PumpUntil([&] { return events.fourDReady == 1; }));
    // The main series and three phases; the smaller series' file is gone already.
    EXPECT_EQ(control.GetPhases().size(), 4u);
    EXPECT_EQ(PhaseFileCount(), 4);

    MPRBuilder& mpr = control.GetMPRBuilder();
    // Pixels are compared only after the 4D passes finish, so the worker's phase images exist.
    ASSERT_TRUE(WaitForNewest4DPasses());

    const std::vector<int16_t> mainPixels = PlanePixels(mpr.GetPlane(1));
    ASSERT_FALSE(mainPixels.empty());
    // The counter is reset to 0, so the first tick shows phase 1.
    control.SetPlaybackCounter(0);
    std::vector<uint32_t> counters;
    for (int tick = 0; tick < 5; ++tick) {
        // SendMessageW runs the timer handler synchronously, so each call advances exactly one
        // phase without waiting for a real timer.
        SendMessageW(control.GetWindow(), WM_TIMER, GXVisualWindow::PlaybackTimer, 0);
        counters.push_back(control.GetPlaybackCounter());
        // Only the first three ticks are compared pixel by pixel; the later ticks check the wrap
        // through the counters.
        if (tick < 3) {
            // The worker's image of phase tick + 1 shows in the axial plane.
            EngineImage expected;
            ASSERT_TRUE(mpr.GetWorker4D().GetPhaseImage(tick + 1, 1, &expected.image));
            const std::vector<int16_t> shown = PlanePixels(mpr.GetPlane(1));
            EXPECT_EQ(shown, std::vector<int16_t>(expected.image.pixels,
                                                  expected.image.pixels + expected.image.count))
                << "tick " << tick;
            // Inside the volume each phase lies 1000 above the one before.
            ASSERT_EQ(shown.size(), mainPixels.size());
            const int highest = *std::max_element(shown.begin(), shown.end());
            const int mainHighest = *std::max_element(mainPixels.begin(), mainPixels.end());
            // For tick 0, phase 1's brightest voxel should lie 1000 above the main series'
            // brightest voxel, within 2.
            EXPECT_NEAR(highest - mainHighest, 1000 * (tick + 1), 2) << "tick " << tick;
        }
    }
    // Phases 1, 2, 3, then phase 0, the main series, and phase 1 again.
    EXPECT_EQ(counters, (std::vector<uint32_t>{1, 2, 3, 0, 1}));

    // The timer plays by itself.
    EXPECT_FALSE(control.Play4D());
    // The last tick left the counter at 1, so any change proves the timer now ticks on its own.
    ASSERT_TRUE(PumpUntil([&] { return control.GetPlaybackCounter() != 1; }));
    EXPECT_FALSE(control.Stop4D());

    // A new main request drops the phases with their files.
    Load(WriteAxialSeries(folder, 2, 2.0, "6"));
    EXPECT_TRUE(control.GetPhases().empty());
    EXPECT_EQ(PhaseFileCount(), 0);
}

int Highest(const std::vector<int16_t>& pixels)
{
    // An empty vector returns INT_MIN, because std::max_element would otherwise dereference end().
    return pixels.empty() ? INT_MIN : *std::max_element(pixels.begin(), pixels.end());
}

TEST_F(VisualLoadingTest, PlaybackWithThePlanesShownIn3DShowsEachPhaseInEveryPane)
{
    RedirectProgramData();
    LoadMainSeries();
    ASSERT_TRUE(control.Open4DFiles(PathArray(WritePhases(4))));
    ASSERT_TRUE(PumpUntil([&] { return events.fourDReady == 1; }));
    control.ShowAllPlanesIn3D(true);
    ASSERT_TRUE(WaitForNewest4DPasses());

    MPRBuilder& mpr = control.GetMPRBuilder();
    VRBuilder& vr = control.GetVRBuilder();
    ASSERT_EQ(control.GetVolumeWindow()->GetImageObject(), vr.GetImage());
    const int types[] = {V3MPRAxial, V3MPRCoronal, V3MPRSagittal};
    // Indexed by the plane type value itself.
    int mainHighest[4] = {};
    for (int type : types)
        mainHighest[type] = Highest(PlanePixels(mpr.GetPlane(type)));
    // The render count is taken before playback, so the final check can prove that stepping phases
    // triggers no render.
    const uint32_t renders = vr.GetRenderCounter();

    control.SetPlaybackCounter(0);
    std::vector<uint32_t> counters;
    std::vector<std::vector<uint32_t>> shown3D;
    // Seven ticks from 0 run through phases 1, 2, 3, 0, 1, 2, 3, so the wrap back to phase 0, the
    // main series with offset 0, is covered.
    for (int tick = 0; tick < 7; ++tick) {
        SendMessageW(control.GetWindow(), WM_TIMER, GXVisualWindow::PlaybackTimer, 0);
        const uint32_t phase = control.GetPlaybackCounter();
        counters.push_back(phase);
        for (int type : types) {
            // The worker's image of the phase, whose voxels lie 1000 x phase above the main ones.
            EngineImage expected;
            ASSERT_TRUE(mpr.GetWorker4D().GetPhaseImage(int(phase), type, &expected.image));
            const std::vector<int16_t> shown = PlanePixels(mpr.GetPlane(type));
            EXPECT_EQ(shown, std::vector<int16_t>(expected.image.pixels,
                                                  expected.image.pixels + expected.image.count))
                << "tick " << tick << ", plane " << type;
            EXPECT_NEAR(Highest(shown) - mainHighest[type], 1000 * int(phase), 2)
                << "tick " << tick << ", plane " << type;
        }
        std::vector<uint32_t> frame;
        KyImageParam param{};
        // The 3D pane must show exactly the frame the 4D worker precomputed for this phase.
        ASSERT_TRUE(vr.GetWorker4D().CopyFrame(int(phase), frame, param));
        EXPECT_EQ(VRPixels(vr), frame) << "tick " << tick;
        // The first three frames are kept to show that successive phases really look different in
        // 3D.
        if (tick < 3)
            shown3D.push_back(frame);
    }
    EXPECT_EQ(counters, (std::vector<uint32_t>{1, 2, 3, 0, 1, 2, 3}));
    ASSERT_EQ(shown3D.size(), 3u);
    EXPECT_NE(shown3D[0], shown3D[1]);
    EXPECT_NE(shown3D[1], shown3D[2]);
    EXPECT_EQ(vr.GetRenderCounter(), renders) << "playback neither renders nor starts the 4D pass over";
}

TEST_F(VisualLoadingTest, PhasesBeforeAnyVolumeAreAllDroppedAndStillReported)
{
    RedirectProgramData();
    // Three slices of series "2" are opened as phases while no main volume exists.
    ASSERT_TRUE(control.Open4DFiles(PathArray(WriteAxialSeries(folder, 3, 2.0, "2"))));
    ASSERT_TRUE(PumpUntil([&] { return events.fourDReady == 1; }));
    EXPECT_TRUE(control.GetPhases().empty());
    EXPECT_EQ(PhaseFileCount(), 0);
    EXPECT_FALSE(control.IsBusy()) << "the 4D request paints no bar";
}

TEST_F(VisualLoadingTest, ReleasedControlLeavesNoPhaseFile)
{
    RedirectProgramData();
    const std::vector<std::string> main = WriteAxialSeries(folder, 4, 2.0, "1");
    const std::vector<std::string> phase = WriteAxialSeries(folder, 4, 2.0, "2", 4, 5, 500);
    HostEvents heard;
    // A second control is created apart from the fixture's own, with its own host callback.
    IGXVisualCtrl* other = CreateVisualCtrl();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->Create(host.hwnd(), 0, 0, 160, 120), nullptr);
    other->RegisterCallback(&heard);
    // The cast reaches GXVisualWindow-only accessors such as GetDataCenter and GetVolume.
    auto* window = dynamic_cast<GXVisualWindow*>(other);
    ASSERT_NE(window, nullptr);
    // Heard from before the request: its loader thread may finish before OpenFiles returns.
    FinishedEvents finished;
    window->GetDataCenter()->RegisterCallback(&finished);
    other->OpenFiles(PathArray(main));
    ASSERT_TRUE(PumpUntil([&] { return finished.count == 1; }));
    // The listener is unregistered before it goes out of scope at the end of the test.
    window->GetDataCenter()->UnRegisterCallback(&finished);
    EXPECT_EQ(window->GetVolume().dimZ, 4);
    other->Open4DFiles(PathArray(phase));
    ASSERT_TRUE(PumpUntil([&] { return heard.fourDReady == 1; }));
    // The main series and the one phase each leave a file behind.
    EXPECT_EQ(PhaseFileCount(), 2);
    ReleaseVisualCtrl(other);
    EXPECT_EQ(PhaseFileCount(), 0);
    ReleaseVisualCtrl(nullptr);
}

} // namespace
