#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderScene.h"

namespace {

constexpr int Nothing = -1024;

// A raster whose pixel centres lie on the voxel centres of the plane
// orthogonal to `axis`, `distance` voxels before the volume, looking along
// +axis; pixel (r, c) sits over the voxel with coordinates (c, r) in the
// other two axes, in cyclic order (x: y, z; y: z, x; z: x, y).
KyImageParam AxisRaster(const TestVolume& v, int axis, double distance)
{
    const int dims[3] = {v.volume.dimX, v.volume.dimY, v.volume.dimZ};
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    KyImageParam param{};
    param.rows = dims[w];
    param.cols = dims[u];
    param.spacing[0] = v.volume.spacing[w];
    param.spacing[1] = v.volume.spacing[u];
    param.rowDir[u] = 1;
    param.colDir[w] = 1;
    param.position[axis] = -distance * v.volume.spacing[axis];
    return param;
}

// Random voxels whose neighbours along every axis differ by less than 50,
// so that a sample a hair off a voxel centre rounds to its value, with a
// few far larger and smaller peaks.
void FillPeaks(TestVolume& v)
{
    TestRandom random{99};
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x)
                v.At(x, y, z) = static_cast<int16_t>(100 + 7 * ((x + 2 * y + 3 * z) % 6) + random.Next(0, 5));
    for (int n = 0; n < 60; ++n) {
        const int x = int(random.Next(2, v.volume.dimX - 3)), y = int(random.Next(2, v.volume.dimY - 3)),
                  z = int(random.Next(2, v.volume.dimZ - 3));
        const int value = n % 2 ? 140 + n : 60 - n;
        v.At(x, y, z) = static_cast<int16_t>(value);
        // Neighbours of a peak step toward it in the same small increments.
        for (int d : {-1, 1}) {
            v.At(x + d, y, z) = static_cast<int16_t>((value + v.At(x + d, y, z)) / 2);
        }
    }
}

struct ProjectionCase
{
    const char* name;
    bool (Render3D::*wholeDepth)(V3ImageVAL*);
    bool (Render3D::*slab)(V3ImageVAL*, float);
};

const ProjectionCase Kinds[] = {
    {"MIP", &Render3D::ImagingMIP, &Render3D::ImagingMIP},
    {"MinIP", &Render3D::ImagingMinIP, &Render3D::ImagingMinIP},
    {"AIP", &Render3D::ImagingAIP, &Render3D::ImagingAIP},
};

// The direct answer over voxels lo..hi along the axis of pixel (c, r).
int Direct(TestVolume& v, const std::string& kind, int axis, int c, int r, int lo, int hi,
           bool (*counts)(TestVolume&, int, int, int) = nullptr)
{
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    int best = kind == "MIP" ? Nothing : 32767;
    long long sum = 0;
    int n = 0;
    for (int a = lo; a <= hi; ++a) {
        int voxel[3];
        voxel[axis] = a;
        voxel[u] = c;
        voxel[w] = r;
        if (counts != nullptr && !counts(v, voxel[0], voxel[1], voxel[2]))
            continue;
        const int value = v.At(voxel[0], voxel[1], voxel[2]);
        best = kind == "MIP" ? std::max(best, value) : std::min(best, value);
        sum += value;
        ++n;
    }
    if (kind == "AIP")
        return n == 0 ? Nothing : std::max<int>(Nothing, int(sum / n));
    return best == 32767 ? Nothing : best;
}

// Crops the rays to voxels lo .. hi along an axis: the entry face lies on
// voxel centre lo, so that every step lands a hair off a voxel centre, and
// the exit half a voxel past hi.
void CropAlong(Render3D& renderer, int axis, float spacing, int lo, int hi)
{
    float min[3], max[3];
    ASSERT_TRUE(renderer.GetBoundingBox(min, max));
    min[axis] = lo * spacing;
    max[axis] = (hi + 0.5f) * spacing;
    ASSERT_TRUE(renderer.SetVisibleBox(min, max));
}

std::vector<int16_t> Project(Render3D& renderer, const ProjectionCase& kind, KyImageParam param,
                             float thickness)
{
    std::vector<int16_t> pixels(param.rows * param.cols, 12345);
    V3ImageVAL image{pixels.data(), param};
    EXPECT_TRUE(thickness > 0 ? (renderer.*kind.slab)(&image, thickness)
                              : (renderer.*kind.wholeDepth)(&image))
        << kind.name;
    return pixels;
}

} // namespace

