/*
 * Tests two workers that build 4D phase data on their own threads. MPRBuilder4D resamples the
 * three MPR planes of each phase with the engine's current plane geometry, and VRBuilder4D renders
 * one volume-rendered frame per phase with the engine's view. Each test hands phase records over
 * with SetPhases, starts a pass with a numbered Request, then waits, by polling or through the
 * callback log, until that request's results are published. Holding the engine lock stalls a pass
 * inside a phase, and FrameLog can hold the VR worker inside its callback. These stalls let the
 * tests see what a pass keeps and publishes midway, how newer requests replace it and how
 * destruction ends it.
 */
#include "view3d/phases/MPRBuilder4D.h"
#include "view3d/phases/VRBuilder4D.h"

#include <Engine3D.h>
#include <EngineMPR.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The three sizes differ, as do the coefficients in Linear, so a mixed-up axis shows in the
// resampled values.
constexpr int DimX = 12, DimY = 10, DimZ = 8;

// A volume of unit spacing at the origin whose voxels follow a function of the voxel index.
class TestVolume
{
  public:
    // Voxel (x, y, z) lies at z·DimX·DimY + y·DimX + x, and slices keeps one pointer per z into
    // that storage, the form the record carries.
    explicit TestVolume(const std::function<int16_t(int, int, int)>& value)
        : voxels(size_t(DimX) * DimY * DimZ), slices(DimZ)
    {
        for (int z = 0; z < DimZ; ++z) {
            slices[z] = &voxels[size_t(z) * DimX * DimY];
            for (int y = 0; y < DimY; ++y)
                for (int x = 0; x < DimX; ++x)
                    slices[z][y * DimX + x] = value(x, y, z);
        }
    }
    // The record points into this volume's arrays instead of holding values, so it is only good
    // while the volume lives. Spacing 1, origin 0 and the identity orientation make patient
    // coordinates equal voxel indexes.
    V3VolumeData Record()
    {
        return V3VolumeData{
            slices.data(), DimX, DimY, DimZ, {1, 1, 1}, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    }

  private:
    std::vector<int16_t> voxels;
    std::vector<int16_t*> slices;
};

// Linear in the voxel index, so that every resampled value is known exactly.
int16_t Linear(int phase, double x, double y, double z)
{
    // Linear interpolation between voxels reproduces a linear function, so the only error left is
    // rounding. E.g. phase 1 at (2, 1, 3) gives 100 + 14 + 3 + 15 = 132; each phase adds 100,
    // which keeps the phases apart from one another and from the main volume's phase 0.
    return int16_t(std::lround(100 * phase + 7 * x + 3 * y + 5 * z));
}

// Waits until condition holds; false after a generous limit.
bool Eventually(const std::function<bool()>& condition)
{
    // Polls every 2 ms; the minute only keeps a stuck worker from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class MPRBuilder4DTest : public ::testing::Test
{
  protected:
    MPRBuilder4DTest()
    {
        // Phase p holds Linear(p + 1), so phase 0 is 100 above the main volume and each later
        // phase another 100 above that.
        for (int p = 0; p < 3; ++p)
            phases.emplace_back([p](int x, int y, int z) { return Linear(p + 1, x, y, z); });
        // The engine holds the main volume, and its plane geometry decides where the phases are
        // resampled.
        EXPECT_TRUE(engine.InitData(main.Record()));
    }
    std::vector<V3VolumeData> PhaseRecords()
    {
        std::vector<V3VolumeData> records;
        for (TestVolume& phase : phases)
            records.push_back(phase.Record());
        return records;
    }
    bool Published()
    {
        // Whether phase 0's axial image is available; the copy it receives is freed at once.
        V3ImageData image{};
        const bool got = worker.GetPhaseImage(0, V3MPRAxial, &image);
        FreeImage(image);
        return got;
    }

    TestVolume main{[](int x, int y, int z) { return Linear(0, x, y, z); }};
    std::vector<TestVolume> phases;
    EngineMPR engine;
    std::mutex engineLock;
    // Declared after the engine, its lock and the volumes, so it is destroyed first, while
    // everything it reads still exists.
    MPRBuilder4D worker{&engine, engineLock};
};

TEST_F(MPRBuilder4DTest, ResamplesEveryPlaneOfEveryPhaseWithTheEnginesGeometry)
{
    worker.SetPhases(PhaseRecords());
    worker.Request(1);
    ASSERT_TRUE(Eventually([this] { return Published(); }));

    for (int type : {V3MPRAxial, V3MPRSagittal, V3MPRCoronal}) {
        KyImageParam plane{};
        // Each phase image must match, in size, the plane geometry the engine reports for its
        // type.
        ASSERT_TRUE(engine.GetImageParam(V3MPRType(type), plane));
        for (int p = 0; p < 3; ++p) {
            V3ImageData image{};
            ASSERT_TRUE(worker.GetPhaseImage(p, type, &image));
            ASSERT_EQ(image.rows, plane.rows);
            ASSERT_EQ(image.cols, plane.cols);
            ASSERT_TRUE(image.owned);
            int checked = 0;
            for (int r = 0; r < image.rows; ++r)
                for (int c = 0; c < image.cols; ++c) {
                    double at[3];
                    // The patient position of pixel (r, c): columns advance along the row
                    // direction by spacing[1] and rows along the column direction by spacing[0].
                    // With this volume the position is also the voxel index.
                    for (int i = 0; i < 3; ++i)
                        at[i] = plane.position[i] + c * plane.spacing[1] * plane.rowDir[i] +
                                r * plane.spacing[0] * plane.colDir[i];
                    // Pixels outside the voxel grid have no value to interpolate and are skipped;
                    // checked > 0 below shows that the plane crossed the volume.
                    if (at[0] < 0 || at[0] > DimX - 1 || at[1] < 0 || at[1] > DimY - 1 || at[2] < 0 ||
                        at[2] > DimZ - 1)
                        continue;
                    ++checked;
                    EXPECT_NEAR(image.pixels[r * image.cols + c], Linear(p + 1, at[0], at[1], at[2]), 1)
                        << "type " << type << " phase " << p << " row " << r << " column " << c;
                }
            EXPECT_GT(checked, 0);
            FreeImage(image);
        }
    }
}

TEST_F(MPRBuilder4DTest, RefusesOtherTypesIndexesAndAMissingOutput)
{
    V3ImageData image{};
    EXPECT_FALSE(worker.GetPhaseImage(0, V3MPRAxial, &image)) << "nothing published yet";
    worker.SetPhases(PhaseRecords());
    worker.Request(1);
    ASSERT_TRUE(Eventually([this] { return Published(); }));
    // Only the three MPR plane types are served: 4 and 0 are refused, as are phases 3 and -1 of
    // three, and a null output.
    EXPECT_FALSE(worker.GetPhaseImage(0, 4, &image));
    EXPECT_FALSE(worker.GetPhaseImage(0, 0, &image));
    EXPECT_FALSE(worker.GetPhaseImage(3, V3MPRAxial, &image));
    EXPECT_FALSE(worker.GetPhaseImage(-1, V3MPRAxial, &image));
    EXPECT_FALSE(worker.GetPhaseImage(0, V3MPRAxial, nullptr));
    // None of the refused calls wrote pixels into image.
    EXPECT_EQ(image.pixels, nullptr);
    // The last phase and last type are accepted, so the refusals above lie exactly at the bounds.
    EXPECT_TRUE(worker.GetPhaseImage(2, V3MPRCoronal, &image));
    FreeImage(image);
}

TEST_F(MPRBuilder4DTest, ResultsStayWhileTheNextPassRunsAndAreReplacedWhenItCompletes)
{
    worker.SetPhases(PhaseRecords());
    worker.Request(1);
    ASSERT_TRUE(Eventually([this] { return worker.PublishedRequest() == 1; }));
    {
        std::lock_guard<std::mutex> hold(engineLock); // the next pass waits in its first phase
        worker.Request(2);
        std::this_thread::sleep_for(20ms);
        // While the next pass is stalled, request 1's images are still served and still count as
        // published.
        EXPECT_TRUE(Published());
        EXPECT_EQ(worker.PublishedRequest(), 1u);
    }
    EXPECT_TRUE(Eventually([this] { return worker.PublishedRequest() == 2; }));
    EXPECT_TRUE(Published());
    // FreeImages drops every image, and PublishedRequest then reads 0, as before any pass.
    worker.FreeImages();
    EXPECT_FALSE(Published());
    EXPECT_EQ(worker.PublishedRequest(), 0u);
}

TEST_F(MPRBuilder4DTest, APassBeginsAtTheSetPhaseAndKeepsEachPhaseForItsRequestAsSoonAsItIsMade)
{
    worker.SetPhases(PhaseRecords());
    worker.Request(1);
    ASSERT_TRUE(Eventually([this] { return worker.PublishedRequest() == 1; }));
    // Passes from now on start at phase 2 instead of 0.
    worker.StartPassesAt(2);
    {
        std::unique_lock<std::mutex> hold(engineLock);
        worker.Request(2);
        // Phase 2 first: the pass waits for the engine in it, and nothing is kept for 2 yet.
        for (int p = 0; p < 3; ++p) {
            // All of request 1's phases stay while the pass for 2 is stalled before it has made
            // any.
            EXPECT_TRUE(worker.HasPhase(p, 1)) << "phase " << p;
            EXPECT_FALSE(worker.HasPhase(p, 2)) << "phase " << p;
        }
    }
    // Phase 2 for request 2 is expected first, then publication once all three phases are made.
    ASSERT_TRUE(Eventually([this] { return worker.HasPhase(2, 2); }));
    ASSERT_TRUE(Eventually([this] { return worker.PublishedRequest() == 2; }));
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(worker.HasPhase(p, 2)) << "phase " << p;
    // Phase indexes outside 0 to 2 report nothing.
    EXPECT_FALSE(worker.HasPhase(3, 2));
    EXPECT_FALSE(worker.HasPhase(-1, 2));
}

// Records the worker's callbacks; while the gate is closed, the first one (or the first after
// CloseGate) waits until the test opens it.
class FrameLog : public IVRBuilder4DCallback
{
  public:
    // Runs on the worker thread. When this event is the one waitAfter names and the gate is
    // closed, the worker stays here, with the mutex released by the wait, until OpenGate or the
    // minute runs out; e.g. with waitAfter 1 the first frame of the first pass holds that pass.
    void OnFrameRendered(int count, int done) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        events.emplace_back(count, done);
        changed.notify_all();
        if (events.size() == waitAfter)
            changed.wait_for(lock, 60s, [this] { return gateOpen; });
    }
    // A frames-ready event never holds the worker, even when it is the event waitAfter names.
    void OnFramesReady() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.emplace_back(0, 0);
        changed.notify_all();
    }
    bool WaitForEvents(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The minute turns a worker that never reports into a false return instead of a hang.
        return changed.wait_for(lock, 60s, [&] { return events.size() >= count; });
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    // The next phase rendered waits until the gate opens again.
    void CloseGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = false;
        // Counts from the events logged so far: with 3 logged, the 4th event holds.
        waitAfter = events.size() + 1;
    }
    std::vector<std::pair<int, int>> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = false;
    size_t waitAfter = 1;                    // the event after which a closed gate holds the worker
    std::vector<std::pair<int, int>> events; // (count, done); (0, 0) for frames ready
};

