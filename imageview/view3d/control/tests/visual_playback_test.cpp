// 4D playback on the control: the order of the phases shown, playback on its own timer and
// under a stream of new views, and the planes shown in 3D in each phase's frame.
#include "VisualFixture.h"

#include "view3d/mpr/EngineImage.h"

#include <GXPluginMgr.h>
#include <IGXCtrlPlugin.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The voxels of phase p lie PhaseStep x p above those of phase 0, the main series.
constexpr int PhaseCount = 3, PhaseStep = 1000;

// Holds the 4D VR worker after each phase it renders, while closed, until the test lets
// one more phase through.
class PhaseGate : public IVRBuilderCallback
{
  public:
    void On4DFrameRendered(int, int) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++held;
        changed.notify_all();
        changed.wait(lock, [this] { return open || passes > 0; });
        if (!open)
            --passes;
        --held;
        changed.notify_all();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Waits until the worker is held after a phase; false after a generous limit.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 60s, [this] { return held > 0; });
    }
    // Lets the held phase go on and waits until it has.
    bool LetOnePhaseThrough()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++passes;
        changed.notify_all();
        return changed.wait_for(lock, 60s, [this] { return passes == 0; });
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int passes = 0; // phases let through and not yet gone on
    int held = 0;
};

class VisualPlaybackTest : public VisualCtrlTest
{
  protected:
    void SetUp() override
    {
        Create(240, 180);
        RedirectProgramData();
        control.GetVRBuilder().RegisterCallback(&gate);
    }
    void TearDown() override
    {
        gate.Open();
        control.GetVRBuilder().GetWorker4D().Clear(); // no phase ends in the gate any more
        control.GetVRBuilder().UnRegisterCallback(&gate);
        VisualCtrlTest::TearDown();
    }

    // Six 8 x 8 slices for each phase, in a series of its own; phase 0 is the main
    // series, the others the 4D request, which follows betweenRequests. Serves messages
    // until both workers have published the passes of their newest requests, unless told
    // not to wait.
    void LoadPhases(bool waitForPasses = true, const std::function<void()>& betweenRequests = nullptr)
    {
        for (int p = 0; p < PhaseCount; ++p)
            phaseFiles.push_back(
                WriteAxialSeries(folder, 6, 2.0, std::to_string(p + 1), 8, 8, PhaseStep * p));
        Load(phaseFiles[0]);
        if (betweenRequests)
            betweenRequests();
        std::vector<std::string> paths;
        for (int p = 1; p < PhaseCount; ++p)
            paths.insert(paths.end(), phaseFiles[p].begin(), phaseFiles[p].end());
        ASSERT_TRUE(control.Open4DFiles(PathArray(paths)));
        ASSERT_TRUE(PumpUntil([&] { return events.fourDReady == 1; }));
        ASSERT_EQ(control.GetPhases().size(), size_t(PhaseCount));
        if (waitForPasses)
            ASSERT_TRUE(WaitForNewest4DPasses());
    }
    void Tick() { SendMessageW(control.GetWindow(), WM_TIMER, GXVisualWindow::PlaybackTimer, 0); }

