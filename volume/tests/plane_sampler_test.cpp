/*
 * Checks that ResamplePlane's fast paths, used when rows run along one voxel axis, give exactly
 * the general path's values. It also checks that both paths stay inside the volume's interior when
 * float positions drift along a very long row. Each run builds the volume geometry, starts a plane
 * walk and resamples into a raster. The fast results are also compared with the double-precision
 * reference sampler, within one unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MprReference.h"
#include "PlaneSampler.h"
#include "VolumeGeometry.h"

namespace {

std::vector<int16_t> Resample(const TestVolume& volume, const KyImageParam& param, bool axisPaths)
{
    VolumeParam g;
    BuildVolumeParam(volume.volume, g);
    PlaneWalk walk;
    EXPECT_TRUE(BeginPlaneWalk(g, param, walk));
    // Pixels start at 1, so any pixel the sampler leaves unwritten shows up as neither a sample
    // nor the outside value.
    std::vector<int16_t> pixels(static_cast<size_t>(param.rows) * param.cols, 1);
    SamplerScratch scratch;
    ResamplePlane(g, volume.volume, param, walk, pixels.data(), scratch, axisPaths);
    return pixels;
}

}  // namespace

TEST(ResamplePlane, RowsAlongAnAxisGiveTheGeneralPathsValuesBitForBit)
{
    struct Case
    {
        const char* name;
        double rowDir[3], colDir[3];
        double spacing;   // pixel spacing, mm
        bool flipVolume;  // volume rows run toward -x
    };
    const Case cases[] = {
        {"axial, one voxel per pixel", {1, 0, 0}, {0, 1, 0}, 0.7, false},
        {"axial, finer pixels", {1, 0, 0}, {0, 1, 0}, 0.45, false},
        {"coronal", {1, 0, 0}, {0, 0, -1}, 0.7, false},
        {"sagittal", {0, 1, 0}, {0, 0, -1}, 0.7, false},
        {"sagittal, coarser pixels", {0, 1, 0}, {0, 0, -1}, 1.3, false},
        {"axial, rows backward", {-1, 0, 0}, {0, 1, 0}, 0.7, false},
        {"sagittal, rows backward", {0, -1, 0}, {0, 0, 1}, 0.7, false},
        {"axial through a mirrored volume", {1, 0, 0}, {0, 1, 0}, 0.7, true},
    };
    TestVolume volume(37, 29, 21);
    volume.FillRandom(99, -2000, 3000);
    volume.SetSpacing(0.7f, 0.7f, 1.1f);
    for (const Case& c : cases) {
        // Orientation -1 with origin 25 mirrors the volume along x, so the x axis runs backward in
        // patient space while the rows still follow it.
        volume.volume.orientation[0] = c.flipVolume ? -1 : 1;
        volume.volume.origin[0] = c.flipVolume ? 25.0f : 0.0f;
        const ReferenceSampler reference(volume);
        // A fractional voxel point keeps samples off voxel centres, so interpolation weights
        // matter. Shifting it back 24 pixels along the row and the column puts it at the middle of
        // the 48 x 48 raster.
        const double voxel[3] = {18.3, 14.6, 10.45};
        double centre[3], position[3];
        reference.VoxelToPatientRef(voxel, centre);
        for (int a = 0; a < 3; ++a)
            position[a] = centre[a] - 24 * c.spacing * (c.rowDir[a] + c.colDir[a]);
        const KyImageParam param = MakeRaster(48, 48, c.spacing, c.rowDir, c.colDir, position);

        VolumeParam g;
        BuildVolumeParam(volume.volume, g);
        PlaneWalk walk;
        ASSERT_TRUE(BeginPlaneWalk(g, param, walk));
        // A fast path applies only when the walk's step has two zero components, so a case that
        // fails to set this up stops here.
        const int zeroComponents = (walk.step[0] == 0) + (walk.step[1] == 0) + (walk.step[2] == 0);
        ASSERT_EQ(zeroComponents, 2) << c.name << ": the rows must run along one axis";

        const std::vector<int16_t> fast = Resample(volume, param, true);
        const std::vector<int16_t> general = Resample(volume, param, false);
        int sampled = 0, different = 0;
        for (size_t i = 0; i < fast.size(); ++i) {
            // -1024 is written outside the volume, so sampled counts the pixels that actually read
            // voxels.
            sampled += general[i] != -1024;
            different += fast[i] != general[i];
        }
        EXPECT_EQ(different, 0) << c.name;
        EXPECT_GT(sampled, 150) << c.name;
        const PlaneComparison vsReference = ComparePlane(reference, param, fast.data());
        EXPECT_LE(vsReference.worstDifference, 1) << c.name;
        EXPECT_EQ(vsReference.wrongOutside, 0) << c.name;
    }
}

// Single-precision positions accumulated along a very long row drift: a step
// of 0.51 units in the last place rounds to a whole unit each time, so the
// samples run ahead of the clipped row twice as fast. Neither path may then
// read the outermost voxels (nor past the end of a voxel row).
TEST(ResamplePlane, DriftingLongRowsStayInsideTheInterior)
{
    TestVolume volume(68, 6, 6, 30000);
    // Only the outermost layer keeps 30000. Any sample that weighted it would read neither 100 nor
    // -1024, and the count check below would catch that.
    for (int z = 1; z < 5; ++z)
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 67; ++x)
                volume.At(x, y, z) = 100;
    const double lastPlace = std::ldexp(1.0, -17);  // of floats in [64, 128)
    const int cols = 530000;                        // the clipped row ends at 65.99
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, start[3] = {64, 2.5, 2.5};
    KyImageParam param = MakeRaster(1, cols, 1, row, column, start);
    // The column step is 0.51 units in the last place near x = 64. The 530000 columns then span
    // about 530000 * 0.51 / 131072 = 2.06 mm, so the true row would reach about 66.06, past the
    // interior.
    param.spacing[1] = 0.51 * lastPlace;
    for (bool axisPaths : {true, false}) {
        const std::vector<int16_t> pixels = Resample(volume, param, axisPaths);
        int interior = 0, outside = 0;
        for (int16_t v : pixels) {
            interior += v == 100;
            outside += v == -1024;
        }
        // Every pixel must be exactly interior or outside, so no path read a 30000 voxel or any
        // stray value.
        EXPECT_EQ(interior + outside, cols) << axisPaths;
        EXPECT_GT(interior, cols / 3) << axisPaths;
        EXPECT_GT(outside, cols / 3) << axisPaths;  // the drift did happen
    }
}
