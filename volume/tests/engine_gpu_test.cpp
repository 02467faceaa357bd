/*
 * Runs Engine3D with the GPU switched on over a scripted device and checks when it renders there,
 * when it falls back to the processor and when it uploads its copy again. The device is a global,
 * reset in the fixture's setup. Its flags make uploads, renders and mirrored updates fail, and its
 * counters record uploads and renders. Images are compared with those of a second engine that
 * renders on the processor, and a device image is recognised by FakeDevice::Pixel in its first
 * pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine3D.h"
#include "FakeCuda3D.h"
#include "RenderScene.h"

namespace {

// An engine with the GPU switched on over a scripted device, next to an
// engine that renders the same volume on the processor.
struct GpuScene : ::testing::Test
{
    TestVolume v{30, 30, 26};
    Engine3D engine;
    Engine3D processor;

    void SetUp() override
    {
        // Resetting the global device here makes the counts below begin with this test's InitData.
        Device() = FakeDevice{};
        FillBall(v);
        // The switch goes on before InitData, so InitData uploads the volume.
        ASSERT_TRUE(engine.SetGPUEnabled(true));
        ASSERT_TRUE(engine.InitData(v.volume));
        ASSERT_TRUE(processor.InitData(v.volume));
    }

    static std::vector<uint32_t> VR(Engine3D& e, int volumeIndex = 0, bool expected = true)
    {
        // The sentinel fill shows up in comparisons wherever a render leaves pixels untouched.
        std::vector<uint32_t> pixels(20 * 20, 0xDEADBEEF);
        EXPECT_EQ(e.ImagingVR(20, 20, pixels.data(), false, nullptr, volumeIndex), expected);
        return pixels;
    }
    static bool OnDevice(const std::vector<uint32_t>& pixels) { return pixels[0] == FakeDevice::Pixel; }
};

} // namespace

TEST_F(GpuScene, RendersOnTheDeviceWhenItWorks)
{
    EXPECT_EQ(Device().uploads, 1) << "InitData with the switch on uploads";
    EXPECT_TRUE(OnDevice(VR(engine)));
    // Rendering reuses the uploaded copy without uploading again.
    EXPECT_EQ(Device().uploads, 1);
    std::vector<uint32_t> pixels(20 * 20);
    ASSERT_TRUE(engine.ImagingVE(20, 20, pixels.data(), 60, false, nullptr));
    EXPECT_TRUE(OnDevice(pixels));
}

TEST_F(GpuScene, AFailedRenderFallsBackToTheProcessorAndUploadsAgain)
{
    Device().renderOk = false;
    // With device renders failing, the engine must return the processor engine's image.
    EXPECT_EQ(VR(engine), VR(processor)) << "the processor's image, not black";
    std::vector<uint32_t> ve(20 * 20), expected(20 * 20);
    ASSERT_TRUE(engine.ImagingVE(20, 20, ve.data(), 60, false, nullptr));
    ASSERT_TRUE(processor.ImagingVE(20, 20, expected.data(), 60, false, nullptr));
    EXPECT_EQ(ve, expected);
    Device().renderOk = true;
    const int uploads = Device().uploads;
    EXPECT_TRUE(OnDevice(VR(engine)));
    // The failed render left the copy stale, so the next device render uploaded it first.
    EXPECT_EQ(Device().uploads, uploads + 1) << "the copy was uploaded again";
}

TEST_F(GpuScene, AFailedUploadRendersOnTheProcessorAndIsRetried)
{
    Engine3D fresh;
    // A second reset drops the count left by the fixture's engine. The two uploads expected below
    // are the one refused at InitData and the one retried by the first render.
    Device() = FakeDevice{};
    Device().acceptVolume = false;
    ASSERT_TRUE(fresh.SetGPUEnabled(true));
    ASSERT_TRUE(fresh.InitData(v.volume));
    EXPECT_EQ(VR(fresh), VR(processor));
    EXPECT_EQ(Device().uploads, 2);
    Device().acceptVolume = true;
    EXPECT_TRUE(OnDevice(VR(fresh)));
    EXPECT_EQ(Device().uploads, 3);
}

TEST_F(GpuScene, FailedMirroredUpdatesMakeTheCopyStale)
{
    struct Case
    {
        const char* what;
        // A pointer to one of the device's success flags lets each case fail just one kind of
        // mirrored update.
        bool FakeDevice::*answer;
        void (*update)(Engine3D&);
    };
    const Case cases[] = {
        {"mark", &FakeDevice::markOk, [](Engine3D& e) { e.UpdateMarkData(); }},
        {"table", &FakeDevice::tableOk, [](Engine3D& e) { e.SetShading(0.3f, 0.5f, 0.2f, 0); }},
        {"box", &FakeDevice::boxOk,
         [](Engine3D& e) {
             const float a[3] = {3, 3, 3}, b[3] = {20, 20, 20};
             e.SetVisibleBox(a, b);
         }},
        {"pictures", &FakeDevice::blendOk, [](Engine3D& e) { e.SetBlendImage(nullptr, 0); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OnDevice(VR(engine)));
        const int uploads = Device().uploads;
        // The flag is false only while the update runs and is restored before rendering, so the
        // render succeeds after one upload.
        Device().*c.answer = false;
        c.update(engine);
        Device().*c.answer = true;
        EXPECT_TRUE(OnDevice(VR(engine))) << c.what;
        EXPECT_EQ(Device().uploads, uploads + 1) << c.what << ": uploaded again before rendering";
    }
}

TEST_F(GpuScene, TheCropBoxSetWhileTheGPUWasOffGoesWithTheUpload)
{
    Engine3D later;
    Device() = FakeDevice{};
    ASSERT_TRUE(later.InitData(v.volume));
    const float a[3] = {4, 5, 6}, b[3] = {20, 19, 18};
    later.SetVisibleBox(a, b);
    // The box set while the GPU was off has not reached the device. Enabling the GPU and rendering
    // must carry it with the upload.
    EXPECT_FALSE(Device().hasBox);
    ASSERT_TRUE(later.SetGPUEnabled(true));
    EXPECT_TRUE(OnDevice(VR(later)));
    ASSERT_TRUE(Device().hasBox);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Device().boxMin[i], a[i]);
        EXPECT_FLOAT_EQ(Device().boxMax[i], b[i]);
    }
}

TEST_F(GpuScene, AttachedVolumesTheDeviceRefusedRenderOnTheProcessor)
{
    TestVolume first(30, 30, 26), second(30, 30, 26);
    FillBall(second);
    // The device refuses the first attached volume and accepts the second. The engine still
    // numbers them 1 and 2 after the main volume.
    Device().acceptAttached = {false, true};
    EXPECT_EQ(engine.AttachVolumeData(first.volume), 1);
    EXPECT_EQ(engine.AttachVolumeData(second.volume), 2);
    EXPECT_EQ(processor.AttachVolumeData(first.volume), 1);
    EXPECT_EQ(processor.AttachVolumeData(second.volume), 2);

    EXPECT_EQ(VR(engine, 1), VR(processor, 1)) << "the device has no copy of volume 1";
    EXPECT_TRUE(OnDevice(VR(engine, 2)));
    // The device numbers only the volumes it holds, so engine volume 2 is its index 1 and the main
    // volume its index 0.
    EXPECT_EQ(Device().lastVolumeIndex, 1) << "volume 2 is the device's first";
    EXPECT_TRUE(OnDevice(VR(engine, 0)));
    EXPECT_EQ(Device().lastVolumeIndex, 0);
}

TEST_F(GpuScene, SwitchingOffKeepsTheCopy)
{
    ASSERT_TRUE(OnDevice(VR(engine)));
    ASSERT_TRUE(engine.SetGPUEnabled(false));
    EXPECT_EQ(VR(engine), VR(processor));
    // After switching off and on again, the engine renders on the device without a new upload,
    // because the copy was kept.
    ASSERT_TRUE(engine.SetGPUEnabled(true));
    EXPECT_TRUE(OnDevice(VR(engine)));
    EXPECT_EQ(Device().uploads, 1);
}

TEST_F(GpuScene, ProjectionsAlwaysRunOnTheProcessor)
{
    std::vector<int16_t> a(20 * 20), b(20 * 20);
    ASSERT_TRUE(engine.ImagingMIP(20, 20, a.data(), false, nullptr));
    ASSERT_TRUE(processor.ImagingMIP(20, 20, b.data(), false, nullptr));
    EXPECT_EQ(a, b);
    // MIP images match the processor engine's, and the device never renders.
    EXPECT_EQ(Device().renders, 0);
}
