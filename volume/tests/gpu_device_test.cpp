/*
 * Tests the GPU renderer's device side on an emulated device that records allocations, live bytes,
 * launches and per-kind call counts, and can be told to fail its n-th call of one kind.
 * DeviceRecords chains the uploads and octree kernels so the device octree and content corners can
 * be compared byte for byte with the processor's. Other tests read launch shapes, the lines
 * printed to stdout and the counts of live buffers. The failure test first runs each operation
 * once to count its calls of each kind. It then reruns the operation with each of those calls
 * failing in turn.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Cuda3D.h"
#include "DeviceOctree.h"
#include "DeviceUpload.h"
#include "Engine3D.h"
#include "EmulatedGpu.h"
#include "KernelBodies.h"
#include "OctreeScene.h"
#include "RenderScene.h"
#include "VolumeGeometry.h"

// The GPU renderer's device side on the emulated device, whose memory the
// test reads directly: the octree its kernels build, its launches and lines,
// its device buffers and its answers to failing device calls.

namespace {

// The device copies of one volume, kept together so the octree kernels can read the uploaded
// volume, mark and palette.
struct DeviceRecords
{
    DeviceVolume volume;
    DeviceMark mark;
    DevicePalette palette;
    DeviceOctree octree;
    VolumeParam geometry{};

    // The && chain stops at the first failed step and returns false. The order is required: the
    // octree is allocated and built from the uploaded volume before the update reads the mark,
    // palette and geometry.
    bool Load(const TestVolume& v, const VolumePalette& table)
    {
        return UploadVolume(volume, &geometry, &v.volume) && UploadVolumeMark(mark, &v.mark, v.volume) &&
               UploadVolumePalette(palette, &table) && AllocOctree(v.volume, octree) &&
               BuildOctreeOnDevice(volume, octree) &&
               UpdateOctreeOnDevice(mark, palette, volume, geometry, octree);
    }
};

// Offset of a node from the start of its octree's node array.
ptrdiff_t NodeOffset(const Octree& tree, const OctreeNode* node)
{
    return node - tree.nodes;
}

// Device and host octrees live in different memory, so pointers are compared as offsets into each
// tree's own arrays and nodes by their values.
void ExpectSameOctree(const Octree& device, const Octree& host)
{
    // Byte count from brickCount to the end of the struct. The memcmp treats every member after
    // brickCount as a plain value, padding included.
    const size_t scalars = sizeof(Octree) - offsetof(Octree, brickCount);
    EXPECT_EQ(device.levels, host.levels);
    ASSERT_EQ(std::memcmp(&device.brickCount, &host.brickCount, scalars), 0) << "counts and dimensions";
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(device.fullCounts[l], host.fullCounts[l]);
        EXPECT_EQ(device.partialCounts[l], host.partialCounts[l]);
    }
    for (int b = 0; b < host.brickCount; ++b) {
        const OctreeBrick &d = device.bricks[b], &h = host.bricks[b];
        // A brick's counts point at either the full or the partial count table; both trees must
        // make the same choice for each brick.
        ASSERT_EQ(d.counts == device.fullCounts, h.counts == host.fullCounts) << "brick " << b;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.contentMin[i], h.contentMin[i]) << "brick " << b;
            EXPECT_EQ(d.contentMax[i], h.contentMax[i]) << "brick " << b;
        }
        for (int level = 0; level < 4; ++level) {
            // The level's nodes must start at the same offset in both node arrays before their
            // values are compared.
            ASSERT_EQ(NodeOffset(device, d.levels[level]), NodeOffset(host, h.levels[level]));
            for (int m = 0; m < h.counts[level]; ++m) {
                const OctreeNode &dn = d.levels[level][m], &hn = h.levels[level][m];
                ASSERT_TRUE(dn.max == hn.max && dn.min == hn.min && dn.flags == hn.flags)
                    << "brick " << b << " level " << level << " node " << m << ": " << dn.max << "/" << dn.min
                    << "/" << dn.flags << " vs " << hn.max << "/" << hn.min << "/" << hn.flags;
            }
        }
    }
}

// Empty fixture that only gives these tests their own suite name over EmulatedGpuTest.
struct Gpu : EmulatedGpuTest
{
};

} // namespace

TEST_F(Gpu, TheDeviceOctreeEqualsTheProcessors)
{
    struct Case
    {
        int x, y, z;
    };
    // Partial bricks on every axis, a partial z layer of depth 5, one brick.
    for (const Case c : {Case{37, 21, 37}, Case{20, 18, 5}, Case{16, 16, 16}}) {
        Scene s(c.x, c.y, c.z);
        s.v.FillRandom(7, -1000, 1400);
        s.SetTissue(0, Bone);
        s.SetTissue(2, Bone, false); // hidden
        // Voxels past the middle in x get mark 2, the hidden tissue; the first four rows in y are
        // cut; the rest stay 0. For the width of 37 that means x from 19 up.
        for (int z = 0; z < c.z; ++z)
            for (int y = 0; y < c.y; ++y)
                for (int x = 0; x < c.x; ++x)
                    s.v.MarkAt(x, y, z) = static_cast<uint8_t>(x > c.x / 2 ? 2 : (y < 4 ? V3MarkCut : 0));
        s.Classify();
        DeviceRecords device;
        ASSERT_TRUE(device.Load(s.v, s.table));
        ExpectSameOctree(device.octree.record, s.tree);
        float corners[8][3];
        // The processor's visible content box must equal, byte for byte, the corners the device
        // wrote into its geometry.
        ComputeVisibleContentBox(s.v.volume, s.tree, corners);
        EXPECT_EQ(std::memcmp(corners, device.geometry.contentCorners, sizeof corners), 0);
    }
}

TEST_F(Gpu, BrickKernelsRunOneThreadPerBrick)
{
    // 512 x 512 x 40 voxels: 32 x 32 x 3 bricks on 8 x 8 x 1 blocks of 4 x 4 x 4.
    Octree tree{};
    tree.bricksX = tree.bricksY = 32;
    tree.bricksZ = 3;
    // 32 bricks per axis over blocks of 4 give 8 blocks. The 3 bricks in z fit in one block of
    // depth 4.
    const LaunchShape shape = BrickLaunch(tree);
    EXPECT_EQ(shape.grid.x, 8);
    EXPECT_EQ(shape.grid.y, 8);
    EXPECT_EQ(shape.grid.z, 1);
    EXPECT_EQ(shape.block.x * shape.block.y * shape.block.z, 64);
    // Block (7, 7, 0) and thread (3, 3, 2) give brick x = 7 * 4 + 3 = 31, y = 31 and z = 2. That
    // is index (z * bricksY + y) * bricksX + x = 3071.
    EXPECT_EQ(ThreadBrick(tree, {7, 7, 0}, {3, 3, 2}, shape.block), (2 * 32 + 31) * 32 + 31);
    // Thread z 3 in block z 0 is brick z 3, past the last of the 3 bricks, so the thread has no
    // brick.
    EXPECT_EQ(ThreadBrick(tree, {0, 0, 0}, {0, 0, 3}, shape.block), -1) << "z >= 3 returns";

    Scene s(20, 18, 5);
    s.SetTissue(0, Bone);
    DeviceRecords device;
    ASSERT_TRUE(device.Load(s.v, s.table));
    // The two per-brick kernels use the brick launch shape: a single block in x, four threads deep
    // in z.
    for (const char* kernel : {"Kernel_InitOctree", "Kernel_UpdateOctree"}) {
        const std::vector<SeamLaunch> launches = LaunchesOf(kernel);
        ASSERT_EQ(launches.size(), 1u) << kernel;
        EXPECT_EQ(launches[0].grid.x, 1);
        EXPECT_EQ(launches[0].block.z, 4);
    }
    // These kernels run as a single thread: grid x times all block dimensions is 1.
    for (const char* kernel : {"Kernel_BuildOctree", "Kernel_UpdateVisibleBox"}) {
        const std::vector<SeamLaunch> launches = LaunchesOf(kernel);
        ASSERT_EQ(launches.size(), 1u) << kernel;
        EXPECT_EQ(launches[0].grid.x * launches[0].block.x * launches[0].block.y * launches[0].block.z, 1);
    }
}

namespace {

// A ball the size of the tests' rasters, loaded on both renderers.
struct BallScene : GpuScene
{
    BallScene(int x = 30, int y = 30, int z = 24) : GpuScene(x, y, z)
    {
        FillBall(v);
        SetTissue(0, SoftBone);
        // Loads the ball on both renderers; s.gpu is then ready for imaging.
        LoadBoth();
    }
};

} // namespace

TEST_F(Gpu, ImagingLaunchesOneThreadPerPixelOfTheRegionAndPrintsItsLines)
{
    BallScene s;
    // A row of 17 pixels through the middle of the ball's projection: the
    // region is the whole raster, 2 x 1 blocks of 16 x 16 threads.
    KyImageParam row = s.View(17, 17, 0.3f, 0.2f, 4);
    // Moves the view's start 8 pixel spacings along the column direction to the middle of the 17
    // rows, then keeps that one row.
    for (int i = 0; i < 3; ++i)
        row.position[i] += 8 * row.spacing[0] * row.colDir[i];
    row.rows = 1;
    std::vector<uint32_t> pixels(17, 0);
    KyImageRGB image{pixels.data(), row};
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(s.gpu.ImagingVR(&image, 0));
    const std::string vr = ::testing::internal::GetCapturedStdout();
    // 17 columns need ceil(17 / 16) = 2 blocks across; the one row fits in one block down.
    EXPECT_NE(vr.find("Block(2, 1, 1) Thread(16, 16, 1)\n"), std::string::npos) << vr;
    EXPECT_NE(vr.find("Imaging_VR Kernel take time "), std::string::npos) << vr;
    EXPECT_LT(vr.find("Block("), vr.find("Imaging_VR")) << "the launch line comes first";
    ASSERT_EQ(LaunchesOf("Kernel_Imaging_VR").size(), 1u);
    EXPECT_EQ(LaunchesOf("Kernel_Imaging_VR")[0].grid.x, 2);
    // Every pixel's low byte must be nonzero, so the whole row lies within the ball's projection.
    for (uint32_t p : pixels)
        EXPECT_NE(p & 0xFF, 0u) << "every pixel of the row is drawn";

    // Endoscopy covers the whole raster: ceil(40 / 16) x ceil(33 / 16) blocks.
    const V3ViewPoint eye = {{15, 16, 12}, {0, 0, 1}, {0, -1, 0}};
    std::vector<uint32_t> ve(33 * 40);
    KyImageRGB veImage{ve.data(), {}};
    veImage.param.rows = 33;
    veImage.param.cols = 40;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(s.gpu.ImagingVE(eye, 70, &veImage));
    const std::string veLines = ::testing::internal::GetCapturedStdout();
    // ceil(40 / 16) = 3 blocks across and ceil(33 / 16) = 3 down.
    EXPECT_NE(veLines.find("Block(3, 3, 1) Thread(16, 16, 1)\n"), std::string::npos) << veLines;
    EXPECT_NE(veLines.find("Imaging_VE Kernel take time "), std::string::npos) << veLines;
}

TEST_F(Gpu, LoadingPrintsTheUploadAndClassificationLines)
{
    TestVolume v(20, 20, 20);
    VolumePalette table{};
    V3PalettePoint points[2] = {{0, 0xFFFFFF, 0.5f}, {100, 0xFFFFFF, 0.5f}};
    V3Palette palette{true, 0.2f, 0.7f, 0, 1, 2, points, false};
    // Fills tissue entry 0 of the table from the two-point palette; the table is released at the
    // end of the test.
    ASSERT_TRUE(BuildTissueEntry(table, palette, 0));
    Cuda3D gpu;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(gpu.InitData(v.volume, v.mark, table));
    const std::string lines = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("Cuda3D image data load time "), std::string::npos) << lines;
    EXPECT_NE(lines.find("UpdateOctree take time "), std::string::npos) << lines;
    // Loading launches the octree kernels, but only imaging prints a launch line.
    EXPECT_EQ(lines.find("Block("), std::string::npos) << "no launch line for the octree kernels";
    ReleaseVolumePalette(table);
}

TEST_F(Gpu, BlendPicturesAreUploadedAndFreed)
{
    BallScene s;
    // Baselines are taken after the ball is loaded, so only the blend pictures are counted.
    const int live = EmulatedSeam().liveAllocations;
    const size_t bytes = EmulatedSeam().liveBytes;
    std::vector<uint32_t> pixels(12 * 10, 0x11223380);
    V3BlendImage picture{};
    picture.image = {pixels.data(), {}};
    picture.image.param.rows = 12;
    picture.image.param.cols = 10;
    std::vector<V3BlendImage> four(4, picture);
    ASSERT_TRUE(s.gpu.SetBlendImage(four.data(), 4));
    EXPECT_EQ(EmulatedSeam().liveAllocations, live + 4);
    // Each 12 x 10 picture of 4-byte pixels takes 480 bytes, one allocation each: 1920 bytes for
    // four.
    EXPECT_EQ(EmulatedSeam().liveBytes, bytes + 4 * 12 * 10 * 4);
    ASSERT_TRUE(s.gpu.SetBlendImage(four.data(), 2));
    EXPECT_EQ(EmulatedSeam().liveAllocations, live + 2) << "the list is replaced";
    // An empty list frees every picture, returning to the baseline.
    ASSERT_TRUE(s.gpu.SetBlendImage(nullptr, 0));
    EXPECT_EQ(EmulatedSeam().liveAllocations, live);
    EXPECT_EQ(EmulatedSeam().liveBytes, bytes);
}

TEST_F(Gpu, EndoscopyKeepsItsDeviceImageWhileTheRasterSizeStays)
{
    BallScene s;
    const V3ViewPoint eye = {{15, 16, 12}, {0, 0, 1}, {0, -1, 0}};
    auto render = [&](int rows, int cols) {
        std::vector<uint32_t> pixels(rows * cols);
        KyImageRGB image{pixels.data(), {}};
        image.param.rows = rows;
        image.param.cols = cols;
        // Counts allocation calls rather than live buffers, since only new calls show whether the
        // image was reused.
        const int allocations = EmulatedSeam().Calls(SeamCall::Alloc);
        EXPECT_TRUE(s.gpu.ImagingVE(eye, 60, &image));
        return EmulatedSeam().Calls(SeamCall::Alloc) - allocations;
    };
    const int live = EmulatedSeam().liveAllocations;
    const size_t bytes = EmulatedSeam().liveBytes;
    EXPECT_EQ(render(24, 32), 1);
    EXPECT_EQ(render(24, 32), 0) << "reused";
    EXPECT_EQ(render(30, 40), 1) << "made again for another size";
    EXPECT_EQ(EmulatedSeam().liveAllocations, live + 1);
    // After rendering at 30 x 40, only that image is alive: 30 * 40 * 4 = 4800 bytes.
    EXPECT_EQ(EmulatedSeam().liveBytes, bytes + 30 * 40 * 4) << "the first one freed";
}

TEST_F(Gpu, RefusesWhatItCannotRender)
{
    Cuda3D gpu;
    std::vector<uint32_t> pixels(16);
    KyImageRGB image{pixels.data(), {}};
    image.param.rows = image.param.cols = 4;
    const float a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
    EXPECT_FALSE(gpu.ImagingVR(&image, 0)) << "before InitData";
    EXPECT_FALSE(gpu.ImagingVE({{0, 0, 0}, {0, 0, 1}, {0, -1, 0}}, 60, &image));
    EXPECT_FALSE(gpu.SetVisibleBox(a, b));
    // None of the refused calls reached a kernel launch.
    EXPECT_EQ(EmulatedSeam().Calls(SeamCall::Launch), 0);

    BallScene s;
    TestVolume other(30, 30, 23);
    const int live = EmulatedSeam().liveAllocations;
    // 23 slices against the loaded 24 do not fit, so 0 is returned and no buffer is added.
    EXPECT_EQ(s.gpu.AttachVolumeData(other.volume), 0) << "other dimensions";
    EXPECT_EQ(EmulatedSeam().liveAllocations, live) << "nothing appended";
    TestVolume wrongMark(30, 30, 24);
    wrongMark.mark.dimX = 29;
    EXPECT_FALSE(s.gpu.SetVolumeMark(wrongMark.mark)) << "a mark that does not fit the volume";
    EXPECT_FALSE(s.gpu.ImagingVR(nullptr, 0));
    // A raster with no rows is refused like a missing one.
    image.param.rows = 0;
    EXPECT_FALSE(s.gpu.ImagingVR(&image, 0));
}

TEST_F(Gpu, NoDeviceMeansNoSupport)
{
    // The same renderer is asked twice, so its answer must follow the device count at each call.
    EmulatedSeam().deviceCount = 0;
    Cuda3D gpu;
    EXPECT_FALSE(gpu.SupportCuda());
    EmulatedSeam().deviceCount = 1;
    EXPECT_TRUE(gpu.SupportCuda());
}

// Every device call of every operation, made to fail in turn: the operation
// reports the failure and leaves no buffer behind once the renderer is gone.
TEST_F(Gpu, EveryFailedDeviceCallIsReportedAndLeaksNothing)
{
    struct Operation
    {
        const char* name;
        std::function<bool(BallScene&)> run;
    };
    const int size[3] = {18, 18, 10}; // small: the operations run some 200 times
    TestVolume phase(size[0], size[1], size[2]);
    FillFog(phase);
    std::vector<uint32_t> picture(20 * 20, 0x44556680);
    V3BlendImage blend{};
    blend.image = {picture.data(), {}};
    blend.image.param.rows = blend.image.param.cols = 20;
    const Operation operations[] = {
        {"InitData", [](BallScene& s) { return s.gpu.InitData(s.v.volume, s.v.mark, s.table); }},
        {"SetPalette", [](BallScene& s) { return s.gpu.SetPalette(s.table); }},
        {"SetVolumeMark", [](BallScene& s) { return s.gpu.SetVolumeMark(s.v.mark); }},
        {"AttachVolumeData", [&](BallScene& s) { return s.gpu.AttachVolumeData(phase.volume) == 1; }},
        {"SetBlendImage", [&](BallScene& s) { return s.gpu.SetBlendImage(&blend, 1); }},
        {"ImagingVR",
         [](BallScene& s) {
             std::vector<uint32_t> pixels(20 * 20);
             KyImageRGB image{pixels.data(), s.View(20, 20, 0.3f, 0.2f)};
             return s.gpu.ImagingVR(&image, 0);
         }},
        {"ImagingVE",
         [](BallScene& s) {
             std::vector<uint32_t> pixels(12 * 12);
             KyImageRGB image{pixels.data(), {}};
             image.param.rows = image.param.cols = 12;
             return s.gpu.ImagingVE({{9, 9, 5}, {0, 0, 1}, {0, -1, 0}}, 60, &image);
         }},
    };
    ::testing::internal::CaptureStdout();
    for (const Operation& op : operations) {
        // Per-kind call counts of one successful run, copied out before the scene is destroyed.
        int calls[static_cast<int>(SeamCall::Count)];
        {
            // The scene lives only in this block, so its buffers are freed before the live count
            // is checked.
            BallScene s(size[0], size[1], size[2]);
            // Reset after the scene is built and loaded, so only the operation's own device calls
            // are counted and can be failed.
            ResetEmulatedSeam();
            ASSERT_TRUE(op.run(s)) << op.name;
            std::copy(EmulatedSeam().calls, EmulatedSeam().calls + static_cast<int>(SeamCall::Count), calls);
        }
        // For each kind of device call, fails its first, second and so on up to the last call
        // counted in the successful run.
        for (int kind = 0; kind < static_cast<int>(SeamCall::Count); ++kind)
            for (int n = 1; n <= calls[kind]; ++n) {
                {
                    BallScene s(size[0], size[1], size[2]);
                    ResetEmulatedSeam();
                    EmulatedSeam().failKind = static_cast<SeamCall>(kind);
                    EmulatedSeam().failAt = n;
                    EXPECT_FALSE(op.run(s)) << op.name << ": call " << n << " of kind " << kind;
                }
                EXPECT_EQ(EmulatedSeam().liveAllocations, liveBefore)
                    << op.name << ": call " << n << " of kind " << kind;
            }
    }
    ::testing::internal::GetCapturedStdout();
    // Clears the failure settings and counts so later tests start from a plain device.
    ResetEmulatedSeam();
}

TEST_F(Gpu, TheEngineRendersOnTheEmulatedDevice)
{
    TestVolume v(30, 30, 24);
    FillBall(v);
    Engine3D engine, processor;
    ASSERT_TRUE(engine.SetGPUEnabled(true));
    ASSERT_TRUE(engine.InitData(v.volume));
    ASSERT_TRUE(processor.InitData(v.volume));
    std::vector<uint32_t> gpu(20 * 20), cpu(20 * 20);
    ASSERT_TRUE(engine.ImagingVR(20, 20, gpu.data(), false, nullptr, 0));
    ASSERT_TRUE(processor.ImagingVR(20, 20, cpu.data(), false, nullptr, 0));
    // Exactly one volume-rendering launch shows the engine drew on the device rather than falling
    // back to the processor.
    EXPECT_EQ(LaunchesOf("Kernel_Imaging_VR").size(), 1u) << "rendered on the device";
    const Comparison c = Compare(gpu, cpu, 20, Tolerance);
    EXPECT_GT(c.drawn, 20);
    EXPECT_EQ(c.over, 0) << c.first;
    // Clear leaves the emulated device without this engine's buffers.
    engine.Clear();
}