    // The phase whose voxels the axial plane shows, by its values: its highest lies
    // PhaseStep x p above the main series' highest; -1 for none.
    int AxialPhase(int mainHighest)
    {
        const std::vector<int16_t> shown = PlanePixels(control.GetMPRBuilder().GetPlane(V3MPRAxial));
        if (shown.empty())
            return -1;
        const int offset = *std::max_element(shown.begin(), shown.end()) - mainHighest;
        const int p = (offset + PhaseStep / 2) / PhaseStep;
        return std::abs(offset - PhaseStep * p) <= 2 && p < PhaseCount ? p : -1;
    }
    // The phase whose published frame the 3D pane shows; -1 for none.
    int VolumePhase()
    {
        const std::vector<uint32_t> shown = VRPixels(control.GetVRBuilder());
        for (int p = 0; p < PhaseCount; ++p) {
            std::vector<uint32_t> frame;
            KyImageParam param{};
            if (control.GetVRBuilder().GetWorker4D().CopyFrame(p, frame, param) && frame == shown)
                return p;
        }
        return -1;
    }
    // The phase whose voxels a plane shows, by its highest value: the voxels of phase p
    // lie between 1000 p - 700 and 1000 p - 100 (SliceVoxel); -1 for none.
    int PlanePhase(int type)
    {
        const std::vector<int16_t> shown = PlanePixels(control.GetMPRBuilder().GetPlane(type));
        if (shown.empty())
            return -1;
        const int highest = *std::max_element(shown.begin(), shown.end()) + 700;
        return highest >= 0 && highest % PhaseStep < PhaseStep - 100 ? highest / PhaseStep : -1;
    }
    // Whether pixels are the frame of phase p made for the view on show.
    bool IsFrameOfView(int p, const std::vector<uint32_t>& pixels)
    {
        VRBuilder& vr = control.GetVRBuilder();
        std::vector<uint32_t> frame;
        KyImageParam param{};
        unsigned long request = 0;
        return vr.GetWorker4D().CopyFrame(p, frame, param, &request) && request == vr.GetRenderCounter() &&
               frame == pixels;
    }
    // The phase whose frame made for the view on show the 3D pane shows; -1 for none.
    int VolumePhaseOfView()
    {
        const std::vector<uint32_t> shown = VRPixels(control.GetVRBuilder());
        for (int p = 0; p < PhaseCount; ++p)
            if (IsFrameOfView(p, shown))
                return p;
        return -1;
    }
    // The frames kept for every phase.
    std::vector<std::vector<uint32_t>> Frames()
    {
        std::vector<std::vector<uint32_t>> frames(PhaseCount);
        for (int p = 0; p < PhaseCount; ++p) {
            KyImageParam param{};
            control.GetVRBuilder().GetWorker4D().CopyFrame(p, frames[p], param);
        }
        return frames;
    }
    // The picture of each phase alone in a control of the same size, its planes shown in 3D.
    std::vector<std::vector<uint32_t>> StillRendersWithPlanes()
    {
        std::vector<std::vector<uint32_t>> pictures;
        for (const std::vector<std::string>& files : phaseFiles) {
            FinishedEvents loaded;
            GXVisualWindow still;
            EXPECT_TRUE(still.Create(host.hwnd(), 300, 0, 240, 180));
            still.GetDataCenter()->RegisterCallback(&loaded);
            EXPECT_TRUE(still.OpenFiles(PathArray(files)));
            EXPECT_TRUE(PumpUntil([&] { return loaded.count > 0; }));
            still.ShowAllPlanesIn3D(true);
            pictures.push_back(VRPixels(still.GetVRBuilder()));
        }
        return pictures;
    }
    int MainHighest()
    {
        const std::vector<int16_t> pixels = PlanePixels(control.GetMPRBuilder().GetPlane(V3MPRAxial));
        return pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end());
    }

    PhaseGate gate;
    std::vector<std::vector<std::string>> phaseFiles;
};

// Holds a lock on another thread from construction to destruction (a minute at most), as a
// 4D pass holds its engine's lock while it renders a phase.
class LockHolder
{
  public:
    explicit LockHolder(std::mutex& lock)
        : thread([this, &lock] {
              std::unique_lock<std::mutex> held(lock);
              std::unique_lock<std::mutex> state(mutex);
              locked = true;
              changed.notify_all();
              changed.wait_for(state, 60s, [this] { return released; });
          })
    {
        std::unique_lock<std::mutex> state(mutex);
        changed.wait(state, [this] { return locked; });
    }
    ~LockHolder()
    {
        {
            std::lock_guard<std::mutex> state(mutex);
            released = true;
            changed.notify_all();
        }
        thread.join();
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool locked = false;
    bool released = false;
    std::thread thread;
};

TEST_F(VisualPlaybackTest, EveryPhaseShowsInTurnForOneTickEach)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    const int mainHighest = MainHighest();
    // The frames differ, so that the 3D pane tells the phases apart.
    std::vector<std::vector<uint32_t>> frames(PhaseCount);
    for (int p = 0; p < PhaseCount; ++p) {
        KyImageParam param{};
        ASSERT_TRUE(control.GetVRBuilder().GetWorker4D().CopyFrame(p, frames[p], param));
        for (int q = 0; q < p; ++q)
            ASSERT_NE(frames[p], frames[q]) << "phases " << q << " and " << p;
    }

