// The order in which 4D playback shows the phases: the order they were acquired in,
// whichever phase was loaded as the main series, and in every control on its own.
#include "VisualFixture.h"

#include "view3d/mpr/EngineImage.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The voxels of the phase acquired r-th lie Step x r above those of the first one: close
// enough for every phase to show in the volume rendering, each differently.
constexpr int Step = 400;

// Sets the acquisition attributes of the phase written f-th, acquired r-th.
using PhaseKeys = std::function<void(DcmDataset&, int f, int r)>;

// Six 8 x 8 axial slices of the phase written f-th, as the series of that name.
std::vector<std::string> WritePhase(const TestFolder& folder, const std::string& series, int f, int r,
                                    const PhaseKeys& keys)
{
    std::vector<SliceRecipe> slices;
    for (int i = 0; i < 6; ++i) {
        slices.push_back({i + 1, {10.0, 20.0, 30.0 + 2.0 * i}, 8, 8});
        if (keys)
            slices.back().change = [keys, f, r](DcmDataset& d) { keys(d, f, r); };
    }
    return WriteSlices(folder, slices, series, Step * r);
}

int Highest(const std::vector<int16_t>& pixels)
{
    return pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end());
}

// The rank of the phase whose plane pixels these are: their highest value lies Step per rank
// above or below the highest of the main series, acquired mainRank-th.
int RankOf(const std::vector<int16_t>& pixels, int mainHighest, int mainRank)
{
    return mainRank + int(std::lround(double(Highest(pixels) - mainHighest) / Step));
}

// A TM value with hundredths.
void PutTime(DcmDataset& d, const DcmTagKey& tag, double seconds)
{
    char text[32];
    const int whole = int(seconds);
    snprintf(text, sizeof text, "%02d%02d%02d.%02d", whole / 3600, whole / 60 % 60, whole % 60,
             int((seconds - whole) * 100 + 0.5));
    d.putAndInsertString(tag, text);
}

class VisualPlaybackOrderTest : public VisualCtrlTest
{
  protected:
    void SetUp() override
    {
        Create(240, 180);
        RedirectProgramData();
    }

    // Loads phase files[shown] as the main series into a control and the others as its 4D
    // request, in file order; serves messages until its workers have published every phase,
    // whose frames must differ.
    static void LoadPhases(GXVisualWindow& into, FinishedEvents& loaded, HostEvents& heard,
                           const std::vector<std::vector<std::string>>& files, size_t shown)
    {
        const int finishedBefore = loaded.count, readyBefore = heard.fourDReady;
        ASSERT_TRUE(into.OpenFiles(PathArray(files[shown])));
        ASSERT_TRUE(PumpUntil([&] { return loaded.count > finishedBefore; }));
        std::vector<std::string> others;
        for (size_t f = 0; f < files.size(); ++f)
            if (f != shown)
                others.insert(others.end(), files[f].begin(), files[f].end());
        ASSERT_TRUE(into.Open4DFiles(PathArray(others)));
        ASSERT_TRUE(PumpUntil([&] { return heard.fourDReady > readyBefore; }));
        ASSERT_EQ(into.GetPhases().size(), files.size());
        ASSERT_TRUE(WaitForNewest4DPasses(into));
        // The frames differ, so that the 3D pane tells the phases apart.
        std::vector<std::vector<uint32_t>> frames(files.size());
        for (size_t p = 0; p < files.size(); ++p) {
            KyImageParam param{};
            ASSERT_TRUE(into.GetVRBuilder().GetWorker4D().CopyFrame(int(p), frames[p], param));
            for (size_t q = 0; q < p; ++q)
                ASSERT_NE(frames[p], frames[q]) << "phases " << q << " and " << p;
        }
    }