// Air renders to nothing and bone to lit pixels, which the frame checks below rely on.
constexpr int16_t Air = -1000, Bone = 2000;

// The main volume is air throughout; phase 0 is air too and phase 1 has a bone block in
// the middle, so a frame shows the phase it was rendered from and never the main volume.
class VRBuilder4DTest : public ::testing::Test
{
  protected:
    // The engine holds the all-air main volume, so a lit frame can only come from phase 1.
    VRBuilder4DTest() { EXPECT_TRUE(engine.InitData(main.Record())); }
    std::vector<V3VolumeData> PhaseRecords() { return {air.Record(), block.Record()}; }
    // The request the frame of a phase was made for, 0 for none, and its pixels.
    unsigned long FrameOf(int phase, std::vector<uint32_t>& pixels, KyImageParam& param)
    {
        unsigned long request = 0;
        // CopyFrame reports the frame's request through its last argument; a frame that cannot be
        // copied yields 0.
        return worker.CopyFrame(phase, pixels, param, &request) ? request : 0;
    }
    // The phases set and the pass for request 1 rendered whole, the gate left open.
    void CompleteFirstPass()
    {
        log.OpenGate();
        worker.SetPhases(PhaseRecords());
        worker.Request(1);
        // The three events are the two frame events and frames ready of the pass for 1.
        ASSERT_TRUE(log.WaitForEvents(3));
    }

