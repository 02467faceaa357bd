#include "VRTestScene.h"

#include "view3d/mpr/MPRBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

class VRInteraction : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A client area of 98 x 66 pixels: renders of 96 columns x 64 rows.
        ASSERT_NE(window.Create(nullptr, 0, 0, 98, 66), nullptr);
        ASSERT_TRUE(builder.Build(volume.data, nullptr));
        builder.GetImage()->hostWindow = &window;
        builder.RegisterCallback(&events);
        builder.Render();
        events.events.clear();
    }

    // Renders after a direct engine call, as the view control does.
    template <class Change> void ChangeEngineAndRender(Change change)
    {
        {
            std::lock_guard<std::mutex> lock(builder.GetEngineLock());
            change(builder.GetEngine());
        }
        builder.Render();
    }

    CubeVolume volume;
    RenderWindow window;
    // Outlives the builder, which raises OnCleared when it is destroyed.
    VREvents events;
    VRBuilder builder;
};

TEST_F(VRInteraction, PaletteChangeAndRotationRenderNewPixelsAndRaiseImageUpdated)
{
    const std::vector<int64_t> bone = ImagePixels(builder);
    // Every value from 0 up shows in one flat red; air stays clear.
    V3PalettePoint red[] = {{0, 0xFF0000, 1.0f}, {3000, 0xFF0000, 1.0f}};
    const V3Palette flat{true, 1.0f, 0.0f, 0.0f, 1.0f, 2, red, false};
    ChangeEngineAndRender([&](Engine3D& engine) { engine.SetPalette(flat); });
    EXPECT_EQ(events.Count("image"), 1);
    const std::vector<int64_t> redFront = ImagePixels(builder);
    EXPECT_NE(redFront, bone);

    ChangeEngineAndRender([](Engine3D& engine) { engine.RotateH(1.5707964f); });
    EXPECT_EQ(events.Count("image"), 2);
    EXPECT_NE(ImagePixels(builder), redFront);
}

TEST_F(VRInteraction, ZoomStepsByATenthWithinItsLimits)
{
    const double spacingAtOne = StoredGeometry(builder).spacing[0];
    builder.ZoomStep(1.0f);
    EXPECT_EQ(events.Count("image"), 1);
    EXPECT_NEAR(StoredGeometry(builder).spacing[0], spacingAtOne * 1.1, 1e-5);
    for (int i = 1; i < 10; ++i)
        builder.ZoomStep(1.0f);
    float expected = 1.0f;
    for (int i = 0; i < 10; ++i)
        expected += 0.1f;
    EXPECT_EQ(builder.GetZoom(), expected);
    EXPECT_EQ(builder.GetZoom(), 2.0000002f);

    builder.ZoomStep(0.0f);
    EXPECT_EQ(builder.GetZoom(), expected);
    EXPECT_EQ(events.Count("image"), 11);

    EXPECT_EQ(events.Count("camera"), 0);
}

// Before a build the zoom still moves; only the rendering is left out.
TEST(VRZoom, ZoomStaysWithinItsLimits)
{
    VRBuilder builder;
    for (int i = 0; i < 100; ++i)
        builder.ZoomStep(1.0f);
    EXPECT_EQ(builder.GetZoom(), VRBuilder::MaxZoom);
    for (int i = 0; i < 120; ++i)
        builder.ZoomStep(-1.0f);
    EXPECT_EQ(builder.GetZoom(), VRBuilder::MinZoom);
}

TEST_F(VRInteraction, ZoomStepInEndoscopyMovesTheEyeTenMillimetres)
{
    double before[3], after[3];
    {
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        builder.GetEngine().SetRenderType(V3RenderEndoscopy);
        builder.GetEngine().GetOrigin(before);
    }
    builder.SetRenderType(V3RenderEndoscopy);
    builder.ZoomStep(1.0f);
    {
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        builder.GetEngine().GetOrigin(after);
    }
    const double moved = std::sqrt((after[0] - before[0]) * (after[0] - before[0]) +
                                   (after[1] - before[1]) * (after[1] - before[1]) +
                                   (after[2] - before[2]) * (after[2] - before[2]));
    EXPECT_NEAR(moved, 10.0, 1e-4);
    EXPECT_EQ(events.Count("camera"), 1);
    EXPECT_EQ(events.events.back(), "camera");
    for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(builder.GetImage()->centre[a], after[a]);
    EXPECT_EQ(builder.GetZoom(), 1.0f);
}

TEST_F(VRInteraction, BlendedPlaneShowsOnlyWithTheMPRBuilderAndGoesWhenRemoved)
{
    MPRBuilder mpr;
    ASSERT_TRUE(mpr.Init(volume.data, nullptr));
    IGXImageObject* coronal = mpr.GetPlane(V3MPRCoronal); // faces the front view
    const std::vector<int64_t> plain = ImagePixels(builder);

    builder.AddPlane(coronal, true);
    EXPECT_EQ(ImagePixels(builder), plain) << "no MPR builder: nothing is blended";

    builder.SetMPRBuilder(&mpr);
    builder.AddPlane(coronal, true);
    EXPECT_EQ(builder.GetBlendPlaneCount(), 1);
    EXPECT_NE(ImagePixels(builder), plain);

    builder.AddPlane(nullptr, false);
    builder.RemovePlane(mpr.GetPlane(V3MPRAxial), false);
    EXPECT_EQ(builder.GetBlendPlaneCount(), 1);
    builder.RemovePlane(coronal, true);
    EXPECT_EQ(builder.GetBlendPlaneCount(), 0);
    EXPECT_EQ(ImagePixels(builder), plain);
    builder.SetMPRBuilder(nullptr);
}

