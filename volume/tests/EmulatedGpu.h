#pragma once

// The GPU renderer on the emulated device: a fresh device per test, and a
// check that every device buffer was freed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CudaSeamEmulated.h"
#include "Cuda3D.h"
#include "RenderScene.h"

struct EmulatedGpuTest : ::testing::Test
{
    void SetUp() override
    {
        ResetEmulatedSeam();
        liveBefore = EmulatedSeam().liveAllocations;
    }
    void TearDown() override
    {
        EXPECT_EQ(EmulatedSeam().liveAllocations, liveBefore) << "device buffers leaked";
        EXPECT_EQ(EmulatedSeam().badAccesses, 0) << "copies or frees outside the device buffers";
    }

    int liveBefore = 0;
};

// The grids of the launches of one kernel, in order.
inline std::vector<SeamLaunch> LaunchesOf(const std::string& kernel)
{
    std::vector<SeamLaunch> found;
    for (const SeamLaunch& launch : EmulatedSeam().launches)
        if (launch.kernel == kernel)
            found.push_back(launch);
    return found;
}

// Channels of a device image may differ this much from the processor's.
constexpr int Tolerance = 2;

// A scene rendered by the processor renderer and by the GPU renderer.
struct GpuScene : RenderScene
{
    Cuda3D gpu;

    GpuScene(int x, int y, int z) : RenderScene(x, y, z) {}

    void LoadBoth()
    {
        Load();
        ASSERT_TRUE(gpu.InitData(v.volume, v.mark, table));
    }

    std::vector<uint32_t> GpuVR(const KyImageParam& view, int volumeIndex = 0)
    {
        std::vector<uint32_t> pixels(view.rows * view.cols, 0);
        KyImageRGB image{pixels.data(), view};
        EXPECT_TRUE(gpu.ImagingVR(&image, volumeIndex));
        return pixels;
    }

    // Both renderers, compared; the processor's image must show something.
    void ExpectSameVR(const KyImageParam& view, const char* what, int volumeIndex = 0)
    {
        const std::vector<uint32_t> expected = RenderVR(*this, view, volumeIndex);
        const Comparison c = Compare(GpuVR(view, volumeIndex), expected, view.cols, Tolerance);
        EXPECT_GT(c.drawn, view.rows * view.cols / 10) << what;
        EXPECT_EQ(c.over, 0) << what << ": worst " << c.worst << ", first " << c.first;
    }
};