    static int16_t BlockValue(int x, int y, int z)
    {
        // Bone fills x 3 to 8, y 3 to 6 and z 2 to 5 of the 12 by 10 by 8 grid, away from every
        // face, so the frame's corner stays dark.
        return x >= 3 && x < 9 && y >= 3 && y < 7 && z >= 2 && z < 6 ? Bone : Air;
    }

    TestVolume main{[](int, int, int) { return Air; }};
    TestVolume air{[](int, int, int) { return Air; }};
    TestVolume block{BlockValue};
    Engine3D engine;
    std::mutex engineLock;
    FrameLog log;
    // Declared last, so it is destroyed before the log, the engine and the volumes it uses.
    VRBuilder4D worker{&engine, engineLock, &log};
};

int LitPixels(const std::vector<uint32_t>& pixels)
{
    int lit = 0;
    // A pixel counts as lit when it is non-zero at all, so an all-air frame must be exactly 0
    // throughout.
    for (uint32_t p : pixels)
        lit += p != 0;
    return lit;
}

TEST_F(VRBuilder4DTest, RendersEveryPhaseAtFullSizeWithTheEnginesView)
{
    log.OpenGate();
    worker.SetPhases(PhaseRecords());
    worker.Request(1);
    ASSERT_TRUE(log.WaitForEvents(3));
    // A frame event carries the phase count and how many phases are done, and (0, 0) is frames
    // ready; two phases thus give (2, 1), (2, 2), (0, 0).
    EXPECT_EQ(log.Events(), (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {0, 0}}));

    KyImageParam view{};
    ASSERT_TRUE(engine.GetImageParams(VRBuilder4D::DefaultFrameSize, VRBuilder4D::DefaultFrameSize, view));
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    ASSERT_TRUE(worker.CopyFrame(0, pixels, param));
    // A frame of the default size holds 1024 by 1024 pixels.
    ASSERT_EQ(pixels.size(), size_t(1024) * 1024);
    EXPECT_EQ(LitPixels(pixels), 0) << "an all-air phase shows nothing";
    ASSERT_TRUE(worker.CopyFrame(1, pixels, param));
    EXPECT_GT(LitPixels(pixels), 0) << "the bone block shows";
    EXPECT_EQ(pixels[0], 0u) << "the corner lies outside the block";
    EXPECT_EQ(param.rows, view.rows);
    EXPECT_EQ(param.cols, view.cols);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(param.position[i], view.position[i]);
    EXPECT_FALSE(worker.CopyFrame(2, pixels, param));
    EXPECT_FALSE(worker.CopyFrame(-1, pixels, param));

    EXPECT_EQ(engine.AttachVolumeData(block.Record()), 1) << "the pass left no phase attached";
    engine.ClearAttachVolume();
}

