/*
 * Checks RenderMPR's plane resampling against a double-precision trilinear reference over
 * axis-aligned and oblique planes. It also checks rounding at voxel centres and at halves, the
 * outside value -1024, and that the outermost voxel layer is never read. Calls with bad input must
 * be refused without writing. Further tests cover Clear, the bounding box and MPR size,
 * nearest-voxel mark masks and refused slab projections. InitData sets the renderer's volume;
 * Imaging with an explicit volume renders another volume of the same dimensions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MprReference.h"
#include "RenderMPR.h"

namespace {

const double Pi = 3.14159265358979323846;

struct Plane
{
    const char* name;
    double rowDir[3];
    double colDir[3];
};

// Unit row and column directions turned by yaw about z, then by pitch about the row direction.
Plane ObliquePlane(double yaw, double pitch)
{
    // r and c0 are unit vectors, perpendicular to each other in the xy plane. Tilting c0 toward z
    // by pitch keeps colDir a unit vector perpendicular to rowDir, since both c0 and z are
    // perpendicular to r.
    const double r[3] = {std::cos(yaw), std::sin(yaw), 0};
    const double c0[3] = {-std::sin(yaw), std::cos(yaw), 0};
    const double n0[3] = {0, 0, 1};
    Plane plane{"oblique", {}, {}};
    for (int a = 0; a < 3; ++a) {
        plane.rowDir[a] = r[a];
        plane.colDir[a] = std::cos(pitch) * c0[a] + std::sin(pitch) * n0[a];
    }
    return plane;
}

// The flipped axial plane runs both rows and columns backward, giving negative steps on two axes.
const Plane AxisPlanes[] = {
    {"axial", {1, 0, 0}, {0, 1, 0}},
    {"coronal", {1, 0, 0}, {0, 0, -1}},
    {"sagittal", {0, 1, 0}, {0, 0, -1}},
    {"flipped axial", {-1, 0, 0}, {0, -1, 0}},
};

// A raster of rows x cols through `centre` (patient), larger than the volume.
KyImageParam RasterAround(const Plane& plane, const double centre[3], int size, double spacing)
{
    double position[3];
    for (int a = 0; a < 3; ++a)
        position[a] = centre[a] - size / 2.0 * spacing * (plane.rowDir[a] + plane.colDir[a]);
    return MakeRaster(size, size, spacing, plane.rowDir, plane.colDir, position);
}

void VolumeCentre(const ReferenceSampler& reference, const double offset[3], double centre[3])
{
    const V3VolumeData& v = reference.v.volume;
    // The offset moves the point off the middle voxel by fractions, so the raster is not aligned
    // with voxel centres.
    const double voxel[3] = {(v.dimX - 1) / 2.0 + offset[0], (v.dimY - 1) / 2.0 + offset[1],
                             (v.dimZ - 1) / 2.0 + offset[2]};
    reference.VoxelToPatientRef(voxel, centre);
}

struct Image
{
    std::vector<int16_t> pixels;
    V3ImageVAL val{};
    // The fill value shows whether Imaging wrote a pixel.
    explicit Image(const KyImageParam& param, int16_t fill = 0)
        : pixels(static_cast<size_t>(param.rows) * param.cols, fill)
    {
        // val.pixels points into this Image's own vector, so val is usable only while this Image
        // lives.
        val.pixels = pixels.data();
        val.param = param;
    }
};

void ExpectMatchesReference(const ReferenceSampler& reference, const KyImageParam& param, const Image& image,
                            const char* name)
{
    const PlaneComparison c = ComparePlane(reference, param, image.pixels.data());
    // At least one pixel in eight must fall inside the volume, or the checks below prove little.
    EXPECT_GT(c.inside, param.rows * param.cols / 8) << name;
    EXPECT_GE(c.exact, c.inside * 95 / 100) << name;  // float and double differ near halves
    EXPECT_LE(c.worstDifference, 1) << name;
    EXPECT_EQ(c.wrongOutside, 0) << name;
}

}  // namespace

TEST(RenderMPR, PlanesMatchTheTrilinearReference)
{
    struct VolumeCase
    {
        const char* name;
        double yaw, tilt;
    };
    const VolumeCase volumes[] = {{"axis-aligned volume", 0, 0}, {"turned and tilted volume", 0.3, 0.2}};
    for (const VolumeCase& vc : volumes) {
        TestVolume volume(23, 19, 17);
        volume.FillRandom(7, -1200, 1800);
        volume.SetSpacing(0.8f, 0.6f, 1.25f);
        volume.SetOrientation(vc.yaw, vc.tilt);
        // A non-zero origin on every axis makes the origin part of what is compared.
        volume.volume.origin[0] = -9.5f;
        volume.volume.origin[1] = 4.25f;
        volume.volume.origin[2] = 100;
        RenderMPR render;
        ASSERT_TRUE(render.InitData(volume.volume));
        const ReferenceSampler reference(volume);
        const double offset[3] = {0.37, -0.21, 0.43};
        double centre[3];
        VolumeCentre(reference, offset, centre);

        std::vector<Plane> planes(std::begin(AxisPlanes), std::end(AxisPlanes));
        // A pitch past a right angle reverses the in-plane part of the column direction.
        planes.push_back(ObliquePlane(0.4, 0.7));
        planes.push_back(ObliquePlane(-1.1, 2.3));
        for (const Plane& plane : planes) {
            const KyImageParam param = RasterAround(plane, centre, 48, 0.6);
            Image image(param, 5);
            ASSERT_TRUE(render.Imaging(&image.val)) << vc.name << ", " << plane.name;
            ExpectMatchesReference(reference, param, image,
                                   (std::string(vc.name) + ", " + plane.name).c_str());
        }
    }
}

TEST(RenderMPR, VoxelCentresGiveStoredValuesAndOthersRoundToNearest)
{
    TestVolume volume(12, 8, 8);
    volume.FillRandom(3, -500, 500);
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y) {
            volume.At(5, y, z) = -3;
            volume.At(6, y, z) = -4;
            volume.At(8, y, z) = 3;
            volume.At(9, y, z) = 4;
        }
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));

    // An axial plane through voxel centres of slice 4.
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, atCentres[3] = {0, 0, 4};
    const KyImageParam centres = MakeRaster(8, 12, 1, row, column, atCentres);
    Image image(centres);
    ASSERT_TRUE(render.Imaging(&image.val));
    // Only pixels well inside the outermost layer, which is never sampled, are compared.
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 9; ++x)
            EXPECT_EQ(image.pixels[y * 12 + x], volume.At(x, y, 4)) << x << "," << y;

    // Values round to the nearest integer, halves upward, negative ones too.
    struct Case { double x; int expected; };
    // At x = 5.75, 0.25 * -3 + 0.75 * -4 = -3.75 rounds to -4. At x = 5.5 the value -3.5 rounds
    // upward to -3, and at x = 8.5 the value 3.5 rounds to 4. z = 4.5 lies between slices holding
    // the same values, so it does not change the results.
    const Case cases[] = {{5.75, -4}, {5.25, -3}, {5.5, -3}, {8.75, 4}, {8.25, 3}, {8.5, 4}};
    for (const Case& c : cases) {
        const double position[3] = {c.x, 3, 4.5};
        const KyImageParam one = MakeRaster(1, 1, 1, row, column, position);
        Image pixel(one);
        ASSERT_TRUE(render.Imaging(&pixel.val));
        EXPECT_EQ(pixel.pixels[0], c.expected) << c.x;
    }
}

TEST(RenderMPR, PlaneMissingTheVolumeIsOutsideEverywhere)
{
    TestVolume volume(10, 10, 10, 300);
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, above[3] = {-5, -5, 40};
    const KyImageParam param = MakeRaster(20, 20, 1, row, column, above);
    // The fill value 9 shows that every pixel was written with -1024.
    Image image(param, 9);
    ASSERT_TRUE(render.Imaging(&image.val));
    for (int16_t v : image.pixels)
        ASSERT_EQ(v, -1024);
}

TEST(RenderMPR, OutermostVoxelLayerIsNeverSampled)
{
    // Only the interior is set to 0. Any weight w on an outer voxel with 30000 * w at least 0.5
    // would round to a value that is neither 0 nor -1024.
    TestVolume volume(12, 10, 9, 30000);
    for (int z = 1; z < 8; ++z)
        for (int y = 1; y < 9; ++y)
            for (int x = 1; x < 11; ++x)
                volume.At(x, y, z) = 0;
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));
    const ReferenceSampler reference(volume);
    TestRandom random{11};
    int sampled = 0;
    for (int n = 0; n < 40; ++n) {
        const Plane plane = ObliquePlane(random.Next(-Pi, Pi), random.Next(-Pi, Pi));
        const double offset[3] = {random.Next(-3, 3), random.Next(-3, 3), random.Next(-3, 3)};
        double centre[3];
        VolumeCentre(reference, offset, centre);
        const KyImageParam param = RasterAround(plane, centre, 30, random.Next(0.3, 1.2));
        Image image(param);
        ASSERT_TRUE(render.Imaging(&image.val));
        for (int16_t v : image.pixels) {
            ASSERT_TRUE(v == 0 || v == -1024) << v;
            sampled += v == 0;
        }
    }
    // The random planes must cut the interior often enough for the check to mean something.
    EXPECT_GT(sampled, 1000);
}

TEST(RenderMPR, RefusesWithoutTouchingTheImage)
{
    TestVolume volume(10, 10, 10);
    TestVolume other(10, 11, 10);
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, position[3] = {0, 0, 5};
    const KyImageParam param = MakeRaster(10, 10, 1, row, column, position);

    struct Case
    {
        const char* name;
        KyImageParam param;
        const V3VolumeData* volume;
    };
    // Each copy spoils one parameter of an otherwise valid raster.
    KyImageParam zeroRowSpacing = param, zeroColumnSpacing = param, nanPosition = param, zeroRowDir = param;
    zeroRowSpacing.spacing[0] = 0;
    zeroColumnSpacing.spacing[1] = 0;
    nanPosition.position[1] = std::numeric_limits<double>::quiet_NaN();
    // The raster's row is {1, 0, 0}, so zeroing x leaves no row direction at all.
    zeroRowDir.rowDir[0] = 0;
    const Case cases[] = {
        {"volume of other dimensions", param, &other.volume},
        {"zero spacing between rows", zeroRowSpacing, &volume.volume},
        {"zero spacing between columns", zeroColumnSpacing, &volume.volume},
        {"position not a number", nanPosition, &volume.volume},
        {"no row direction", zeroRowDir, &volume.volume},
    };
    for (const Case& c : cases) {
        Image image(c.param, 7);
        // A refused call must leave the fill value 7 in every pixel, including for a volume whose
        // dimensions differ from InitData's.
        EXPECT_FALSE(render.Imaging(*c.volume, &image.val)) << c.name;
        for (int16_t v : image.pixels)
            ASSERT_EQ(v, 7) << c.name;
    }
    Image image(param, 7);
    // A null image, null pixels and zero rows are refused as well. Pixel 0 still holds 7
    // afterwards.
    EXPECT_FALSE(render.Imaging(nullptr));
    V3ImageVAL noPixels = image.val;
    noPixels.pixels = nullptr;
    EXPECT_FALSE(render.Imaging(&noPixels));
    V3ImageVAL noRows = image.val;
    noRows.param.rows = 0;
    EXPECT_FALSE(render.Imaging(&noRows));
    EXPECT_EQ(image.pixels[0], 7);
}

TEST(RenderMPR, RefusesVolumesItCannotRender)
{
    for (const SpoiledVolume& c : SpoiledVolumes) {
        TestVolume good(8, 8, 8), bad(8, 8, 8);
        c.spoil(bad);
        RenderMPR render;
        ASSERT_TRUE(render.InitData(good.volume));
        // After a refused InitData, no bounding box is reported and the mark data has no planes,
        // even though a good volume was loaded first.
        EXPECT_FALSE(render.InitData(bad.volume)) << c.name;
        float min[3], max[3];
        EXPECT_FALSE(render.GetBoundingBox(min, max)) << c.name;
        EXPECT_EQ(render.GetMarkData()->planes, nullptr) << c.name;
    }
}

TEST(RenderMPR, ClearKeepsTheDimensionsForOtherVolumes)
{
    TestVolume volume(10, 10, 10, 100), phase(10, 10, 10, 250);
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));
    // Clear drops the volume but keeps its dimensions. Imaging without a volume then fails, while
    // imaging a 10 x 10 x 10 volume succeeds, and the bounding vertexes are gone.
    render.Clear();
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, position[3] = {0, 0, 4.5};
    Image image(MakeRaster(10, 10, 1, row, column, position));
    EXPECT_FALSE(render.Imaging(&image.val));
    ASSERT_TRUE(render.Imaging(phase.volume, &image.val));
    // The pixel reads the phase volume's constant 250, not the cleared volume's 100.
    EXPECT_EQ(image.pixels[5 * 10 + 5], 250);
    float corners[8][3];
    EXPECT_FALSE(render.GetBoundingVertexes(corners));
}

TEST(RenderMPR, SizeOfAnAxialPlaneIsTheBoxExtent)
{
    TestVolume volume(20, 16, 12);
    volume.SetSpacing(0.5f, 0.75f, 2);
    volume.volume.origin[0] = 10;
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));
    float min[3], max[3];
    ASSERT_TRUE(render.GetBoundingBox(min, max));
    // Inner corners lie 1.1 voxels inside: x from 10 + 0.55 to 10 + 17.9 * 0.5.
    EXPECT_NEAR(min[0], 10.55, 1e-5);
    EXPECT_NEAR(max[0], 18.95, 1e-5);
    // For z, 12 slices of 2 mm end at (11 - 1.1) * 2 = 19.8.
    EXPECT_NEAR(max[2], 9.9 * 2, 1e-5);
    const double dirs[6] = {1, 0, 0, 0, 1, 0};
    const double centre[3] = {(min[0] + max[0]) / 2.0, (min[1] + max[1]) / 2.0, 7.25};
    double origin[3], width, height;
    // For axial directions the size is the box extent in x and y, with the origin at the box's min
    // corner and z taken from the centre.
    ASSERT_TRUE(render.GetMPRSize(dirs, centre, origin, width, height));
    EXPECT_NEAR(width, max[0] - min[0], 1e-5);
    EXPECT_NEAR(height, max[1] - min[1], 1e-5);
    EXPECT_NEAR(origin[0], min[0], 1e-5);
    EXPECT_NEAR(origin[1], min[1], 1e-5);
    EXPECT_DOUBLE_EQ(origin[2], 7.25);
}

TEST(RenderMPR, MaskTakesTheNearestVoxelsMark)
{
    TestVolume volume(14, 12, 10);
    TestRandom random{5};
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 14; ++x)
                volume.MarkAt(x, y, z) = static_cast<uint8_t>(random.Next(0, 255.99));
    volume.SetSpacing(0.9f, 1.1f, 1.3f);
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));

    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, position[3] = {0, 0, 5};
    std::vector<uint8_t> bytes(30 * 30, 0xAA);
    // The bytes start at 0xAA, so pixels outside the volume pass only if Marking writes 0 there.
    V3ImageMark mask{bytes.data(), MakeRaster(30, 30, 0.45, row, column, position)};
    EXPECT_FALSE(render.Marking(&mask));  // no mark yet

    TestVolume smaller(14, 12, 9);
    // A mark of 9 slices is refused against the volume's 10, and Marking still has no mark.
    EXPECT_FALSE(render.SetMarkData(smaller.mark));
    EXPECT_FALSE(render.Marking(&mask));
    ASSERT_TRUE(render.SetMarkData(volume.mark));

    const ReferenceSampler reference(volume);
    const Plane plane = ObliquePlane(0.5, 0.9);
    const double offset[3] = {0.2, 0.3, 0.1};
    double centre[3];
    VolumeCentre(reference, offset, centre);
    mask.param = RasterAround(plane, centre, 30, 0.45);
    ASSERT_TRUE(render.Marking(&mask));
    int inside = 0;
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c) {
            double p[3], voxel[3];
            PixelPosition(mask.param, r, c, p);
            const ReferenceSampler::Sample s = reference.At(p);
            const uint8_t got = bytes[r * 30 + c];
            reference.PatientToVoxelRef(p, voxel);
            // For non-negative voxel coordinates, adding 0.5 and truncating rounds to the nearest
            // voxel.
            const int nearest[3] = {int(voxel[0] + 0.5), int(voxel[1] + 0.5), int(voxel[2] + 0.5)};
            // Positions within 1e-3 of halfway between voxels are skipped, because float and
            // double may pick different neighbours there.
            const bool tie = std::fabs(voxel[0] + 0.5 - std::round(voxel[0] + 0.5)) < 1e-3 ||
                             std::fabs(voxel[1] + 0.5 - std::round(voxel[1] + 0.5)) < 1e-3 ||
                             std::fabs(voxel[2] + 0.5 - std::round(voxel[2] + 0.5)) < 1e-3;
            // Reference samples of any kind other than Outside and Inside are not checked.
            if (s.kind == ReferenceSampler::Outside)
                EXPECT_EQ(got, 0) << r << "," << c;
            else if (s.kind == ReferenceSampler::Inside && !tie) {
                ++inside;
                EXPECT_EQ(got, volume.MarkAt(nearest[0], nearest[1], nearest[2])) << r << "," << c;
            }
        }
    EXPECT_GT(inside, 200);
}

TEST(RenderMPR, SlabsAreNotMadeHere)
{
    TestVolume volume(8, 8, 8);
    RenderMPR render;
    ASSERT_TRUE(render.InitData(volume.volume));
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, position[3] = {0, 0, 4};
    Image image(MakeRaster(8, 8, 1, row, column, position), 3);
    // MIP, MinIP and AIP slabs of thickness 2 are all refused, and pixel 0 keeps its fill value 3.
    EXPECT_FALSE(render.ImagingMIP(2, &image.val));
    EXPECT_FALSE(render.ImagingMinIP(2, &image.val));
    EXPECT_FALSE(render.ImagingAIP(2, &image.val));
    EXPECT_EQ(image.pixels[0], 3);
}