TEST(Projections, AxisAlignedProjectionsEqualTheDirectAnswerOverTheVoxels)
{
    // Spacing 0.5: one step of the finest spacing is one voxel.
    const float spacing = 0.5f;
    const int dims[3] = {22, 26, 30};
    RenderScene s(dims[0], dims[1], dims[2]);
    FillPeaks(s.v);
    s.v.SetSpacing(spacing, spacing, spacing);
    s.SetTissue(0, Fog);
    s.Load();
    for (int axis = 0; axis < 3; ++axis) {
        CropAlong(s.renderer, axis, spacing, 2, dims[axis] - 4);
        const KyImageParam raster = AxisRaster(s.v, axis, 6);
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (const ProjectionCase& kind : Kinds) {
            const std::vector<int16_t> pixels = Project(s.renderer, kind, raster, 0);
            int checked = 0;
            for (int r = 0; r < raster.rows; ++r)
                for (int c = 0; c < raster.cols; ++c) {
                    // Rays run inside [1.01, dim - 2.01] on the other axes.
                    const bool inside = c >= 2 && c <= dims[u] - 3 && r >= 2 && r <= dims[w] - 3;
                    const int expected =
                        inside ? Direct(s.v, kind.name, axis, c, r, 2, dims[axis] - 4) : Nothing;
                    ASSERT_EQ(pixels[r * raster.cols + c], expected)
                        << kind.name << " axis " << axis << " pixel " << c << ", " << r;
                    checked += inside;
                }
            EXPECT_GT(checked, 100);
        }
    }
}

TEST(Projections, WholeDepthCountsOnlyDrawnVoxelsWhileSlabsCountAll)
{
    RenderScene s(24, 24, 24);
    FillPeaks(s.v);
    s.SetTissue(0, Fog);
    s.SetTissue(3, Fog, 0.2f, 0.7f, 0, false);
    // Bright and dark voxels on the ray of pixel (10, 12): one cut, one of an
    // invisible tissue.
    s.v.At(10, 12, 8) = 3000;
    s.v.MarkAt(10, 12, 8) = V3MarkCut;
    s.v.At(10, 12, 14) = -3000;
    s.v.MarkAt(10, 12, 14) = 3;
    s.Load();
    CropAlong(s.renderer, 2, 1, 2, 20);
    const KyImageParam raster = AxisRaster(s.v, 2, 6);
    auto drawn = [](TestVolume& v, int x, int y, int z) { return v.MarkAt(x, y, z) == 0; };
    const std::vector<int16_t> mip = Project(s.renderer, Kinds[0], raster, 0);
    const std::vector<int16_t> minip = Project(s.renderer, Kinds[1], raster, 0);
    const int pixel = 12 * raster.cols + 10;
    // Samples next to the hidden voxels still interpolate a hair of them.
    EXPECT_NEAR(mip[pixel], Direct(s.v, "MIP", 2, 10, 12, 2, 20, drawn), 1);
    EXPECT_NEAR(minip[pixel], Direct(s.v, "MinIP", 2, 10, 12, 2, 20, drawn), 1);
    EXPECT_LT(mip[pixel], 1000);
    EXPECT_GT(minip[pixel], 0);

    // The slab through the whole volume shows both.
    KyImageParam slab = raster;
    slab.position[2] = 0;
    EXPECT_EQ(Project(s.renderer, Kinds[0], slab, 24)[pixel], 3000);
    EXPECT_NEAR(Project(s.renderer, Kinds[1], slab, 24)[pixel], -3000, 1) << "rounded toward zero";
}

TEST(Projections, ASlabReachesOnlyItsThickness)
{
    RenderScene s(24, 24, 30);
    FillPeaks(s.v);
    s.SetTissue(0, Fog);
    s.v.At(10, 12, 9) = 2000;  // inside a slab from z = 6 to 12
    s.v.At(10, 12, 20) = 2500; // outside it
    s.Load();
    KyImageParam slab = AxisRaster(s.v, 2, 0);
    slab.position[2] = 6;
    const std::vector<int16_t> pixels = Project(s.renderer, Kinds[0], slab, 6);
    EXPECT_EQ(pixels[12 * slab.cols + 10], 2000);
    EXPECT_EQ(pixels[12 * slab.cols + 12], Direct(s.v, "MIP", 2, 12, 12, 6, 12));
}

