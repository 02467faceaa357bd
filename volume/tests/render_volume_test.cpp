/*
 * These tests render volumes through the engine with RenderVR and check the pixels against
 * ReferenceVR, over several spacings, orientations and views. Each scene follows the same order:
 * fill the voxels and marks, set spacing, orientation and tissues, call Load, then ask View for a
 * raster. Further tests cover opaque tissue, hidden and cut voxels, the crop box and attached
 * volumes, and how a raster is refused. The last test calls ShadeSample directly on a volume that
 * is never loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CompositeRay.h"
#include "RayAim.h"
#include "RenderScene.h"
#include "VolumeGeometry.h"

namespace {

// Spacing per axis plus the yaw and tilt given to SetOrientation; the third entry combines uneven
// spacing with an oblique orientation.
struct Geometry
{
    const char* name;
    float spacing[3];
    double yaw, tilt; // orientation of the volume
};

const Geometry Geometries[] = {
    {"isotropic", {1, 1, 1}, 0, 0},
    {"anisotropic", {0.8f, 0.7f, 1.6f}, 0, 0},
    {"oblique, tilted", {0.9f, 0.9f, 1.2f}, 0.4, 0.25},
};

struct View
{
    float yaw, pitch;
};

// Two camera directions for View, the second with a negative pitch.
const View Views[] = {{0.7f, 0.3f}, {2.2f, -0.9f}};

} // namespace

TEST(VolumeRendering, AgreesWithTheReferenceWhereNothingIsSkipped)
{
    for (const Geometry& g : Geometries) {
        RenderScene s(40, 44, 34);
        FillFog(s.v);
        s.v.SetSpacing(g.spacing[0], g.spacing[1], g.spacing[2]);
        s.v.SetOrientation(g.yaw, g.tilt);
        s.SetTissue(0, Fog);
        s.Load();
        for (const View& view : Views) {
            const KyImageParam raster = s.View(32, 36, view.yaw, view.pitch);
            // The last argument of Compare is the channel tolerance; here over must stay zero and
            // drawn must exceed 384 of the 1152 pixels.
            const Comparison c = Compare(RenderVR(s, raster), ReferenceVR(s, raster), raster.cols, 2);
            EXPECT_GT(c.drawn, 32 * 36 / 3) << g.name;
            EXPECT_EQ(c.over, 0) << g.name << " view " << view.yaw << ": worst " << c.worst << ", first "
                                 << c.first;
        }
    }
}

TEST(VolumeRendering, AgreesWithTheReferenceAcrossSkippedAir)
{
    for (const Geometry& g : Geometries) {
        RenderScene s(44, 40, 36);
        FillBall(s.v);
        s.v.SetSpacing(g.spacing[0], g.spacing[1], g.spacing[2]);
        s.v.SetOrientation(g.yaw, g.tilt);
        s.SetTissue(0, SoftBone, 0.11f, 0.816f, 0.3f);
        s.Load();
        for (const View& view : Views) {
            const KyImageParam raster = s.View(36, 36, view.yaw, view.pitch);
            // Rays that graze the rim may take one sample more or less there.
            const Comparison c = Compare(RenderVR(s, raster), ReferenceVR(s, raster), raster.cols, 6);
            // 36 * 36 / 5 is 259 drawn pixels at least.
            EXPECT_GT(c.drawn, 36 * 36 / 5) << g.name;
            EXPECT_LE(c.over, c.drawn / 50) << g.name << " view " << view.yaw << ": first " << c.first;
            EXPECT_LE(c.worst, 16) << g.name << " view " << view.yaw;
        }
    }
}

TEST(VolumeRendering, AnOpaqueTissueStopsAtTheFirstSample)
{
    RenderScene s(36, 36, 30);
    FillFog(s.v);
    // Both transfer entries have opacity 1, so a ray should stop at its first tissue sample.
    s.SetTissue(0, {{100, 0x3060FF, 1}, {1600, 0xFFC080, 1}});
    s.Load();
    const KyImageParam raster = s.View(30, 30, 0.5f, 0.4f);
    const std::vector<uint32_t> pixels = RenderVR(s, raster);
    const Comparison c = Compare(pixels, ReferenceVR(s, raster), raster.cols, 2);
    EXPECT_EQ(c.over, 0) << c.first;
    int opaque = 0;
    for (uint32_t p : pixels)
        opaque += (p & 0xFF) == 0xFF;
    EXPECT_GT(opaque, 30 * 30 / 3);
}

TEST(VolumeRendering, HiddenOrCutTissueLeavesTransparentPixels)
{
    for (const char* how : {"invisible", "cut"}) {
        RenderScene s(36, 34, 30);
        FillBall(s.v);
        // The "invisible" pass turns the tissue off through the last argument; the "cut" pass
        // keeps it visible and marks every voxel cut instead.
        s.SetTissue(0, SoftBone, 0.2f, 0.7f, 0, std::string(how) != "invisible");
        if (std::string(how) == "cut")
            for (auto& plane : s.v.markBytes)
                std::fill(plane.begin(), plane.end(), uint8_t(V3MarkCut));
        s.Load();
        const KyImageParam raster = s.View(24, 24, 0.3f, 0.2f);
        // The sentinel shows untouched pixels: each pixel must be either the sentinel or 0, and at
        // least one 0 shows the rays were written.
        std::vector<uint32_t> pixels(24 * 24, 0xDEADBEEF);
        KyImageRGB image{pixels.data(), raster};
        ASSERT_TRUE(s.renderer.ImagingVR(&image, 0));
        int cleared = 0;
        for (uint32_t p : pixels) {
            EXPECT_TRUE(p == 0 || p == 0xDEADBEEF) << how;
            cleared += p == 0;
        }
        EXPECT_GT(cleared, 0) << how << ": the rays of the region are written";
    }
}

TEST(VolumeRendering, CutVoxelsAreNotDrawnWhateverTheirTissue)
{
    RenderScene s(36, 36, 30);
    FillFog(s.v);
    s.SetTissue(0, Fog);
    s.SetTissue(5, Fog);
    // The left half is tissue 5 and cut, the rest tissue 5.
    for (int z = 0; z < 30; ++z)
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                s.v.MarkAt(x, y, z) = x < 18 ? V3MarkCut + 5 : 5;
    s.Load();
    const KyImageParam raster = s.View(30, 30, 0, 0);
    const Comparison c = Compare(RenderVR(s, raster), ReferenceVR(s, raster), raster.cols, 2);
    EXPECT_EQ(c.over, 0) << c.first;
    EXPECT_GT(c.drawn, 0);
}

TEST(VolumeRendering, TheCropBoxCutsTheVolume)
{
    RenderScene s(40, 36, 30);
    FillFog(s.v);
    s.SetTissue(0, Fog);
    s.Load();
    float min[3], max[3];
    ASSERT_TRUE(s.renderer.GetBoundingBox(min, max));
    // The corners mix ends on purpose: y comes from max in a and from min in b, and the visible
    // box must come back ordered per axis.
    const float a[3] = {min[0] + 8, max[1] - 5, min[2] + 3}, b[3] = {max[0] - 12, min[1] + 10, max[2] - 9};
    ASSERT_TRUE(s.renderer.SetVisibleBox(a, b));
    float cropMin[3], cropMax[3];
    ASSERT_TRUE(s.renderer.GetVisibleBox(cropMin, cropMax));
    EXPECT_FLOAT_EQ(cropMin[1], b[1]);
    EXPECT_FLOAT_EQ(cropMax[1], a[1]);
    // The reference scene takes the crop box as read back, not the corners as passed.
    reference::Scene scene = s.Reference();
    scene.cropMin = reference::ToVec(cropMin);
    scene.cropMax = reference::ToVec(cropMax);
    const KyImageParam raster = s.View(30, 34, 0.6f, 0.5f);
    const std::vector<uint32_t> pixels = RenderVR(s, raster);
    int over = 0, drawn = 0;
    for (int y = 0; y < raster.rows; ++y)
        for (int x = 0; x < raster.cols; ++x) {
            const uint32_t expected = reference::VolumePixel(scene, raster, x, y);
            over += ChannelDifference(pixels[y * raster.cols + x], expected) > 2;
            drawn += expected != 0;
        }
    EXPECT_EQ(over, 0);
    EXPECT_GT(drawn, 30 * 34 / 10);
    // With tolerance 0, Compare serves only to count drawn pixels in the uncropped reference,
    // which must exceed the cropped count.
    EXPECT_LT(drawn, Compare(pixels, ReferenceVR(s, raster), raster.cols, 0).drawn);
}

TEST(VolumeRendering, AttachedVolumesRenderByTheirIndex)
{
    RenderScene s(36, 34, 30);
    FillFog(s.v);
    s.SetTissue(0, Fog);
    s.Load();
    TestVolume phase(36, 34, 30);
    FillBall(phase);
    // A volume with the same dimensions is given index 1; one whose z size is 31 is refused with
    // 0.
    EXPECT_EQ(s.renderer.AttachVolumeData(phase.volume), 1);
    TestVolume other(36, 34, 31);
    EXPECT_EQ(s.renderer.AttachVolumeData(other.volume), 0) << "other dimensions";

    const KyImageParam raster = s.View(24, 26, 0.4f, 0.3f);
    const std::vector<uint32_t> main = ReferenceVR(s, raster);
    // Index 0, a negative index and index 2, which has nothing attached, all render the main
    // volume.
    for (int index : {0, -1, 2})
        EXPECT_EQ(Compare(RenderVR(s, raster, index), main, raster.cols, 2).over, 0) << index;

    RenderScene attached(36, 34, 30);
    FillBall(attached.v);
    attached.SetTissue(0, Fog);
    // The attached ball is compared with a separate scene that holds the same ball and Fog tissue,
    // at a looser tolerance of 8.
    EXPECT_EQ(Compare(RenderVR(s, raster, 1), ReferenceVR(attached, raster), raster.cols, 8).over, 0);

    // Once the attachment is cleared, index 1 falls back to the main volume.
    s.renderer.ClearAttachVolume();
    EXPECT_EQ(Compare(RenderVR(s, raster, 1), main, raster.cols, 2).over, 0) << "index 1 is gone";
}

TEST(VolumeRendering, RefusesRastersItCannotWrite)
{
    RenderScene s(24, 24, 20);
    FillFog(s.v);
    s.SetTissue(0, Fog);
    uint32_t pixels[16];
    std::fill(pixels, pixels + 16, 0xDEADBEEF);
    KyImageRGB image{pixels, s.View(4, 4, 0, 0)};
    EXPECT_FALSE(s.renderer.ImagingVR(&image, 0)) << "no volume yet";
    s.Load();
    EXPECT_FALSE(s.renderer.ImagingVR(nullptr, 0));
    struct Case
    {
        int rows, cols;
        bool nullPixels;
    };
    // Zero rows, zero columns, negative rows and null pixels must each be refused by both
    // ImagingVR and ImagingVE, leaving the sentinel pixels unchanged.
    for (const Case& c : {Case{0, 4, false}, Case{4, 0, false}, Case{-2, 4, false}, Case{4, 4, true}}) {
        KyImageRGB bad{c.nullPixels ? nullptr : pixels, s.View(4, 4, 0, 0)};
        bad.param.rows = c.rows;
        bad.param.cols = c.cols;
        EXPECT_FALSE(s.renderer.ImagingVR(&bad, 0)) << c.rows << " x " << c.cols;
        const V3ViewPoint eye = {{12, 12, 10}, {0, 0, 1}, {0, -1, 0}};
        EXPECT_FALSE(s.renderer.ImagingVE(eye, 60, &bad)) << c.rows << " x " << c.cols;
    }
    for (uint32_t p : pixels)
        EXPECT_EQ(p, 0xDEADBEEFu);
}

TEST(VolumeRendering, SpecularLightFallsOffWithThe96thPower)
{
    TestVolume v(8, 8, 8);
    VolumeParam g{};
    BuildVolumeParam(v.volume, g);
    RenderParam rp{};
    const float direction[3] = {0, 0, 1};
    // Aims a ray along +z; the resulting rp is what ShadeSample uses with the gradient.
    AimRay(g, direction, 0.33f, rp);
    TissueEntry tissue{};
    tissue.specular = 1;
    const double pi = 3.14159265358979323846;
    struct Case
    {
        double degrees, expected;
    };
    // Gradients tilt from +z within the xz plane: 0 and 180 degrees both give 1, so the sign of
    // the gradient does not matter, and 90 degrees gives 0.
    for (const Case& c :
         {Case{0, 1}, Case{20, std::pow(std::cos(20 * pi / 180), 96)}, Case{180, 1}, Case{90, 0}}) {
        const float gradient[3] = {float(std::sin(c.degrees * pi / 180)), 0,
                                   float(std::cos(c.degrees * pi / 180))};
        EXPECT_NEAR(ShadeSample(g, rp, tissue, gradient), c.expected, 1e-4) << c.degrees;
    }
    // cos(20°)^96 is about 0.0026, so the highlight is almost gone 20 degrees off the axis.
    EXPECT_NEAR(std::pow(std::cos(20 * pi / 180), 96), 0.0026, 0.0001);
}
