/*
 * Points the Windows GPU library at the nvcuda.dll in the fakecuda folder beside the test
 * executable and reads that driver's recorded state through its FakeDriver export. The test checks
 * that the kernel image reaches the driver and that loading launches four octree kernels by name,
 * in order and with the expected shapes. It checks that a volume-rendering launch follows and that
 * Clear frees every device buffer. No pixels are checked.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Cuda3D.h"
#include "FakeCudaDriver.h"
#include "TissuePalette.h"
#include "VolumeFixtures.h"

// The Windows GPU library over a stand-in CUDA driver (fakecuda/nvcuda.dll):
// the driver is found at run time, the embedded kernel image loaded, device
// memory used and the kernels launched by name. The stand-in runs no GPU code,
// so no image is checked here.

namespace {

// Returns null when the DLL cannot be loaded or lacks the FakeDriver export.
FakeDriverState* UseFakeDriver()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps the path up to the last separator; with none, npos + 1 is 0 and the folder is just
    // fakecuda.
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"fakecuda";
    // Adds the folder to the DLL search path before loading, so nvcuda.dll is found there.
    SetDllDirectoryW(folder.c_str());
    HMODULE driver = LoadLibraryW(L"nvcuda.dll");
    if (driver == nullptr)
        return nullptr;
    auto state = reinterpret_cast<FakeDriverState* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(driver, "FakeDriver")));
    return state != nullptr ? state() : nullptr;
}

} // namespace

TEST(CudaDriver, TheLibraryLaunchesItsKernelImageThroughTheDriver)
{
    FakeDriverState* fake = UseFakeDriver();
    ASSERT_NE(fake, nullptr);
    Cuda3D gpu;
    ASSERT_TRUE(gpu.SupportCuda());
    EXPECT_TRUE(fake->imageLoaded) << "the embedded kernel image reached the driver";

    TestVolume v(40, 36, 20);
    VolumePalette table{};
    V3PalettePoint points[2] = {{0, 0xFFFFFF, 0.5f}, {100, 0xFFFFFF, 0.5f}};
    V3Palette palette{true, 0.2f, 0.7f, 0, 1, 2, points, false};
    ASSERT_TRUE(BuildTissueEntry(table, palette, 0));
    ASSERT_TRUE(gpu.InitData(v.volume, v.mark, table));
    ASSERT_EQ(fake->launchCount, 4);
    const char* expected[4] = {"Kernel_BuildOctree", "Kernel_InitOctree", "Kernel_UpdateOctree",
                               "Kernel_UpdateVisibleBox"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(fake->launches[i].kernel, expected[i]);
    // 3 x 3 x 2 bricks on one block of 4 x 4 x 4 threads.
    const FakeLaunch& init = fake->launches[1];
    EXPECT_EQ(init.grid[0] * init.grid[1] * init.grid[2], 1u);
    EXPECT_EQ(init.block[0] * init.block[1] * init.block[2], 64u);
    V3VolumeData onDevice;
    // The first kernel argument holds the device's volume record. Its slices must point at device
    // memory, not at the host slices.
    std::memcpy(&onDevice, init.firstArgument, sizeof init.firstArgument);
    EXPECT_EQ(onDevice.dimX, 40);
    EXPECT_EQ(onDevice.dimY, 36);
    EXPECT_NE(static_cast<void*>(onDevice.slices), static_cast<void*>(v.volume.slices)) << "device slices";

    std::vector<uint32_t> pixels(20 * 40, 0);
    KyImageRGB image{pixels.data(), {}};
    image.param.rows = 20;
    image.param.cols = 40;
    image.param.spacing[0] = image.param.spacing[1] = 1;
    // A 20 x 40 raster with unit spacing: rows step along x, columns along z, starting at y = -50.
    image.param.rowDir[0] = image.param.colDir[2] = 1;
    image.param.position[1] = -50;
    ASSERT_TRUE(gpu.ImagingVR(&image, 0));
    // Index 4 is the first launch after the four made while loading.
    const FakeLaunch& vr = fake->launches[4];
    EXPECT_STREQ(vr.kernel, "Kernel_Imaging_VR");
    EXPECT_EQ(vr.block[0], 16u);
    EXPECT_EQ(vr.block[1], 16u);
    EXPECT_GE(fake->synchronisations, 5);
    gpu.Clear();
    // After Clear, the driver must hold no allocation.
    EXPECT_EQ(fake->liveAllocations, 0) << "every device buffer freed";
    ReleaseVolumePalette(table);
}