TEST_F(VRBuilder4DTest, FramesTakeTheSizeSetBeforeTheirPass)
{
    log.OpenGate();
    worker.SetFrameSize(30, 40);
    // A zero side is rejected and the earlier size stays, with 30 rows and 40 columns.
    worker.SetFrameSize(0, 50); // ignored
    worker.SetPhases(PhaseRecords());
    worker.Request(1);
    ASSERT_TRUE(log.WaitForEvents(3));
    KyImageParam view{};
    // The expected geometry is the engine's view at the same 30 by 40.
    ASSERT_TRUE(engine.GetImageParams(30, 40, view));
    for (int phase = 0; phase < 2; ++phase) {
        std::vector<uint32_t> pixels;
        KyImageParam param{};
        ASSERT_TRUE(worker.CopyFrame(phase, pixels, param));
        EXPECT_EQ(pixels.size(), size_t(30) * 40);
        EXPECT_EQ(param.rows, 30);
        EXPECT_EQ(param.cols, 40);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(param.position[i], view.position[i]);
    }
}

TEST_F(VRBuilder4DTest, APhaseTheEngineRefusesGivesABlankFrame)
{
    // The engine now holds the block as its main volume, so a lit frame here would be the main
    // volume shown in the phase's place.
    ASSERT_TRUE(engine.InitData(block.Record()));
    V3VolumeData narrower = block.Record();
    // One column fewer than the engine's volume, so the engine refuses this phase.
    narrower.dimX -= 1;
    log.OpenGate();
    worker.SetPhases({narrower});
    worker.Request(1);
    // Two events: the single phase's frame, then frames ready.
    ASSERT_TRUE(log.WaitForEvents(2));
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    ASSERT_TRUE(worker.CopyFrame(0, pixels, param));
    EXPECT_EQ(LitPixels(pixels), 0) << "not the main volume in the phase's place";
}

