/*
 * Runs the CUDA renderer against whatever device the machine really has. Without a device, the
 * engine must refuse GPU mode. With one, a volume-rendered ball drawn on the device must match the
 * processor's image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Cuda3D.h"
#include "Engine3D.h"
#include "RenderScene.h"

// The GPU renderer on the CUDA runtime. Machines without a CUDA device run
// the first test only; the second needs a device.

TEST(CudaRuntime, WithoutADeviceTheEngineStaysOnTheProcessor)
{
    Cuda3D gpu;
    if (gpu.SupportCuda())
        GTEST_SKIP() << "a CUDA device is present";
    TestVolume v(20, 20, 20);
    Engine3D engine;
    ASSERT_TRUE(engine.InitData(v.volume));
    EXPECT_FALSE(engine.SupportGPU());
    // Enabling must fail when there is no device, and the flag must stay off afterwards.
    EXPECT_FALSE(engine.SetGPUEnabled(true));
    EXPECT_FALSE(engine.IsGPUEnabled());
}

TEST(CudaRuntime, OnADeviceVolumeRenderingMatchesTheProcessor)
{
    Cuda3D gpu;
    if (!gpu.SupportCuda())
        GTEST_SKIP() << "no CUDA device on this machine";
    TestVolume v(40, 40, 30);
    FillBall(v);
    Engine3D engine, processor;
    ASSERT_TRUE(engine.SetGPUEnabled(true));
    ASSERT_TRUE(engine.InitData(v.volume));
    ASSERT_TRUE(processor.InitData(v.volume));
    std::vector<uint32_t> onDevice(32 * 32), onProcessor(32 * 32);
    ASSERT_TRUE(engine.ImagingVR(32, 32, onDevice.data(), false, nullptr, 0));
    ASSERT_TRUE(processor.ImagingVR(32, 32, onProcessor.data(), false, nullptr, 0));
    // Compares the two 32-pixel-wide images with a tolerance of 2. At least 33 pixels must be
    // drawn, and at most one in a hundred drawn pixels may differ by more than that, so 500 drawn
    // allows 5. c.first describes the first such pixel.
    const Comparison c = Compare(onDevice, onProcessor, 32, 2);
    EXPECT_GT(c.drawn, 32);
    EXPECT_LE(c.over, c.drawn / 100) << c.first;
}