    static int AxialRank(GXVisualWindow& of, int mainHighest, int mainRank)
    {
        return RankOf(PlanePixels(of.GetMPRBuilder().GetPlane(V3MPRAxial)), mainHighest, mainRank);
    }
    // The phase of the VR worker's frame that the 3D pane shows; -1 for none.
    static int ShownFrame(GXVisualWindow& of)
    {
        const std::vector<uint32_t> shown = VRPixels(of.GetVRBuilder());
        for (int p = 0; p < of.GetVRBuilder().GetWorker4D().PhaseCount(); ++p) {
            std::vector<uint32_t> frame;
            KyImageParam param{};
            if (of.GetVRBuilder().GetWorker4D().CopyFrame(p, frame, param) && frame == shown)
                return p;
        }
        return -1;
    }
    // One tick of playback; the timer that a tick arms is stopped, so that only the test's
    // ticks play.
    static void Tick(GXVisualWindow& of)
    {
        SendMessageW(of.GetWindow(), WM_TIMER, GXVisualWindow::PlaybackTimer, 0);
        of.Stop4D();
    }
};

TEST_F(VisualPlaybackOrderTest, PhasesPlayInAcquisitionOrderFromThePhaseOnShow)
{
    constexpr int PhaseCount = 5;
    // Acquisition rank of the phase written f-th; the third, loaded as the main series, is
    // acquired third too, so that playback has phases before and after it.
    const int rankOf[PhaseCount] = {3, 0, 2, 4, 1};
    const size_t shown = 2;
    // Acquired within one second across a minute's end: the fractions decide.
    const auto acquired = [](int r) { return 10 * 3600 + 14 * 60 + 59.9 + 0.05 * r; };
    const auto reversed = [](int r) { return PhaseCount - r; };
    // Each case orders the phases by one attribute and contradicts it with those after it.
    struct Case
    {
        const char* name;
        PhaseKeys keys;
        std::vector<int> ranksInOrder; // the ranks of the phases as the workers hold them
    };
    const std::vector<int> byRank{0, 1, 2, 3, 4};
    const Case cases[] = {
        {"Temporal Position Index before Trigger Time",
         [&](DcmDataset& d, int, int r) {
             d.putAndInsertUint32(DCM_TemporalPositionIndex, Uint32(r + 1));
             d.putAndInsertString(DCM_TriggerTime, std::to_string(100 * reversed(r)).c_str());
         },
         byRank},
        {"Trigger Time when a phase has no Temporal Position Index",
         [&](DcmDataset& d, int f, int r) {
             if (f != 4)
                 d.putAndInsertUint32(DCM_TemporalPositionIndex, Uint32(reversed(r)));
             d.putAndInsertString(DCM_TriggerTime, std::to_string(37.5 * r + 12.25).c_str());
             PutTime(d, DCM_AcquisitionTime, acquired(reversed(r)));
         },
         byRank},
        {"Acquisition Time before Content Time and Series Number",
         [&](DcmDataset& d, int, int r) {
             PutTime(d, DCM_AcquisitionTime, acquired(r));
             PutTime(d, DCM_ContentTime, acquired(reversed(r)));
             d.putAndInsertString(DCM_SeriesNumber, std::to_string(reversed(r)).c_str());
         },
         byRank},
        {"Content Time where a phase has no Acquisition Time",
         [&](DcmDataset& d, int f, int r) {
             if (f != 1)
                 PutTime(d, DCM_AcquisitionTime, acquired(r));
             PutTime(d, DCM_ContentTime, acquired(r));
             d.putAndInsertString(DCM_SeriesNumber, std::to_string(reversed(r)).c_str());
         },
         byRank},
        {"Series Number",
         [&](DcmDataset& d, int, int r) {
             d.putAndInsertString(DCM_SeriesNumber, std::to_string(10 * (r + 1)).c_str());
         },
         byRank},
        // Without any of them: the main series, then the others as they were loaded.
        {"nothing to order by", nullptr, {rankOf[2], rankOf[0], rankOf[1], rankOf[3], rankOf[4]}},
    };

    int written = 0; // series written so far, each with a name of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::string>> phases;
        for (int f = 0; f < PhaseCount; ++f)
            phases.push_back(WritePhase(folder, std::to_string(++written), f, rankOf[f], c.keys));
        ASSERT_NO_FATAL_FAILURE(LoadPhases(control, finished, events, phases, shown));
        const int mainHighest = Highest(PlanePixels(control.GetMPRBuilder().GetPlane(V3MPRAxial)));

        // Both workers hold the phases in that order: the VR worker's voxels, the MPR
        // worker's axial images.
        std::vector<int> vrRanks, mprRanks;
        for (int p = 0; p < PhaseCount; ++p) {
            const V3VolumeData& volume = control.GetVRBuilder().GetWorker4D().Phases()[size_t(p)];
            vrRanks.push_back((volume.slices[0][0] - SliceVoxel(0, 0, 0)) / Step);
            EngineImage image;
            ASSERT_TRUE(control.GetMPRBuilder().GetWorker4D().GetPhaseImage(p, V3MPRAxial, &image.image));
            const std::vector<int16_t> pixels(image.image.pixels, image.image.pixels + image.image.count);
            mprRanks.push_back(RankOf(pixels, mainHighest, rankOf[shown]));
        }
        EXPECT_EQ(vrRanks, c.ranksInOrder);
        EXPECT_EQ(mprRanks, c.ranksInOrder);

        // Playback goes on with the phase after the one on show and comes round to it.
        const size_t from = size_t(std::find(c.ranksInOrder.begin(), c.ranksInOrder.end(), rankOf[shown]) -
                                   c.ranksInOrder.begin());
        std::vector<int> expected, axial, volume;
        for (int tick = 1; tick <= PhaseCount + 1; ++tick) {
            const size_t phase = (from + size_t(tick)) % PhaseCount;
            expected.push_back(c.ranksInOrder[phase]);
            Tick(control);
            axial.push_back(AxialRank(control, mainHighest, rankOf[shown]));
            const int frame = ShownFrame(control);
            volume.push_back(frame >= 0 ? c.ranksInOrder[size_t(frame)] : -1);
        }
        EXPECT_EQ(axial, expected);
        EXPECT_EQ(volume, expected);
    }
}