TEST_F(VRInteraction, RenderingWith4DOnStartsAPassWhoseFramesCanBeShown)
{
    // The second phase has its cube moved 6 voxels down.
    CubeVolume lowered(
        {{cube.low[0], cube.low[1], cube.low[2] - 6}, {cube.high[0], cube.high[1], cube.high[2] - 6}});
    builder.GetWorker4D().SetPhases({volume.data, lowered.data});
    builder.Set4DOn(true);

    builder.SetInteracting(true);
    builder.Render();
    EXPECT_FALSE(builder.Show4DFrame(0)) << "an interactive rendering starts no pass";

    builder.SetInteracting(false);
    builder.Render();
    ASSERT_TRUE(events.WaitForFramesReady());
    events.events.clear();
    ASSERT_TRUE(builder.Show4DFrame(0));
    EXPECT_EQ(events.Count("image"), 1);
    // The size of the still rendering in the window.
    EXPECT_EQ(builder.GetImage()->GetRows(), 64);
    EXPECT_EQ(builder.GetImage()->GetColumns(), 96);
    const std::vector<int64_t> first = ImagePixels(builder);
    ASSERT_TRUE(builder.Show4DFrame(1));
    EXPECT_NE(ImagePixels(builder), first);
    EXPECT_FALSE(builder.Show4DFrame(2));

    builder.Clear();
    EXPECT_FALSE(builder.Show4DFrame(0));
}

// Holds every 4D pass after each phase until it is opened.
class PhaseGate : public IVRBuilderCallback
{
  public:
    void On4DFrameRendered(int, int) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return held; });
    }
    // Opens at once, or after a minute unless done is set before.
    void OpenUnless(const std::atomic<bool>& done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return done.load(); });
        open = true;
        changed.notify_all();
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return open;
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool open = false;
};

TEST_F(VRInteraction, NewViewDuring4DRendersWithoutWaitingForThePhaseBeingRendered)
{
    CubeVolume lowered(
        {{cube.low[0], cube.low[1], cube.low[2] - 6}, {cube.high[0], cube.high[1], cube.high[2] - 6}});
    PhaseGate gate;
    builder.RegisterCallback(&gate);
    builder.GetWorker4D().SetPhases({volume.data, lowered.data});
    builder.Set4DOn(true);
    builder.Render();
    ASSERT_TRUE(gate.WaitUntilHeld());

    std::atomic<bool> rendered{false};
    std::thread opener([&] { gate.OpenUnless(rendered); });
    ChangeEngineAndRender([](Engine3D& engine) { engine.RotateH(1.5707964f); });
    const bool waited = gate.IsOpen();
    rendered = true;
    gate.Open();
    opener.join();
    EXPECT_FALSE(waited) << "the new view waited for the pass of the old one";

    // The pass of the old view completes, as nothing was published before it; the pass of
    // the new view replaces its frames: phase 0 holds the main volume, so its frame is the
    // still picture.
    const std::vector<int64_t> still = ImagePixels(builder);
    ASSERT_TRUE(events.WaitForFramesReady(2));
    EXPECT_EQ(builder.GetWorker4D().PublishedRequest(), builder.GetRenderCounter());
    ASSERT_TRUE(builder.Show4DFrame(0));
    EXPECT_EQ(ImagePixels(builder), still);
    builder.UnRegisterCallback(&gate);
    builder.Clear();
}

// A phase with the main volume's voxels: its frame is the still picture, with the plane
// shown in 3D, the crop box and the cut.
TEST_F(VRInteraction, FrameOfAPhaseLikeTheMainVolumeIsTheStillPicture)
{
    MPRBuilder mpr;
    ASSERT_TRUE(mpr.Init(volume.data, nullptr));
    builder.SetMPRBuilder(&mpr);
    const std::vector<int64_t> plain = ImagePixels(builder);
    builder.AddPlane(mpr.GetPlane(V3MPRCoronal), true); // faces the front view
    const std::vector<int64_t> withPlane = ImagePixels(builder);
    ASSERT_NE(withPlane, plain);
    // The crop box leaves out the cube's right part; the cut its left columns on screen.
    const float cropLow[3] = {0, 0, 0}, cropHigh[3] = {24, 31, 31};
    ChangeEngineAndRender([&](Engine3D& engine) { engine.SetVisibleBox(cropLow, cropHigh); });
    const std::vector<int64_t> cropped = ImagePixels(builder);
    ASSERT_NE(cropped, withPlane);
    builder.CutByContour({{0, 0}, {55, 0}, {55, 63}, {0, 63}});
    ASSERT_NE(ImagePixels(builder), cropped);

    CubeVolume phase;
    builder.GetWorker4D().SetPhases({phase.data});
    builder.Set4DOn(true);
    builder.Render();
    const std::vector<int64_t> still = ImagePixels(builder);
    const KyImageParam stillGeometry = StoredGeometry(builder);
    ASSERT_TRUE(events.WaitForFramesReady());
    ASSERT_TRUE(builder.Show4DFrame(0));
    EXPECT_EQ(ImagePixels(builder), still);
    const KyImageParam frameGeometry = StoredGeometry(builder);
    EXPECT_EQ(frameGeometry.rows, stillGeometry.rows);
    EXPECT_EQ(frameGeometry.cols, stillGeometry.cols);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(frameGeometry.position[i], stillGeometry.position[i], 1e-6);

    builder.Clear();
    builder.SetMPRBuilder(nullptr);
}

} // namespace