    control.SetPlaybackCounter(0); // phase 0, the main series, is on show
    std::vector<int> axial, volume;
    for (int tick = 0; tick < 2 * PhaseCount; ++tick) {
        Tick();
        axial.push_back(AxialPhase(mainHighest));
        volume.push_back(VolumePhase());
    }
    const std::vector<int> twoCycles{1, 2, 0, 1, 2, 0};
    EXPECT_EQ(axial, twoCycles);
    EXPECT_EQ(volume, twoCycles);
}

TEST_F(VisualPlaybackTest, PlaybackGoesOnWhileNewViewsComeAsOftenAsAPhaseRenders)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    const int mainHighest = MainHighest();
    VRBuilder& vr = control.GetVRBuilder();
    const uint32_t rendersBefore = vr.GetRenderCounter();
    control.SetPlaybackCounter(0);

    // Each tick comes after a new view whose pass has rendered one phase only.
    gate.Close();
    std::vector<int> axial, volume;
    for (int tick = 0; tick < 3 * PhaseCount; ++tick) {
        control.RotateH(5.0f);
        ASSERT_TRUE(gate.WaitUntilHeld()) << "tick " << tick;
        Tick();
        axial.push_back(AxialPhase(mainHighest));
        volume.push_back(VolumePhase());
        ASSERT_TRUE(gate.LetOnePhaseThrough()) << "tick " << tick;
    }
    EXPECT_EQ(axial, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(volume, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(vr.GetWorker4D().PublishedRequest(), rendersBefore) << "no pass of the new views completed";

    // Once the views stop coming, the newest one's pass completes and plays.
    gate.Open();
    ASSERT_TRUE(WaitForNewest4DPasses());
    std::vector<uint32_t> newest;
    KyImageParam param{};
    ASSERT_TRUE(vr.GetWorker4D().CopyFrame(1, newest, param));
    control.SetPlaybackCounter(0); // a tick arms the timer: others came while serving messages
    Tick();
    EXPECT_EQ(VRPixels(vr), newest);
}

TEST_F(VisualPlaybackTest, AProjectionKeepsItsPictureWhileTheMPRPanesPlay)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    control.SetImagingMode(VRBuilder::MaximumProjection);
    const DcmImageInputData* shown = control.GetVRBuilder().GetImage()->GetOriginalImagePixelData();
    ASSERT_EQ(shown->kind, DcmImageSigned16);
    const std::vector<int16_t> projection(reinterpret_cast<const int16_t*>(shown->buffer),
                                          reinterpret_cast<const int16_t*>(shown->buffer) +
                                              size_t(shown->rows) * shown->columns);
    control.SetPlaybackCounter(0);
    std::vector<int> axial;
    for (int tick = 0; tick < PhaseCount; ++tick) {
        Tick();
        axial.push_back(PlanePhase(V3MPRAxial));
        const auto* pixels = reinterpret_cast<const int16_t*>(shown->buffer);
        EXPECT_TRUE(shown->kind == DcmImageSigned16 && std::equal(projection.begin(), projection.end(), pixels))
            << "tick " << tick << ": the projection gave way";
    }
    EXPECT_EQ(axial, (std::vector<int>{1, 2, 0}));
}