TEST_F(VisualPlaybackOrderTest, TwoControlsPlayingTogetherEachShowEveryPhase)
{
    constexpr int PhaseCount = 4;
    std::vector<std::vector<std::string>> phases;
    for (int f = 0; f < PhaseCount; ++f)
        phases.push_back(WritePhase(folder, std::to_string(f + 1), f, f, nullptr));
    HostEvents secondHeard;
    FinishedEvents secondLoaded; // outlives the second control, whose data center tells it of the clear
    GXVisualWindow second;
    ASSERT_TRUE(second.Create(host.hwnd(), 300, 0, 240, 180));
    second.RegisterCallback(&secondHeard);
    second.GetDataCenter()->RegisterCallback(&secondLoaded);
    ASSERT_NO_FATAL_FAILURE(LoadPhases(control, finished, events, phases, 0));
    ASSERT_NO_FATAL_FAILURE(LoadPhases(second, secondLoaded, secondHeard, phases, 0));
    const int mainHighest = Highest(PlanePixels(control.GetMPRBuilder().GetPlane(V3MPRAxial)));
    ASSERT_EQ(Highest(PlanePixels(second.GetMPRBuilder().GetPlane(V3MPRAxial))), mainHighest);

    // The ticks of the two come in turn; the phases are in file order, the first on show.
    std::vector<int> firstAxial, firstVolume, secondAxial, secondVolume;
    for (int tick = 0; tick < 2 * PhaseCount; ++tick) {
        Tick(control);
        firstAxial.push_back(AxialRank(control, mainHighest, 0));
        firstVolume.push_back(ShownFrame(control));
        Tick(second);
        secondAxial.push_back(AxialRank(second, mainHighest, 0));
        secondVolume.push_back(ShownFrame(second));
    }
    const std::vector<int> twoCycles{1, 2, 3, 0, 1, 2, 3, 0};
    EXPECT_EQ(firstAxial, twoCycles);
    EXPECT_EQ(firstVolume, twoCycles);
    EXPECT_EQ(secondAxial, twoCycles);
    EXPECT_EQ(secondVolume, twoCycles);
}

} // namespace
