/*
 * Tests for the geometry derived from a volume and a raster. BuildVolumeParam turns spacing and
 * orientation into ratios, boxes and clamp limits. The voxel-to-patient conversion and its inverse
 * are checked for tilted volumes. IsRenderableVolume decides which volumes can be drawn.
 * BuildRenderParam turns the volume geometry and a raster into a ray step, direction, far limit
 * and screen region, using ProjectBoxToScreen to bound the box on the raster.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VolumeFixtures.h"
#include "VolumeGeometry.h"

namespace {

// The what text names the failing quantity in the test output.
void ExpectNear3(const float* actual, double x, double y, double z, double tolerance, const char* what)
{
    EXPECT_NEAR(actual[0], x, tolerance) << what;
    EXPECT_NEAR(actual[1], y, tolerance) << what;
    EXPECT_NEAR(actual[2], z, tolerance) << what;
}

// A raster whose view direction (rowDir x colDir) is d.
KyImageParam RasterLookingAlong(const double d[3], int rows = 20, int cols = 30)
{
    // The raster is built so that rowDir x colDir = d, which requires d to have unit length. The
    // helper axis is z unless d is close to z, in which case it is x, so helper x d never
    // degenerates. r = helper x d is normalised, and c = d x r then gives r x c = d. The raster's
    // position lies 100 mm behind the origin along d.
    KyImageParam param{};
    param.rows = rows;
    param.cols = cols;
    param.spacing[0] = param.spacing[1] = 0.5;
    const double helper[3] = {std::fabs(d[2]) < 0.9 ? 0.0 : 1.0, 0, std::fabs(d[2]) < 0.9 ? 1.0 : 0.0};
    double r[3] = {helper[1] * d[2] - helper[2] * d[1], helper[2] * d[0] - helper[0] * d[2],
                   helper[0] * d[1] - helper[1] * d[0]};
    const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    for (double& v : r)
        v /= length;
    const double c[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
    for (int i = 0; i < 3; ++i) {
        param.rowDir[i] = r[i];
        param.colDir[i] = c[i];
        param.position[i] = -100 * d[i];
    }
    return param;
}

}  // namespace

TEST(VolumeGeometry, AnisotropicVolumeGetsItsBoxesAndRatios)
{
    TestVolume v(100, 100, 50);
    // Spacing 0.5, 0.5 and 2 gives minSpacing 0.5 and ratios 1, 1 and 4.
    v.SetSpacing(0.5f, 0.5f, 2);
    VolumeParam g{};
    BuildVolumeParam(v.volume, g);
    EXPECT_FLOAT_EQ(g.minSpacing, 0.5f);
    ExpectNear3(g.spacingRatio, 1, 1, 4, 1e-6, "spacingRatio");
    ExpectNear3(g.inverseRatio, 1, 1, 0.25, 1e-6, "inverseRatio");
    // The content box lies 1.1 voxels inside the low faces and at dim - 2.1 on the high ones, in
    // mm. On x this is 1.1 * 0.5 = 0.55 and 97.9 * 0.5 = 48.95; on z it is 1.1 * 2 = 2.2 and 47.9
    // * 2 = 95.8. The test checks corner indices 0, 1, 3 and 6 as LLL, HLL, LHL and HHH.
    ExpectNear3(g.corners[0], 0.55, 0.55, 2.2, 1e-4, "corner LLL");
    ExpectNear3(g.corners[1], 48.95, 0.55, 2.2, 1e-4, "corner HLL");
    ExpectNear3(g.corners[3], 0.55, 48.95, 2.2, 1e-4, "corner LHL");
    ExpectNear3(g.corners[6], 48.95, 48.95, 95.8, 1e-4, "corner HHH");
    ExpectNear3(g.boxMin, 0.55, 0.55, 2.2, 1e-4, "boxMin");
    ExpectNear3(g.boxMax, 48.95, 48.95, 95.8, 1e-4, "boxMax");
    // The clip box is the content box widened by 0.1 mm on each side, for example 0.55 - 0.1 =
    // 0.45.
    ExpectNear3(g.clipMin, 0.45, 0.45, 2.1, 1e-4, "clipMin");
    ExpectNear3(g.clipMax, 49.05, 49.05, 95.9, 1e-4, "clipMax");
    // Clamp limits are in voxels, not mm: 1.01 up to dim - 2.01, so 97.99 for 100 voxels and 47.99
    // for 50.
    ExpectNear3(g.clampMin, 1.01, 1.01, 1.01, 1e-5, "clampMin");
    ExpectNear3(g.clampMax, 97.99, 97.99, 47.99, 1e-5, "clampMax");
    ExpectNear3(g.normal, 0, 0, 1, 1e-7, "normal");
    EXPECT_FLOAT_EQ(g.nDotS, 1);
}

TEST(VolumeGeometry, VoxelAndPatientConversionsAreInverseAlsoWhenTilted)
{
    struct Case { float sx, sy, sz; double yaw, tilt; };
    // The cases cover an untilted cube, anisotropic spacing with yaw and tilt, and negative
    // angles.
    const Case cases[] = {{1, 1, 1, 0, 0}, {0.5f, 0.5f, 5, 0.3, 0.25}, {0.7f, 0.9f, 1.25f, -1.0, -0.2}};
    for (const Case& c : cases) {
        TestVolume v(4, 4, 4);
        v.SetSpacing(c.sx, c.sy, c.sz);
        v.SetOrientation(c.yaw, c.tilt);
        v.volume.origin[0] = -120;
        v.volume.origin[1] = 33;
        v.volume.origin[2] = 7.5f;
        VolumeParam g{};
        BuildVolumeParam(v.volume, g);
        const float* o = v.volume.origin;
        const float* r = v.volume.orientation;
        // The voxels include fractional, negative and far out-of-grid coordinates; the conversion
        // must not depend on the 4x4x4 extent.
        const float voxels[][3] = {{0, 0, 0}, {3.5f, -2, 17}, {100, 250, 40}};
        for (const auto& voxel : voxels) {
            // Independent reference: steps along the row, column and slice directions.
            double expected[3];
            // Orientation rows 0 to 2, 3 to 5 and 6 to 8 are taken as the row, column and slice
            // directions, each scaled by its spacing.
            for (int i = 0; i < 3; ++i)
                expected[i] = o[i] + voxel[0] * c.sx * r[i] + voxel[1] * c.sy * r[3 + i] + voxel[2] * c.sz * r[6 + i];
            float patient[3];
            ASSERT_TRUE(VoxelToPatient(g.origin, g.orientation, g.spacing, voxel, patient));
            ExpectNear3(patient, expected[0], expected[1], expected[2], 2e-3, "voxel to patient");
            float back[3];
            PatientToVoxel(g, patient, back);
            ExpectNear3(back, voxel[0], voxel[1], voxel[2], 2e-3, "patient to voxel");
        }
    }
}

TEST(VolumeGeometry, VoxelToPatientRefusesNonPositiveSpacing)
{
    const float origin[3] = {0, 0, 0}, orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, v[3] = {1, 2, 3};
    // A zero or a negative component must fail before anything is written, so out keeps its 7s.
    const float spacings[][3] = {{0, 1, 1}, {1, -1, 1}};
    for (const auto& spacing : spacings) {
        float out[3] = {7, 7, 7};
        EXPECT_FALSE(VoxelToPatient(origin, orientation, spacing, v, out));
        ExpectNear3(out, 7, 7, 7, 0, "untouched");
    }
}

TEST(VolumeGeometry, OnlySoundVolumesAreRenderable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; int dims[3]; float spacing[3]; bool nullSlices, nullSlice, expected; };
    // A volume is renderable only with a slice array and no null slice, spacing that is finite and
    // positive on every axis, and positive dimensions. A single voxel still counts.
    const Case cases[] = {
        {"sound", {5, 4, 3}, {1, 1, 2}, false, false, true},
        {"one voxel", {1, 1, 1}, {1, 1, 1}, false, false, true},
        {"no slices", {5, 4, 3}, {1, 1, 1}, true, false, false},
        {"a null slice", {5, 4, 3}, {1, 1, 1}, false, true, false},
        {"zero spacing", {5, 4, 3}, {1, 0, 1}, false, false, false},
        {"negative spacing", {5, 4, 3}, {1, 1, -2}, false, false, false},
        {"NaN spacing", {5, 4, 3}, {nan, 1, 1}, false, false, false},
        {"infinite spacing", {5, 4, 3}, {1, inf, 1}, false, false, false},
    };
    for (const Case& c : cases) {
        TestVolume v(c.dims[0], c.dims[1], c.dims[2]);
        v.SetSpacing(c.spacing[0], c.spacing[1], c.spacing[2]);
        if (c.nullSlices)
            v.volume.slices = nullptr;
        if (c.nullSlice)
            v.slicePointers[c.dims[2] - 1] = nullptr;
        EXPECT_EQ(IsRenderableVolume(v.volume), c.expected) << c.name;
    }
    TestVolume v(3, 3, 3);
    v.volume.dimY = 0;
    EXPECT_FALSE(IsRenderableVolume(v.volume));
}

TEST(RenderParam, StepIsAThirdOfTheFinestSpacingInEveryDirection)
{
    struct Case { float sx, sy, sz; double stepMm; };
    // The step is 0.33 of the finest spacing in mm whatever the direction: 0.33 for 1 mm, and 0.33
    // * 0.5 = 0.165 for 0.5 mm.
    const Case cases[] = {{1, 1, 1, 0.33}, {0.5f, 0.5f, 3, 0.165}};
    const double directions[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6, 0, 0.8}, {-0.48, 0.6, -0.64}};
    for (const Case& c : cases)
        for (const auto& d : directions) {
            TestVolume v(40, 40, 40);
            v.SetSpacing(c.sx, c.sy, c.sz);
            VolumeParam g{};
            BuildVolumeParam(v.volume, g);
            KyImageRGB image{};
            image.param = RasterLookingAlong(d);
            RenderParam rp{};
            ASSERT_TRUE(BuildRenderParam(g, &image, rp, 0.33f, 10000));
            // stepVector is in voxels, so it is scaled by spacing to measure it in mm.
            const double mm[3] = {rp.stepVector[0] * c.sx, rp.stepVector[1] * c.sy, rp.stepVector[2] * c.sz};
            EXPECT_NEAR(std::sqrt(mm[0] * mm[0] + mm[1] * mm[1] + mm[2] * mm[2]), c.stepMm, 1e-5);
            ExpectNear3(rp.direction, d[0], d[1], d[2], 1e-5, "direction");
            for (int i = 0; i < 3; ++i) {
                EXPECT_FLOAT_EQ(rp.coarseStepVector[i], 10 * rp.stepVector[i]);
                // The skip nudge is 0.001 voxels along the sign of the voxel-space direction,
                // scaled by inverseRatio, so the coarse slice axis gets a smaller nudge.
                const float expectedNudge = (rp.dirVoxel[i] < 0 ? -0.001f : 0.001f) * g.inverseRatio[i];
                EXPECT_FLOAT_EQ(rp.skipNudge[i], expectedNudge);
            }
            EXPECT_FLOAT_EQ(rp.coarseStep, 10 * rp.step);
            EXPECT_FLOAT_EQ(rp.skipEpsilon, 0.001f);
        }
}

TEST(RenderParam, FarLimitIsMeasuredInVoxels)
{
    TestVolume v(20, 20, 20);
    v.SetSpacing(0.5f, 0.5f, 2);
    VolumeParam g{};
    BuildVolumeParam(v.volume, g);
    const double alongZ[3] = {0, 0, 1};
    V3ImageVAL slab{};
    // This raster has 8 rows and 6 columns.
    slab.param = RasterLookingAlong(alongZ, 8, 6);
    RenderParam rp{};
    ASSERT_TRUE(BuildRenderParam(g, &slab, rp, 1.0f, 10));
    EXPECT_NEAR(rp.farVoxel, 5, 1e-4);  // 10 mm over 2 mm slices
    EXPECT_NEAR(rp.step, 0.25, 1e-5);   // 1 x 0.5 mm over 2 mm slices
    // Projections cover the whole raster.
    EXPECT_EQ(rp.topLeft[0], 0);
    EXPECT_EQ(rp.topLeft[1], 0);
    // Index 0 is the column and index 1 the row, so the last pixel is (5, 7) and the region holds
    // 6 * 8 = 48 pixels.
    EXPECT_EQ(rp.bottomRight[0], 5);
    EXPECT_EQ(rp.bottomRight[1], 7);
    EXPECT_EQ(rp.regionCount, 48);
    // A null image fails for both image types.
    EXPECT_FALSE(BuildRenderParam(g, static_cast<const V3ImageVAL*>(nullptr), rp, 1.0f, 10));
    EXPECT_FALSE(BuildRenderParam(g, static_cast<const KyImageRGB*>(nullptr), rp, 1.0f, 10));
}

TEST(ProjectBoxToScreen, RoundsOutwardAndStaysInsideTheRaster)
{
    KyImageParam raster{};
    raster.rows = 10;
    raster.cols = 12;
    // With spacing 2 along the rows, y is halved to give the row while x maps directly to the
    // column.
    raster.spacing[0] = 2;  // rows
    raster.spacing[1] = 1;  // columns
    raster.rowDir[0] = 1;
    raster.colDir[1] = 1;
    struct Case { const char* name; float low[3], high[3]; int left, top, right, bottom; };
    const Case cases[] = {
        // columns 2.2 to 5.3, rows 1.5 to 3.0
        {"inside", {2.2f, 3, -1}, {5.3f, 6, 4}, 2, 1, 6, 3},
        {"exact pixels", {2, 2, 0}, {5, 6, 0}, 2, 1, 5, 3},
        {"larger than the raster", {-40, -40, 0}, {90, 90, 0}, 0, 0, 11, 9},
        {"left of the raster", {-30, 4, 0}, {-20, 8, 0}, 0, 2, 0, 4},
        {"below the raster", {3, 50, 0}, {4, 60, 0}, 3, 9, 4, 9},
    };
    for (const Case& c : cases) {
        float corners[8][3];
        for (int k = 0; k < 8; ++k)
            BoxCorner(k, c.low, c.high, corners[k]);
        int topLeft[2], bottomRight[2];
        ProjectBoxToScreen(raster, corners, topLeft, bottomRight);
        EXPECT_EQ(topLeft[0], c.left) << c.name;
        EXPECT_EQ(topLeft[1], c.top) << c.name;
        EXPECT_EQ(bottomRight[0], c.right) << c.name;
        EXPECT_EQ(bottomRight[1], c.bottom) << c.name;
    }
}

TEST(RenderParam, VolumeRenderingCastsRaysOnlyOverTheContent)
{
    TestVolume v(20, 20, 20);
    VolumeParam g{};
    BuildVolumeParam(v.volume, g);
    // The content box replaces the corners, so only it bounds the region. Its y extent runs along
    // the view and does not change the rectangle.
    const float low[3] = {4.5f, 0, 2.25f}, high[3] = {7.2f, 3, 5};
    for (int k = 0; k < 8; ++k)
        BoxCorner(k, low, high, g.contentCorners[k]);
    KyImageRGB image{};
    image.param.rows = 16;
    image.param.cols = 16;
    image.param.spacing[0] = image.param.spacing[1] = 0.5;
    image.param.rowDir[0] = 1;   // columns along x
    image.param.colDir[2] = 1;   // rows along z: the view looks along -y
    RenderParam rp{};
    ASSERT_TRUE(BuildRenderParam(g, &image, rp, 0.33f, 10000));
    ExpectNear3(rp.direction, 0, -1, 0, 1e-5, "direction");
    EXPECT_EQ(rp.topLeft[0], 9);       // 4.5 mm / 0.5
    EXPECT_EQ(rp.bottomRight[0], 15);  // ceil(14.4), limited to the raster
    EXPECT_EQ(rp.topLeft[1], 4);       // 2.25 mm / 0.5 = 4.5, floor
    EXPECT_EQ(rp.bottomRight[1], 10);
    // Width is 15 - 9 + 1 = 7 and height is 10 - 4 + 1 = 7.
    EXPECT_EQ(rp.regionWidth, 7);
    EXPECT_EQ(rp.regionHeight, 7);
    EXPECT_EQ(rp.regionCount, 49);
}
