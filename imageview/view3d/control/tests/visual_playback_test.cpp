// 4D playback on the control: the order of the phases shown, playback on its own timer and
// under a stream of new views, and the planes shown in 3D in each phase's frame.
#include "VisualFixture.h"

#include "view3d/mpr/EngineImage.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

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
    // series, the others the 4D request. Serves messages until both workers have
    // published the passes of their newest requests.
    void LoadPhases()
    {
        for (int p = 0; p < PhaseCount; ++p)
            phaseFiles.push_back(
                WriteAxialSeries(folder, 6, 2.0, std::to_string(p + 1), 8, 8, PhaseStep * p));
        Load(phaseFiles[0]);
        std::vector<std::string> paths;
        for (int p = 1; p < PhaseCount; ++p)
            paths.insert(paths.end(), phaseFiles[p].begin(), phaseFiles[p].end());
        ASSERT_TRUE(control.Open4DFiles(PathArray(paths)));
        ASSERT_TRUE(PumpUntil([&] { return events.fourDReady == 1; }));
        ASSERT_EQ(control.GetPhases().size(), size_t(PhaseCount));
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
    int MainHighest()
    {
        const std::vector<int16_t> pixels = PlanePixels(control.GetMPRBuilder().GetPlane(V3MPRAxial));
        return pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end());
    }

    PhaseGate gate;
    std::vector<std::vector<std::string>> phaseFiles;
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

    GXVisualWindow::SetPlaybackCounter(0); // phase 0, the main series, is on show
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
    GXVisualWindow::SetPlaybackCounter(0);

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
    GXVisualWindow::SetPlaybackCounter(0); // a tick arms the timer: others came while serving messages
    Tick();
    EXPECT_EQ(VRPixels(vr), newest);
}

// What the thread saw before one tick of the playback timer, and what the panes showed after it.
struct TimerTick
{
    bool queueEmptiedBefore = false; // the thread found nothing to do since the tick before
    int messagesBefore = 0;          // messages served since the tick before
    int axial = -1, volume = -1;     // phases shown after the tick
};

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
            ++next.messagesBefore;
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
    EXPECT_LT(messages, PhaseCount) << "messages served between the ticks";
}

int CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int different = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        different += a[i] != b[i];
    return different;
}

TEST_F(VisualPlaybackTest, EachFrameWithThePlanesIn3DIsTheStillRenderOfItsPhase)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhases());
    Tick(); // the panes show phase 1 when the planes go into the 3D view
    control.ShowAllPlanesIn3D(true);
    ASSERT_TRUE(WaitForNewest4DPasses());

    for (int p = 0; p < PhaseCount; ++p) {
        // The phase alone in a control of the same size, its planes shown in 3D.
        FinishedEvents loaded;
        GXVisualWindow still;
        ASSERT_TRUE(still.Create(host.hwnd(), 300, 0, 240, 180));
        still.GetDataCenter()->RegisterCallback(&loaded);
        ASSERT_TRUE(still.OpenFiles(PathArray(phaseFiles[p])));
        ASSERT_TRUE(PumpUntil([&] { return loaded.count > 0; }));
        still.ShowAllPlanesIn3D(true);
        const std::vector<uint32_t> expected = VRPixels(still.GetVRBuilder());

        std::vector<uint32_t> frame;
        KyImageParam param{};
        ASSERT_TRUE(control.GetVRBuilder().GetWorker4D().CopyFrame(p, frame, param));
        ASSERT_EQ(frame.size(), expected.size()) << "phase " << p;
        EXPECT_TRUE(frame == expected) << "phase " << p << ": " << CountDifferent(frame, expected) << " of "
                                       << frame.size() << " pixels differ";
    }
}

} // namespace
