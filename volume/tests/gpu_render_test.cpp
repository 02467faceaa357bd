/*
 * Renders the same volumes with the processor renderer (renderer) and with the GPU renderer on the
 * emulated device (gpu), both held by a GpuScene, and compares their pictures. Each test fills the
 * scene's test volume, sets tissues and loads both renderers. It then applies the same state
 * change to both in the same order (crop box, marks, blend pictures, attached volumes or palette)
 * before comparing volume-rendered or endoscopic images. The GPU setters return success flags that
 * are asserted, while some processor setters are called unchecked. The attached-volume tests
 * compare GPU renders of two scenes with each other instead of with the processor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Cuda3D.h"
#include "EmulatedGpu.h"
#include "RenderScene.h"

// The GPU renderer on the emulated device against the processor renderer:
// the kernels cast the same rays, so the images agree within the rounding
// that a real device may add.

namespace {

// Voxel spacing per axis and a yaw and tilt passed to SetOrientation, so one rendering test covers
// several volume geometries.
struct Geometry
{
    const char* name;
    float spacing[3];
    double yaw, tilt;
};

// The second entry combines unequal spacing with a rotated volume, so voxel-to-patient transforms
// that only work for the identity case fail there.
const Geometry Geometries[] = {
    {"isotropic", {1, 1, 1}, 0, 0},
    {"oblique, tilted, anisotropic", {0.9f, 0.8f, 1.3f}, 0.4, 0.25},
};

// A tube along z: a wall around radius 9, air inside and outside.
void FillTube(TestVolume& v)
{
    // The axis runs through the centre of the slice, e.g. 17.0 for a dimension of 34.
    const double cx = v.volume.dimX / 2.0, cy = v.volume.dimY / 2.0;
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x) {
                // Peaks at 1300 on radius 9 and falls by 180 per voxel away from it, so at z = 0
                // it is 1120 one voxel off the wall and -320 on the axis. Each slice adds 6, so
                // the tube brightens along z.
                const double wall = 1300 - 180 * std::fabs(std::hypot(x - cx, y - cy) - 9) + 6 * z;
                // The clamp to -1000 only acts far from the wall: 180 * |r - 9| must exceed 2300,
                // i.e. beyond radius about 21.8, which only the slice corners reach.
                v.At(x, y, z) = static_cast<int16_t>(wall > -1000 ? wall : -1000);
            }
}

} // namespace

// Adds nothing to EmulatedGpuTest; it only gives these tests their own fixture name.
struct GpuRendering : EmulatedGpuTest
{
};

TEST_F(GpuRendering, VolumeRenderingMatchesTheProcessor)
{
    for (const Geometry& g : Geometries) {
        GpuScene s(36, 34, 30);
        FillBall(s.v);
        // Spacing and orientation are set before LoadBoth, so both renderers load the final
        // geometry.
        s.v.SetSpacing(g.spacing[0], g.spacing[1], g.spacing[2]);
        s.v.SetOrientation(g.yaw, g.tilt);
        s.SetTissue(0, SoftBone, 0.2f, 0.7f, 0.5f);
        s.LoadBoth();
        // Two views with different angles per geometry, so a match from one favourable direction
        // is not enough.
        s.ExpectSameVR(s.View(24, 28, 0.7f, 0.3f), g.name);
        s.ExpectSameVR(s.View(24, 28, 2.2f, -0.9f), g.name);
    }
}

TEST_F(GpuRendering, CropBoxTissuesAndCutsMatchTheProcessor)
{
    GpuScene s(34, 32, 28);
    FillBall(s.v);
    s.SetTissue(0, SoftBone);
    s.SetTissue(1, Fog, 0.3f, 0.6f);
    // Columns x < 12 get tissue 1. The rest is cut above z = 20 and tissue 0 elsewhere, so one
    // view sees two tissues and a cut together.
    for (int z = 0; z < 28; ++z)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 34; ++x)
                s.v.MarkAt(x, y, z) = static_cast<uint8_t>(x < 12 ? 1 : (z > 20 ? V3MarkCut : 0));
    s.LoadBoth();
    // The corners are given with y reversed (30 before 6) to show that the box is ordered per
    // axis.
    const float a[3] = {4, 30, 3}, b[3] = {29, 6, 24};
    ASSERT_TRUE(s.renderer.SetVisibleBox(a, b));
    ASSERT_TRUE(s.gpu.SetVisibleBox(a, b));
    float min[3], max[3];
    ASSERT_TRUE(s.gpu.GetVisibleBox(min, max));
    // The GPU reports the y range as 6 to 30 whatever order the corners came in.
    EXPECT_EQ(min[1], 6);
    EXPECT_EQ(max[1], 30);
    s.ExpectSameVR(s.View(24, 24, 0.9f, 0.4f), "crop box, two tissues, a cut");
}

TEST_F(GpuRendering, BlendPicturesMatchTheProcessor)
{
    GpuScene s(34, 32, 28);
    FillBall(s.v);
    s.SetTissue(0, SoftBone);
    s.LoadBoth();
    const KyImageParam view = s.View(24, 24, 0.5f, 0.3f);
    const reference::Vec right = reference::ToVec(view.rowDir), down = reference::ToVec(view.colDir);
    const reference::Vec direction = reference::Cross(right, down);
    reference::Vec min, max;
    reference::VolumeBox(s.v.volume, min, max);
    const reference::Vec centre = 0.5 * (min + max);
    // Fractions of the volume diagonal along the viewing direction: -0.4 puts a picture in front
    // of the ball, 0.05 through it and 0.45 behind it.
    const double depths[3] = {-0.4, 0.05, 0.45}; // in front, through the ball, behind (diagonals)
    const KyPoint quads[3][4] = {{{2, 3}, {13, 1}, {15, 20}, {0, 18}},
                                 {{9, 5}, {23, 7}, {22, 23}, {11, 19}},
                                 {{-5, -5}, {30, -5}, {30, 30}, {-5, 30}}};
    std::vector<std::vector<uint32_t>> pictures(3, std::vector<uint32_t>(24 * 24));
    std::vector<V3BlendImage> list(3);
    for (int p = 0; p < 3; ++p) {
        // A seed per picture (5, 6, 7) keeps the three pictures different yet the same on every
        // run.
        TestRandom random{static_cast<uint32_t>(p + 5)};
        for (uint32_t& pixel : pictures[p])
            pixel = static_cast<uint32_t>(random.Next(0, 16777215)) << 8 | 0x80;
        V3BlendImage& record = list[p];
        std::copy(quads[p], quads[p] + 4, record.corners);
        record.image.pixels = pictures[p].data();
        record.image.param.rows = record.image.param.cols = 24;
        // Each picture plane is parallel to the image plane, shifted from the volume centre along
        // direction = right x down.
        const reference::Vec point = centre + depths[p] * reference::Norm(max - min) * direction;
        for (int i = 0; i < 3; ++i) {
            record.plane.position[i] = point[i];
            record.plane.rowDir[i] = right[i];
            record.plane.colDir[i] = down[i];
        }
    }
    // The processor setter returns nothing to check; only the GPU result is asserted.
    s.renderer.SetBlendImage(list.data(), 3);
    ASSERT_TRUE(s.gpu.SetBlendImage(list.data(), 3));
    s.ExpectSameVR(view, "three pictures");
}

TEST_F(GpuRendering, AttachedVolumesRenderByTheirIndex)
{
    GpuScene s(32, 32, 24);
    FillBall(s.v);
    s.SetTissue(0, SoftBone);
    s.LoadBoth();
    TestVolume phase(32, 32, 24);
    FillFog(phase);
    phase.volume.spacing[0] = 1.1f; // its own geometry
    // Both renderers must give the first attached volume index 1, because the views below select
    // volumes by that index.
    ASSERT_EQ(s.renderer.AttachVolumeData(phase.volume), 1);
    ASSERT_EQ(s.gpu.AttachVolumeData(phase.volume), 1);
    const KyImageParam view = s.View(20, 20, 0.4f, 0.2f);
    s.ExpectSameVR(view, "attached", 1);
    // Index 2 is past the one attached volume, and the label expects the main volume to be drawn
    // then.
    s.ExpectSameVR(view, "main, by an index past the list", 2);
    // Guards against an index being ignored: if the attached and main volumes rendered alike, the
    // earlier comparisons would prove nothing.
    EXPECT_NE(s.GpuVR(view, 1), s.GpuVR(view, 0));
}

// A phase rendered as an attached volume shows what the phase shows as the
// main volume.
TEST_F(GpuRendering, AttachedVolumesAreCroppedAndCutAsTheMainVolume)
{
    // Each case sets cut, crop and, for crops, whether the crop box is set on the main scene
    // before or after attaching.
    for (const AttachedPhaseCase& c : AttachedPhaseCases) {
        SCOPED_TRACE(c.name);
        // phase holds the ball and is rendered as its own main volume. s holds fog and gets
        // phase's volume attached as index 1.
        GpuScene phase(30, 30, 26), s(30, 30, 26);
        FillBall(phase.v);
        FillFog(s.v);
        for (GpuScene* scene : {&phase, &s}) {
            scene->SetTissue(0, SoftBone);
            scene->LoadBoth();
        }
        const KyImageParam view = s.View(24, 24, 0.6f, 0.3f);
        // Rendered before any cut or crop, as a baseline for the check at the end.
        const std::vector<uint32_t> whole = phase.GpuVR(view);
        if (c.cut) {
            // The cut is written into both scenes' marks, so the attached volume in s and phase's
            // own render are cut by the same slices.
            for (GpuScene* scene : {&phase, &s}) {
                for (int z = 0; z < AttachedCutSlices; ++z)
                    std::fill(scene->v.markBytes[z].begin(), scene->v.markBytes[z].end(), V3MarkCut);
                ASSERT_TRUE(scene->gpu.SetVolumeMark(scene->v.mark));
            }
        }
        if (c.crop) {
            ASSERT_TRUE(phase.gpu.SetVisibleBox(AttachedCropA, AttachedCropB));
        }
        if (c.crop && c.cropBeforeAttaching) {
            ASSERT_TRUE(s.gpu.SetVisibleBox(AttachedCropA, AttachedCropB));
        }
        // Attaching after cutting shows that the attached volume inherits marks set earlier.
        ASSERT_EQ(s.gpu.AttachVolumeData(phase.v.volume), 1);
        if (c.crop && !c.cropBeforeAttaching) {
            ASSERT_TRUE(s.gpu.SetVisibleBox(AttachedCropA, AttachedCropB));
        }
        const std::vector<uint32_t> still = phase.GpuVR(view);
        // Without this check a cut or crop that did nothing would still pass the comparison below.
        ASSERT_NE(still, whole) << "the crop or the cut takes something away";
        EXPECT_EQ(s.GpuVR(view, 1), still);
    }
}

TEST_F(GpuRendering, PaletteAndMarkChangesReclassifyTheDeviceOctree)
{
    // Loaded with everything cut: the device octree starts empty.
    GpuScene s(32, 32, 24);
    // The ball is still filled, but every mark is set to cut before loading, so the first GPU
    // octree holds nothing visible.
    FillBall(s.v);
    s.SetTissue(0, SoftBone);
    for (auto& plane : s.v.markBytes)
        std::fill(plane.begin(), plane.end(), V3MarkCut);
    s.LoadBoth();
    TestVolume phase(32, 32, 24);
    FillBall(phase);
    ASSERT_EQ(s.renderer.AttachVolumeData(phase.volume), 1);
    ASSERT_EQ(s.gpu.AttachVolumeData(phase.volume), 1);
    const KyImageParam view = s.View(20, 20, 0.4f, 0.2f);
    // Everything is cut, so each pixel must stay 0.
    for (uint32_t pixel : s.GpuVR(view))
        ASSERT_EQ(pixel, 0u);

    // The cut reset: the device draws the ball again, in both volumes.
    for (auto& plane : s.v.markBytes)
        std::fill(plane.begin(), plane.end(), 0);
    // Only the mark is resent; the test expects the device octree to be classified again from it,
    // without a reload.
    s.renderer.SetVolumeMark(s.v.mark);
    ASSERT_TRUE(s.gpu.SetVolumeMark(s.v.mark));
    s.ExpectSameVR(view, "after the cut was reset");
    // The attached volume follows the main scene's mark, so clearing the cut makes it visible too.
    s.ExpectSameVR(view, "after the cut was reset, attached volume", 1);

    // A palette that reaches into the ball's soft rim, for both volumes.
    s.SetTissue(0, {{-200, 0x3050FF, 0}, {100, 0x40FF40, 0.06f}, {900, 0xFFFFFF, 0.1f}});
    // The palette is rebuilt into s.table by SetTissue and sent to both renderers explicitly.
    ASSERT_TRUE(s.renderer.SetPalette(s.table));
    ASSERT_TRUE(s.gpu.SetPalette(s.table));
    s.ExpectSameVR(view, "new palette");
    s.ExpectSameVR(view, "new palette, attached volume", 1);
}

TEST_F(GpuRendering, EndoscopyMatchesTheProcessor)
{
    GpuScene s(34, 34, 40);
    FillTube(s.v);
    s.v.SetSpacing(0.8f, 0.8f, 1.1f);
    s.SetTissue(0, SoftBone, 0.15f, 0.75f, 0.4f);
    s.LoadBoth();
    // The tube axis in patient units: voxel 17 times the x and y spacing of 0.8 gives 13.6.
    const float c = 17 * 0.8f;
    const struct
    {
        // Each eye holds a position, a viewing direction and an up direction, followed by the view
        // angle.
        V3ViewPoint eye;
        float angle;
    } eyes[] = {
        {{{c, c, 4}, {0, 0, 1}, {0, -1, 0}}, 60},
        {{{c + 1, c - 2, 10}, {0.2f, 0.1f, 0.9747f}, {0, -0.9950f, 0.0995f}}, 120},
        {{{c, c, 30}, {0, 0.6f, -0.8f}, {0, 0.8f, 0.6f}}, 2},
        {{{c, c, -25}, {0, 0, 1}, {0, -1, 0}}, 50},
    };
    for (const auto& e : eyes) {
        // Both buffers start from the same fill value, so pixels that neither renderer writes
        // compare equal.
        std::vector<uint32_t> cpu(20 * 22, 0xDEADBEEF), gpu(20 * 22, 0xDEADBEEF);
        KyImageRGB cpuImage{cpu.data(), {}}, gpuImage{gpu.data(), {}};
        cpuImage.param.rows = gpuImage.param.rows = 20;
        cpuImage.param.cols = gpuImage.param.cols = 22;
        ASSERT_TRUE(s.renderer.ImagingVE(e.eye, e.angle, &cpuImage));
        ASSERT_TRUE(s.gpu.ImagingVE(e.eye, e.angle, &gpuImage));
        // Both renderers must derive the same image plane, byte for byte.
        EXPECT_EQ(std::memcmp(&cpuImage.param, &gpuImage.param, sizeof cpuImage.param), 0)
            << "the same image plane";
        const Comparison cmp = Compare(gpu, cpu, 22, Tolerance);
        // More than a tenth of the 440 pixels (at least 45) must be drawn, so an empty image
        // cannot pass.
        EXPECT_GT(cmp.drawn, 20 * 22 / 10) << e.angle;
        // Tolerance bounds the per-pixel difference. cmp.first reports the first pixel that
        // exceeds it.
        EXPECT_EQ(cmp.over, 0) << e.angle << ": " << cmp.first;
    }
}