TEST_F(VisualPlaybackTest, AMovedCrossShowsThePhaseOnShowAndNoPlaneOfTheOldPlace)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    MPRBuilder& mpr = control.GetMPRBuilder();
    control.SetPlaybackCounter(0);
    Tick();
    ASSERT_EQ(PlanePhase(V3MPRAxial), 1);
    std::vector<std::vector<int16_t>> old(PhaseCount);
    for (int p = 0; p < PhaseCount; ++p) {
        EngineImage image;
        ASSERT_TRUE(mpr.GetWorker4D().GetPhaseImage(p, V3MPRAxial, &image.image));
        old[p].assign(image.image.pixels, image.image.pixels + image.image.count);
    }
    double centre[3];
    {
        std::lock_guard<std::mutex> lock(mpr.GetEngineLock());
        ASSERT_TRUE(mpr.GetEngine().GetOrigin(centre));
    }

    // Half a slice higher: the axial plane takes other values.
    control.OnMoveCross(control.GetAxialWindow(), GXPoint3F{float(centre[0]), float(centre[1]), float(centre[2] + 1)});
    for (int type : {V3MPRAxial, V3MPRCoronal, V3MPRSagittal})
        EXPECT_EQ(PlanePhase(type), 1) << "plane " << type << " of the phase on show";
    ASSERT_TRUE(PlanePixels(mpr.GetPlane(V3MPRAxial)) != old[1]) << "the plane did not move";

    std::vector<int> phases;
    for (int tick = 0; tick < PhaseCount; ++tick) {
        Tick();
        const std::vector<int16_t> shown = PlanePixels(mpr.GetPlane(V3MPRAxial));
        for (int p = 0; p < PhaseCount; ++p)
            EXPECT_TRUE(shown != old[p]) << "tick " << tick << ": the old place's plane of phase " << p;
        phases.push_back(PlanePhase(V3MPRAxial));
        EXPECT_EQ(PlanePhase(V3MPRCoronal), phases.back());
        EXPECT_EQ(PlanePhase(V3MPRSagittal), phases.back());
    }
    ASSERT_TRUE(WaitForNewest4DPasses());
    control.SetPlaybackCounter(0);
    phases.clear();
    for (int tick = 0; tick < PhaseCount; ++tick) {
        Tick();
        phases.push_back(PlanePhase(V3MPRAxial));
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 0}));
}

// What the thread saw before one tick of the playback timer, and what the panes showed after it.
struct TimerTick
{
    bool queueEmptiedBefore = false; // the thread found nothing to do since the tick before
    int messagesBefore = 0;          // the control's messages served since the tick before
    int axial = -1, volume = -1;     // phases shown after the tick
};

// Input, and Wine's timer that follows the pointer, come from the display that other
// programs share, not from the control.
bool FromThePointerOrKeys(UINT message)
{
    constexpr UINT SystemTimer = 0x0118;
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_MOUSEHOVER ||
           message == WM_MOUSELEAVE || (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) ||
           message == WM_SETCURSOR || message == SystemTimer;
}

TEST_F(VisualPlaybackTest, OnItsOwnTimerEachTickShowsTheNextPhaseAndTheThreadIdlesBetweenTicks)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    const int mainHighest = MainHighest();
    control.SetPlaybackCounter(0);
    control.Play4D();

    // The thread's own message loop, as the viewer runs it, for ten cycles of the phases.
    constexpr int TickCount = 10 * PhaseCount;
    std::vector<TimerTick> ticks;
    TimerTick next;
    std::map<UINT, int> served; // other messages by their number
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (ticks.size() < size_t(TickCount) && GetTickCount64() < deadline) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            next.queueEmptiedBefore = true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
            continue;
        }
        const bool tick = message.hwnd == control.GetWindow() && message.message == WM_TIMER &&
                          message.wParam == GXVisualWindow::PlaybackTimer;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (!tick) {
            if (!FromThePointerOrKeys(message.message)) {
                ++next.messagesBefore;
                ++served[message.message];
            }
            continue;
        }
        next.axial = AxialPhase(mainHighest);
        next.volume = VolumePhase();
        ticks.push_back(next);
        next = TimerTick{};
    }
    control.Stop4D();
    ASSERT_EQ(ticks.size(), size_t(TickCount)) << "the timer stopped coming";

    int messages = 0;
    for (int i = 0; i < TickCount; ++i) {
        const int expected = (i + 1) % PhaseCount; // phase 0 was on show
        EXPECT_EQ(ticks[i].axial, expected) << "tick " << i;
        EXPECT_EQ(ticks[i].volume, expected) << "tick " << i;
        EXPECT_TRUE(ticks[i].queueEmptiedBefore) << "tick " << i;
        messages += ticks[i].messagesBefore;
    }
    // Nothing comes back tick after tick: no message re-posts itself, no pane repaints unchanged.
    std::ostringstream numbers;
    for (const auto& [number, count] : served)
        numbers << " 0x" << std::hex << number << std::dec << " x" << count;
    EXPECT_LT(messages, PhaseCount) << "messages served between the ticks:" << numbers.str();
}

int CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int different = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        different += a[i] != b[i];
    return different;
}

// The phase each pane shows after a tick: axial, coronal, sagittal, 3D.
using PanePhases = std::array<int, 4>;

TEST_F(VisualPlaybackTest, EveryPaneShowsTheSamePhaseAtEveryTickFromTheStart)
{
    gate.Close(); // the first 3D pass waits after its first phase, phase 0
    ASSERT_NO_FATAL_FAILURE(LoadPhases(false));
    ASSERT_TRUE(gate.WaitUntilHeld());
    MPRBuilder& mpr = control.GetMPRBuilder();
    ASSERT_TRUE(PumpUntil([&] { return mpr.GetWorker4D().PublishedRequest() == mpr.GetRequestCounter(); }));
    const std::vector<uint32_t> still = VRPixels(control.GetVRBuilder()); // of the main series, phase 0
    auto tick = [&] {
        Tick();
        const std::vector<uint32_t> shown = VRPixels(control.GetVRBuilder());
        const int volume = VolumePhaseOfView();
        return PanePhases{PlanePhase(V3MPRAxial), PlanePhase(V3MPRCoronal), PlanePhase(V3MPRSagittal),
                          volume >= 0 ? volume : shown == still ? 0 : -1};
    };
    const PanePhases all[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}};

    control.SetPlaybackCounter(0);
    std::vector<PanePhases> shown;
    {
        // No 3D frame of phase 1 can be made: every pane waits with the 3D pane.
        LockHolder rendering(control.GetVRBuilder().GetEngineLock());
        for (int t = 0; t < 3; ++t)
            shown.push_back(tick());
    }
    EXPECT_EQ(shown, (std::vector<PanePhases>{all[0], all[0], all[0]}));

    // The pass still waits, but the engine is free: each phase's frame is made as it comes round.
    shown.clear();
    for (int t = 0; t < 4; ++t)
        shown.push_back(tick());
    EXPECT_EQ(shown, (std::vector<PanePhases>{all[1], all[2], all[0], all[1]}));

    gate.Open();
    ASSERT_TRUE(WaitForNewest4DPasses());
    control.SetPlaybackCounter(0);
    shown.clear();
    for (int t = 0; t < 3; ++t)
        shown.push_back(tick());
    EXPECT_EQ(shown, (std::vector<PanePhases>{all[1], all[2], all[0]}));
}

