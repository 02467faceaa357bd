#include "Scene3D.h"

#include "view3d/plugins3d/GXPlugin3DRotate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Follows the 4D passes of the VR builder; on request it holds the worker after its
// first phase until the test lets it go on.
class PassWatch : public IVRBuilderCallback
{
  public:
    void On4DFrameRendered(int, int done) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        lastDone = done;
        ++phasesRendered;
        changed.notify_all();
        if (holding && done == 1)
            changed.wait_for(lock, std::chrono::seconds(60), [this] { return !holding; });
    }
    void On4DFramesReady() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++passesReady;
        changed.notify_all();
    }
    // Waits (a minute at most, against hangs) until the condition holds.
    template <typename Condition> bool WaitUntil(Condition condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return condition(*this); });
    }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holding = true;
    }
    void GoOn()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            holding = false;
        }
        changed.notify_all();
    }
    int PassesReady()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return passesReady;
    }
    int LastDone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lastDone;
    }

    int phasesRendered = 0; // guarded by mutex
    int passesReady = 0;    // guarded by mutex

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    int lastDone = 0;
};

class Drag4D : public Scene3D
{
  protected:
    void SetUp() override
    {
        Scene3D::SetUp();
        vr.RegisterCallback(&passes);
        // Three phases, the cube lower in each.
        std::vector<V3VolumeData> phases;
        for (int i = 0; i < phaseCount; ++i)
            phases.push_back(lowered[i].data);
        vr.GetWorker4D().SetPhases(phases);
        vr.Set4DOn(true);
        Install(new GXPlugin3DRotate);
        window.GetPluginMgr()->SetLButtonPlugin("ROTATE");
    }
    void TearDown() override
    {
        passes.GoOn();
        vr.GetWorker4D().Clear();
        vr.UnRegisterCallback(&passes);
        Scene3D::TearDown();
    }

    static constexpr int phaseCount = 3;
    static CubeBox Lowered(int voxels)
    {
        return {{cube.low[0], cube.low[1], cube.low[2] - voxels},
                {cube.high[0], cube.high[1], cube.high[2] - voxels}};
    }
    CubeVolume lowered[phaseCount] = {CubeVolume(Lowered(0)), CubeVolume(Lowered(2)), CubeVolume(Lowered(4))};
    PassWatch passes;
};

TEST_F(Drag4D, APressDropsThe4DPassAndItsFramesAndTheDragRendersAtAQuarterOnTheProcessor)
{
    ASSERT_FALSE(vr.GetEngine().IsGPUEnabled());
    vr.Render();
    ASSERT_TRUE(passes.WaitUntil([](PassWatch& w) { return w.passesReady == 1; }));
    ASSERT_TRUE(vr.Show4DFrame(0));
    const uint32_t renders = vr.GetRenderCounter();

    // The press frees the published frames and renders nothing.
    SendMouse(Wnd(), WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
    EXPECT_TRUE(vr.IsInteracting());
    EXPECT_FALSE(vr.Show4DFrame(0));
    EXPECT_EQ(vr.GetRenderCounter(), renders);

    // Each move renders a quarter of the 158-pixel raster each way.
    const int quarter = (width - 2) / 4;
    for (int x : {52, 64}) {
        SendMouse(Wnd(), WM_MOUSEMOVE, x, 40, MK_LBUTTON);
        EXPECT_EQ(vr.GetImage()->GetColumns(), quarter) << x;
        EXPECT_EQ(vr.GetImage()->GetRows(), quarter) << x;
    }
    EXPECT_EQ(vr.GetRenderCounter(), renders + 2);

    // The release renders at full size and starts a pass from the new view.
    SendMouse(Wnd(), WM_LBUTTONUP, 64, 40);
    EXPECT_FALSE(vr.IsInteracting());
    EXPECT_EQ(vr.GetImage()->GetColumns(), width - 2);
    EXPECT_EQ(vr.GetImage()->GetRows(), height - 2);
    ASSERT_TRUE(passes.WaitUntil([](PassWatch& w) { return w.passesReady == 2; }));
    EXPECT_TRUE(vr.Show4DFrame(phaseCount - 1));

    // A press while a pass runs stops it: the worker, let go on after its first phase,
    // gives up at the next phase boundary and publishes nothing.
    passes.Hold();
    const int phasesBefore = passes.phasesRendered;
    vr.Render();
    ASSERT_TRUE(passes.WaitUntil([&](PassWatch& w) { return w.phasesRendered == phasesBefore + 1; }));
    passes.GoOn();
    SendMouse(Wnd(), WM_LBUTTONDOWN, 40, 40, MK_LBUTTON);
    {
        std::unique_lock<std::mutex> engine(vr.GetEngineLock(), std::try_to_lock);
        EXPECT_TRUE(engine.owns_lock()) << "no phase is rendered any more";
    }
    EXPECT_LT(passes.LastDone(), phaseCount);
    EXPECT_EQ(passes.PassesReady(), 2);
    EXPECT_FALSE(vr.Show4DFrame(0));
    SendMouse(Wnd(), WM_LBUTTONUP, 40, 40);
}

} // namespace