TEST_F(VRBuilder4DTest, WithFramesPublishedRequestsDuringAPassGiveOnePassForTheNewest)
{
    worker.SetPhases(PhaseRecords());
    log.OpenGate();
    worker.Request(3);
    ASSERT_TRUE(log.WaitForEvents(3));
    // With waitAfter now 4, the first frame of the next pass holds the worker.
    log.CloseGate();
    worker.Request(4);
    ASSERT_TRUE(log.WaitForEvents(4)); // the pass for 4 waits after its first phase
    for (unsigned long request : {5ul, 6ul, 7ul})
        worker.Request(request);
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    EXPECT_TRUE(worker.CopyFrame(1, pixels, param)) << "the frames of 3 play meanwhile";
    EXPECT_EQ(worker.PublishedRequest(), 3u);
    log.OpenGate();
    ASSERT_TRUE(log.WaitForEvents(7));
    std::this_thread::sleep_for(20ms);
    // The pass for 4 stops after its held phase, since newer requests wait and frames are already
    // published; one pass then runs for 7 alone, while 5 and 6 get none. The 20 ms pause lets any
    // extra event show before the log is compared.
    EXPECT_EQ(log.Events(),
              (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {0, 0}, {2, 1}, {2, 1}, {2, 2}, {0, 0}}));
    EXPECT_EQ(worker.PublishedRequest(), 7u);
}

TEST_F(VRBuilder4DTest, WithoutFramesAPassCompletesWhateverRequestsFollowIt)
{
    worker.SetPhases(PhaseRecords());
    // The gate is still closed from construction, so the first frame of the pass for 4 holds it.
    worker.Request(4);
    ASSERT_TRUE(log.WaitForEvents(1)); // the pass for 4 waits after its first phase
    for (unsigned long request : {5ul, 6ul, 7ul})
        worker.Request(request);
    log.OpenGate();
    ASSERT_TRUE(log.WaitForEvents(6));
    std::this_thread::sleep_for(20ms);
    // With no frames published, the pass for 4 runs to its end despite 5 to 7; then a single pass
    // serves 7 and skips 5 and 6, six events in all.
    EXPECT_EQ(log.Events(),
              (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {0, 0}, {2, 1}, {2, 2}, {0, 0}}));
    EXPECT_EQ(worker.PublishedRequest(), 7u);
}

TEST_F(VRBuilder4DTest, ReleasingThePhasesWaitsForThePassAndDropsItsFrames)
{
    ASSERT_NO_FATAL_FAILURE(CompleteFirstPass());
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    ASSERT_TRUE(worker.CopyFrame(1, pixels, param));

    // The pass for 2 may be queued or running when the phases are released; either way no frame
    // event follows, and no frame remains to copy.
    worker.Request(2);
    worker.SetPhases({}); // returns only once no pass reads the old records
    const size_t eventsAfterRelease = log.Events().size();
    EXPECT_FALSE(worker.CopyFrame(0, pixels, param));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(log.Events().size(), eventsAfterRelease);
}