TEST_F(VisualPlaybackTest, AfterAChangeOfViewNoPaneShowsAPictureMadeForTheOldView)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    VRBuilder& vr = control.GetVRBuilder();
    const struct
    {
        const char* name;
        std::function<void(GXVisualWindow&)> change;
    } changes[] = {
        {"preset", [](GXVisualWindow& c) { c.SetVRPreset(1); }},
        {"rotation", [](GXVisualWindow& c) { c.RotateH(0.4f); }},
        {"zoom", [](GXVisualWindow& c) { c.GetVRBuilder().ZoomStep(1.0f); }},
        {"cut", [](GXVisualWindow& c) { c.GetVRBuilder().CutByContour({{0, 0}, {60, 0}, {60, 179}, {0, 179}}); }},
        {"layout", [](GXVisualWindow& c) { c.SetLayout(1); }},
        {"planes in 3D", [](GXVisualWindow& c) { c.ShowAllPlanesIn3D(true); }},
    };
    for (const auto& row : changes) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WaitForNewest4DPasses());
        control.SetPlaybackCounter(0);
        Tick();
        ASSERT_EQ(VolumePhaseOfView(), 1);
        const std::vector<std::vector<uint32_t>> old = Frames();

        gate.Close(); // the new view's pass waits after its first phase, phase 2
        row.change(control);
        const std::vector<uint32_t> still = VRPixels(vr);
        for (int p = 0; p < PhaseCount; ++p)
            ASSERT_TRUE(still != old[p]) << "the view did not change";
        ASSERT_TRUE(gate.WaitUntilHeld());

        // Each tick: the MPR panes show one phase, and the 3D pane that phase's frame of the
        // new view or, while it has none, its new still picture of phase 1.
        std::vector<int> phases;
        auto tick = [&] {
            Tick();
            const int axial = PlanePhase(V3MPRAxial);
            EXPECT_EQ(PlanePhase(V3MPRCoronal), axial);
            EXPECT_EQ(PlanePhase(V3MPRSagittal), axial);
            const std::vector<uint32_t> shown = VRPixels(vr);
            for (int p = 0; p < PhaseCount; ++p)
                EXPECT_TRUE(shown != old[p]) << "the old view's frame of phase " << p;
            EXPECT_TRUE(IsFrameOfView(axial, shown) || (shown == still && axial == 1))
                << "the 3D pane shows another phase than the MPR panes' " << axial;
            phases.push_back(axial);
        };
        {
            LockHolder rendering(vr.GetEngineLock());
            for (int t = 0; t < 3; ++t)
                tick();
        }
        EXPECT_EQ(phases, (std::vector<int>{2, 2, 2})) << "phase 0 waits for its frame";
        phases.clear();
        for (int t = 0; t < 3; ++t)
            tick();
        EXPECT_EQ(phases, (std::vector<int>{0, 1, 2}));

        gate.Open();
        ASSERT_TRUE(WaitForNewest4DPasses());
        // The still picture was the new view's picture of phase 1.
        std::vector<uint32_t> frame;
        KyImageParam param{};
        ASSERT_TRUE(vr.GetWorker4D().CopyFrame(1, frame, param));
        EXPECT_TRUE(frame == still) << CountDifferent(frame, still) << " pixels differ";
    }
}

TEST_F(VisualPlaybackTest, EachFrameWithThePlanesIn3DIsTheStillRenderOfItsPhase)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    Tick(); // the panes show phase 1 when the planes go into the 3D view
    control.ShowAllPlanesIn3D(true);
    ASSERT_TRUE(WaitForNewest4DPasses());

    const std::vector<std::vector<uint32_t>> stills = StillRendersWithPlanes();
    for (int p = 0; p < PhaseCount; ++p) {
        const std::vector<uint32_t>& expected = stills[p];
        std::vector<uint32_t> frame;
        KyImageParam param{};
        ASSERT_TRUE(control.GetVRBuilder().GetWorker4D().CopyFrame(p, frame, param));
        ASSERT_EQ(frame.size(), expected.size()) << "phase " << p;
        EXPECT_TRUE(frame == expected) << "phase " << p << ": " << CountDifferent(frame, expected) << " of "
                                       << frame.size() << " pixels differ";
    }
}

// When the planes go into the 3D view, against the loading of the phases.
enum class PlanesOn { BeforeTheFirstPicture, BeforeThePhases, DuringTheFirstPass };

class PlanesIn3DPlaybackTest : public VisualPlaybackTest, public ::testing::WithParamInterface<PlanesOn>
{
};