TEST(Projections, TheMeanCountsValuesFromMinus1248Up)
{
    RenderScene s(20, 20, 40);
    s.SetTissue(0, Fog);
    for (int z = 0; z < 40; ++z)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                s.v.At(x, y, z) =
                    static_cast<int16_t>(x < 10 ? (z < 20 ? -1000 : 1000) : (x < 15 ? -2048 : -1248));
    s.Load();
    const KyImageParam raster = AxisRaster(s.v, 2, 5);
    const std::vector<int16_t> pixels = Project(s.renderer, Kinds[2], raster, 0);
    EXPECT_NEAR(pixels[8 * raster.cols + 5], 0, 60) << "air and bone in equal lengths";
    EXPECT_EQ(pixels[8 * raster.cols + 12], Nothing) << "nothing counted";
    EXPECT_EQ(pixels[8 * raster.cols + 16], Nothing) << "-1248 counts, raised to -1024";
}

TEST(Projections, NothingFoundGivesMinus1024)
{
    RenderScene s(20, 20, 20);
    s.SetTissue(0, Fog);
    s.Load(); // air of -1000: a MIP of it stays at -1000
    const KyImageParam raster = AxisRaster(s.v, 1, 5);
    for (int16_t p : Project(s.renderer, Kinds[0], raster, 0))
        EXPECT_TRUE(p == Nothing || p == -1000);
    // Every voxel cut: nothing counts anywhere.
    for (auto& plane : s.v.markBytes)
        std::fill(plane.begin(), plane.end(), uint8_t(V3MarkCut));
    s.renderer.SetVolumeMark(s.v.mark);
    for (const ProjectionCase& kind : Kinds)
        for (int16_t p : Project(s.renderer, kind, raster, 0))
            ASSERT_EQ(p, Nothing) << kind.name;
}

TEST(Projections, RefusesWhatItCannotRender)
{
    RenderScene s(20, 20, 20);
    s.SetTissue(0, Fog);
    KyImageParam raster = AxisRaster(s.v, 2, 5);
    std::vector<int16_t> pixels(raster.rows * raster.cols, 777);
    V3ImageVAL image{pixels.data(), raster};
    EXPECT_FALSE(s.renderer.ImagingMIP(&image)) << "no volume";
    s.Load();
    EXPECT_FALSE(s.renderer.ImagingMIP(&image, 0.05f));
    EXPECT_FALSE(s.renderer.ImagingAIP(nullptr, 2));
    EXPECT_FALSE(s.renderer.ImagingMinIP(nullptr));
    const V3Camera camera = {{10, 10, -5}, {0, 0, 1}, {0, -1, 0}};
    EXPECT_FALSE(s.renderer.ImagingMIP(camera, 0.5f, &image));
    EXPECT_FALSE(s.renderer.ImagingMIP(camera, 0.5f, 4, &image));
    V3ImageVAL empty{pixels.data(), raster};
    empty.param.rows = 0;
    EXPECT_FALSE(s.renderer.ImagingMIP(&empty));
    for (int16_t p : pixels)
        ASSERT_EQ(p, 777);
    EXPECT_TRUE(s.renderer.ImagingMIP(&image, 0.1f));
}

TEST(Projections, CameraFormsCentreTheImageOnTheCamera)
{
    RenderScene s(24, 24, 24);
    FillPeaks(s.v);
    s.SetTissue(0, Fog);
    s.Load();
    std::vector<int16_t> pixels(9 * 15);
    V3ImageVAL image{pixels.data(), {}};
    image.param.rows = 9;
    image.param.cols = 15;
    CropAlong(s.renderer, 2, 1, 2, 20);
    const V3Camera camera = {{12, 11, -3}, {0, 0, 1}, {0, -1, 0}};
    ASSERT_TRUE(s.renderer.ImagingMIP(camera, 18, &image));
    EXPECT_DOUBLE_EQ(image.param.spacing[0], 2);
    EXPECT_DOUBLE_EQ(image.param.spacing[1], 2);
    EXPECT_NEAR(image.param.position[0], 12 - 14, 1e-4);
    EXPECT_NEAR(image.param.position[1], 11 - 8, 1e-4);
    EXPECT_NEAR(image.param.position[2], -3, 1e-4);
    // Pixel (7, 4) looks down voxel column (12, 11).
    EXPECT_EQ(pixels[4 * 15 + 7], Direct(s.v, "MIP", 2, 12, 11, 2, 20));
}