TEST_F(VRBuilder4DTest, APassBeginsAtTheSetPhaseAndKeepsEachFrameForItsRequestAsSoonAsItIsMade)
{
    worker.SetPhases(PhaseRecords());
    worker.StartPassesAt(1);
    worker.Request(5); // waits after its first phase
    ASSERT_TRUE(log.WaitForEvents(1));
    EXPECT_TRUE(worker.HasFrame(1, 5)) << "the set phase first, kept at once";
    EXPECT_FALSE(worker.HasFrame(0, 5));
    // A kept frame belongs to its request: phase 1 holds 5, not 4.
    EXPECT_FALSE(worker.HasFrame(1, 4));
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    ASSERT_EQ(FrameOf(1, pixels, param), 5u);
    EXPECT_GT(LitPixels(pixels), 0) << "phase 1 holds the bone block";
    EXPECT_EQ(FrameOf(0, pixels, param), 0u);
    // Nothing is published until every phase of a pass is done, even though a frame of 5 exists.
    EXPECT_EQ(worker.PublishedRequest(), 0u) << "no pass has rendered every phase";
    log.OpenGate();
    ASSERT_TRUE(log.WaitForEvents(3));
    EXPECT_TRUE(worker.HasFrame(0, 5));
    EXPECT_EQ(worker.PublishedRequest(), 5u);
}

TEST_F(VRBuilder4DTest, AFrameRenderedOnTheCallersThreadIsKeptForTheNewestRequestWhileTheEngineIsFree)
{
    ASSERT_NO_FATAL_FAILURE(CompleteFirstPass());
    {
        std::unique_lock<std::mutex> hold(engineLock);
        // waitAfter becomes 4, so the pass for 2 will hold after its first frame.
        log.CloseGate();
        worker.Request(2); // its pass waits for the engine
        // Called from another thread while this one holds engineLock and then joins it, so
        // RenderNow must refuse at once; waiting for the lock would never return.
        std::thread caller([this] { EXPECT_FALSE(worker.RenderNow(1, 2)) << "the engine is in use"; });
        caller.join();
    }
    ASSERT_TRUE(log.WaitForEvents(4)); // the pass for 2 waits after phase 0, the engine free
    // The pass has not reached phase 1, so no frame of 2 exists there yet.
    EXPECT_FALSE(worker.HasFrame(1, 2));
    std::vector<uint32_t> passFrame; // of the pass for 1, the same view
    KyImageParam passGeometry{};
    ASSERT_TRUE(worker.CopyFrame(1, passFrame, passGeometry));
    EXPECT_FALSE(worker.RenderNow(1, 1)) << "an older request";
    EXPECT_FALSE(worker.RenderNow(2, 2)) << "no such phase";
    // With the engine free and 2 the newest request, phase 1 is rendered on this thread and kept
    // for 2 ahead of the pass.
    ASSERT_TRUE(worker.RenderNow(1, 2));
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    ASSERT_EQ(FrameOf(1, pixels, param), 2u);
    EXPECT_EQ(pixels, passFrame) << "as the pass renders it, the view unchanged";
    EXPECT_DOUBLE_EQ(param.position[0], passGeometry.position[0]);
    log.OpenGate();
    // The pass then finishes its phase 1 and frames ready, six events in all, and 2 is published.
    ASSERT_TRUE(log.WaitForEvents(6));
    EXPECT_EQ(log.Events().back(), std::make_pair(0, 0));
    EXPECT_EQ(worker.PublishedRequest(), 2u);
}

// Lets the test see when the destructor has begun to clear the worker.
struct ObservedVRBuilder4D : VRBuilder4D
{
    using task_thread::IsClearing;
    using VRBuilder4D::VRBuilder4D;
};

TEST_F(VRBuilder4DTest, DestroyingAWorkerInTheMiddleOfAPassEndsIt)
{
    // A second worker on the same engine and log; the fixture's worker stays idle, so each event
    // logged comes from this one.
    auto busy = std::make_unique<ObservedVRBuilder4D>(&engine, engineLock, &log);
    busy->SetPhases(PhaseRecords());
    busy->Request(1);
    ASSERT_TRUE(log.WaitForEvents(1)); // the pass waits after its first phase
    ObservedVRBuilder4D* observed = busy.get();
    // Opens the gate only once the destructor is clearing, so the held pass returns from its
    // callback into a clearing worker; opening earlier would let it go on to phase 1.
    std::thread opener([this, observed] {
        Eventually([observed] { return observed->IsClearing(); });
        log.OpenGate();
    });
    // Runs the destructor, which returns only after the held pass has ended.
    busy.reset();
    opener.join();
    EXPECT_EQ(log.Events(), (std::vector<std::pair<int, int>>{{2, 1}})) << "the pass stopped after its phase";
}

} // namespace