TEST_P(PlanesIn3DPlaybackTest, EveryFrameCarriesThePlanesOfItsOwnPhase)
{
    const PlanesOn when = GetParam();
    const std::function<void()> planesOn = [this] { control.ShowAllPlanesIn3D(true); };
    if (when == PlanesOn::BeforeTheFirstPicture)
        planesOn();
    if (when == PlanesOn::DuringTheFirstPass)
        gate.Close(); // the first pass waits after its first phase
    ASSERT_NO_FATAL_FAILURE(LoadPhases(when != PlanesOn::DuringTheFirstPass,
                                       when == PlanesOn::BeforeThePhases ? planesOn : nullptr));
    if (when == PlanesOn::DuringTheFirstPass) {
        ASSERT_TRUE(gate.WaitUntilHeld());
        planesOn();
        gate.Open();
        ASSERT_TRUE(WaitForNewest4DPasses());
    }
    ASSERT_EQ(control.GetVRBuilder().GetBlendPlaneCount(), 3);
    const std::vector<std::vector<uint32_t>> stills = StillRendersWithPlanes();
    for (int p = 0; p < PhaseCount; ++p)
        for (int q = 0; q < p; ++q)
            ASSERT_TRUE(stills[p] != stills[q]) << "phases " << q << " and " << p << " look alike";

    for (int p = 0; p < PhaseCount; ++p) {
        std::vector<uint32_t> frame;
        KyImageParam param{};
        ASSERT_TRUE(control.GetVRBuilder().GetWorker4D().CopyFrame(p, frame, param));
        EXPECT_TRUE(frame == stills[p]) << "phase " << p << ": " << CountDifferent(frame, stills[p]) << " of "
                                        << frame.size() << " pixels differ";
    }
    control.SetPlaybackCounter(0);
    for (int tick = 0; tick < 2 * PhaseCount; ++tick) {
        Tick();
        const int phase = PlanePhase(V3MPRAxial);
        ASSERT_EQ(phase, (tick + 1) % PhaseCount) << "tick " << tick;
        EXPECT_TRUE(VRPixels(control.GetVRBuilder()) == stills[phase])
            << "tick " << tick << ": the 3D pane does not show phase " << phase << " with its own planes";
    }
}

std::string PlanesOnName(const ::testing::TestParamInfo<PlanesOn>& info)
{
    const char* names[] = {"BeforeTheFirstPicture", "BeforeThePhases", "DuringTheFirstPass"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(, PlanesIn3DPlaybackTest,
                         ::testing::Values(PlanesOn::BeforeTheFirstPicture, PlanesOn::BeforeThePhases,
                                           PlanesOn::DuringTheFirstPass),
                         PlanesOnName);

// One sequence of what the panes do in a tick: a pane drawing its picture (its plug-ins
// drawn) and a pane's paint beginning.
std::vector<std::pair<char, HWND>> g_paneEvents;
std::map<HWND, WNDPROC> g_paneProcs;

LRESULT CALLBACK RecordingPaneProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT)
        g_paneEvents.push_back({'p', window});
    return CallWindowProcW(g_paneProcs[window], window, msg, wParam, lParam);
}

class DrawRecorder : public IGXCtrlPlugin
{
  public:
    explicit DrawRecorder(HWND pane) : pane(pane) {}
    const char* GetName() override { return "DRAWRECORDER"; }
    void SetPluginHost(IPluginHost*) override {}
    void Draw(HDC, RECT) override { g_paneEvents.push_back({'d', pane}); }

  private:
    HWND pane;
};

TEST_F(VisualPlaybackTest, EveryPaneDrawsItsNewPhaseBeforeAnyPaneShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    GXImageWindow* panes[] = {control.GetAxialWindow(), control.GetSagittalWindow(), control.GetCoronalWindow(),
                              control.GetVolumeWindow()};
    for (GXImageWindow* pane : panes) {
        HWND window = pane->GetWindow();
        ASSERT_TRUE(IsWindowVisible(window));
        pane->GetPluginMgr()->AddPlugin(new DrawRecorder(window));
        g_paneProcs[window] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingPaneProc)));
    }
    const int mainHighest = MainHighest();
    control.SetPlaybackCounter(0);
    for (int tick = 0; tick < PhaseCount; ++tick) {
        g_paneEvents.clear();
        Tick();
        ASSERT_EQ(AxialPhase(mainHighest), (tick + 1) % PhaseCount);
        std::set<HWND> drawn, painted;
        bool paintBegun = false;
        for (const auto& [event, window] : g_paneEvents) {
            if (event == 'p') {
                paintBegun = true;
                painted.insert(window);
            } else {
                EXPECT_FALSE(paintBegun) << "tick " << tick << ": a pane drew after a paint had begun";
                drawn.insert(window);
            }
        }
        EXPECT_EQ(drawn.size(), std::size(panes)) << "tick " << tick;
        EXPECT_EQ(painted.size(), std::size(panes)) << "tick " << tick;
    }
    for (auto& [window, proc] : g_paneProcs)
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    g_paneProcs.clear();
}

} // namespace
