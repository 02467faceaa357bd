/*
 * Exercises a plane-resampling engine on test volumes. Before any volume is loaded it only reports
 * geometry. InitData centres three orthogonal planes in the volume's inner box, and Rotate turns
 * the other two planes about one plane's normal. Imaging renders a plane, a paged stack slice or a
 * planned slice, and each must agree with a reference sampler. Each test loads a volume with
 * InitData before asking for images, and marking needs SetMarkData first. EngineImage owns the
 * buffer the engine hands back, and ParamNumbers lets a whole parameter record be compared number
 * by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "EngineMPR.h"
#include "MprReference.h"

namespace {

// The three plane kinds every imaging call accepts; the tests loop over them to check each plane
// the same way.
const V3MPRType PlaneTypes[] = {V3MPRAxial, V3MPRSagittal, V3MPRCoronal};
// Two enum values outside those three, which every query and imaging call must refuse.
const V3MPRType OtherTypes[] = {static_cast<V3MPRType>(0), static_cast<V3MPRType>(4)};

// Dot product of two 3-vectors, used to test perpendicularity and length and to take the
// along-normal part of a point.
double Dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Copies the raw bytes of a parameter record into 30 doubles so records can be compared with a
// tolerance; the checks below treat the first three numbers as the centre and the other 27 as nine
// 3-vectors.
struct ParamNumbers
{
    double n[30];
    explicit ParamNumbers(const V3MPRParam& p) { std::memcpy(n, &p, sizeof n); }
};

// An image record that frees what the engine allocated.
struct EngineImage
{
    V3ImageData image{};
    // The destructor runs even when an ASSERT leaves a test early, so each engine-made image in a
    // loop iteration is released.
    ~EngineImage() { FreeImage(image); }
};

// A tolerance of 0 demands exact equality in every component; what labels the failure.
void ExpectVector(const double* got, double x, double y, double z, double tolerance, const char* what)
{
    EXPECT_NEAR(got[0], x, tolerance) << what;
    EXPECT_NEAR(got[1], y, tolerance) << what;
    EXPECT_NEAR(got[2], z, tolerance) << what;
}

// The middle of the volume's inner box (inset 1.1 voxels) for an axis-aligned volume.
void InnerBoxMiddle(const TestVolume& v, double middle[3])
{
    const int dims[3] = {v.volume.dimX, v.volume.dimY, v.volume.dimZ};
    // For 20 voxels of 0.5 mm from origin -12 the inner corners lie at indices 1.1 and 17.9, their
    // middle at 9.5, giving -12 + 0.5 * 9.5 = -7.25.
    for (int a = 0; a < 3; ++a)
        middle[a] = v.volume.origin[a] + v.volume.spacing[a] * (1.1 + (dims[a] - 2.1)) / 2;
}

// Accepts an image only if more than a quarter of its pixels lie inside the volume, at least 95
// percent of those equal the reference, none differs by more than 1 and no wrong pixel is found
// outside; 1024 pixels with 400 inside need 380 exact.
void ExpectMatchesReference(const TestVolume& volume, const V3ImageData& image, const char* name)
{
    // A failing ASSERT returns from this helper only, so the calling test goes on with its next
    // checks.
    ASSERT_NE(image.pixels, nullptr) << name;
    ASSERT_EQ(image.count, image.rows * image.cols) << name;
    const ReferenceSampler reference(volume);
    const PlaneComparison c = ComparePlane(reference, image.param, image.pixels);
    EXPECT_GT(c.inside, image.count / 4) << name;
    EXPECT_GE(c.exact, c.inside * 95 / 100) << name;  // float and double differ near halves
    EXPECT_LE(c.worstDifference, 1) << name;
    EXPECT_EQ(c.wrongOutside, 0) << name;
}

// Seeded random values from -400 to 600, distinct spacings and an origin off zero on every axis,
// so a result that ignores the origin or mixes up axes disagrees with the reference.
struct RandomVolume : TestVolume
{
    RandomVolume(int x, int y, int z, float sx, float sy, float sz) : TestVolume(x, y, z)
    {
        FillRandom(21, -400, 600);
        SetSpacing(sx, sy, sz);
        volume.origin[0] = -12;
        volume.origin[1] = 30.5f;
        volume.origin[2] = -200;
    }
};

}  // namespace

// Before InitData the origin and direction queries still succeed with zero vectors, while every
// image or image-geometry request fails and leaves the image empty.
TEST(EngineMPR, BeforeAVolumeOnlyTheGeometryAnswers)
{
    EngineMPR engine;
    // Prefilled with non-zero values so the check shows the query overwrites them.
    double centre[3] = {5, 5, 5};
    ASSERT_TRUE(engine.GetOrigin(centre));
    ExpectVector(centre, 0, 0, 0, 0, "centre");
    for (V3MPRType type : PlaneTypes) {
        double normal[3] = {1, 1, 1};
        ASSERT_TRUE(engine.GetDirect(type, normal));
        ExpectVector(normal, 0, 0, 0, 0, "normal");
        KyImageParam param;
        EXPECT_FALSE(engine.GetImageParam(type, param));
        EXPECT_EQ(engine.GetImageCount(type, 1, &param), 0);
        EngineImage out;
        EXPECT_FALSE(engine.Imaging(type, &out.image));
        EXPECT_EQ(out.image.pixels, nullptr);
    }
    EngineImage out;
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, position[3] = {0, 0, 0};
    // The raster and planned-slice forms fail without a volume as well.
    EXPECT_FALSE(engine.Imaging(MakeRaster(4, 4, 1, row, column, position), &out.image));
    EXPECT_FALSE(engine.Imaging(V3SliceParam{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10}, &out.image));
    EXPECT_EQ(out.image.pixels, nullptr);
}

TEST(EngineMPR, InitDataCentresThePlanesInTheDefaultFrames)
{
    // Different spacings on each axis make a centre that mixes up axes miss the middle from
    // InnerBoxMiddle.
    RandomVolume volume(20, 16, 12, 0.5f, 0.75f, 2);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    V3MPRParam params;
    ASSERT_TRUE(engine.GetParams(params));
    double middle[3];
    InnerBoxMiddle(volume, middle);
    ExpectVector(params.center, middle[0], middle[1], middle[2], 1e-5, "centre");
    ExpectVector(params.axialRow, 1, 0, 0, 0, "axial row");
    ExpectVector(params.axialCol, 0, 1, 0, 0, "axial column");
    ExpectVector(params.axialNormal, 0, 0, 1, 0, "axial normal");
    // In the default frames the coronal and sagittal columns both point along -z, the coronal
    // normal along +y and the sagittal normal along -x.
    ExpectVector(params.coronalRow, 1, 0, 0, 0, "coronal row");
    ExpectVector(params.coronalCol, 0, 0, -1, 0, "coronal column");
    ExpectVector(params.coronalNormal, 0, 1, 0, 0, "coronal normal");
    ExpectVector(params.sagittalRow, 0, 1, 0, 0, "sagittal row");
    ExpectVector(params.sagittalCol, 0, 0, -1, 0, "sagittal column");
    ExpectVector(params.sagittalNormal, -1, 0, 0, 0, "sagittal normal");
    double normal[3];
    ASSERT_TRUE(engine.GetDirect(V3MPRSagittal, normal));
    ExpectVector(normal, -1, 0, 0, 0, "sagittal normal by type");
}

TEST(EngineMPR, RefusesVolumesItCannotRender)
{
    // Each spoiled volume is loaded after a good one: the refused load must drop the good volume
    // too, since the plane query and imaging fail afterwards.
    for (const SpoiledVolume& c : SpoiledVolumes) {
        TestVolume good(8, 8, 8), bad(8, 8, 8);
        c.spoil(bad);
        EngineMPR engine;
        ASSERT_TRUE(engine.InitData(good.volume));
        EXPECT_FALSE(engine.InitData(bad.volume)) << c.name;
        KyImageParam param;
        EXPECT_FALSE(engine.GetImageParam(V3MPRAxial, param)) << c.name;
        EngineImage out;
        EXPECT_FALSE(engine.Imaging(V3MPRAxial, &out.image)) << c.name;
    }
}

TEST(EngineMPR, RotateTurnsTheOtherTwoPlanesRightHanded)
{
    TestVolume volume(8, 8, 8);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    const float angle = 0.6f;
    const double c = std::cos(double(angle)), s = std::sin(double(angle));

    // Turning about the axial normal leaves the axial frame alone and turns the coronal and
    // sagittal vectors within the x-y plane; the coronal row (1, 0, 0) becomes (c, s, 0) and the
    // sagittal normal (-1, 0, 0) becomes (-c, -s, 0).
    ASSERT_TRUE(engine.Rotate(V3MPRAxial, angle));
    V3MPRParam p;
    engine.GetParams(p);
    ExpectVector(p.axialRow, 1, 0, 0, 0, "axial row unchanged");
    ExpectVector(p.axialNormal, 0, 0, 1, 0, "axial normal unchanged");
    // About +z: (x, y) turns to (x c - y s, x s + y c).
    ExpectVector(p.coronalRow, c, s, 0, 1e-12, "coronal row");
    ExpectVector(p.coronalNormal, -s, c, 0, 1e-12, "coronal normal");
    ExpectVector(p.sagittalRow, -s, c, 0, 1e-12, "sagittal row");
    ExpectVector(p.sagittalNormal, -c, -s, 0, 1e-12, "sagittal normal");
    ExpectVector(p.sagittalCol, 0, 0, -1, 1e-12, "sagittal column along the axis");

    // Undoing the turn and calling Reset gives the default frames against which the sagittal turn
    // is measured.
    ASSERT_TRUE(engine.Rotate(V3MPRAxial, -angle));
    ASSERT_TRUE(engine.Reset());
    V3MPRParam defaults;
    engine.GetParams(defaults);
    ASSERT_TRUE(engine.Rotate(V3MPRSagittal, angle));
    engine.GetParams(p);
    // About the sagittal normal -x: (y, z) turns to (y c + z s, -y s + z c).
    ExpectVector(p.axialNormal, 0, s, c, 1e-12, "axial normal");
    ExpectVector(p.coronalCol, 0, -s, -c, 1e-12, "coronal column");
    ExpectVector(p.sagittalRow, 0, 1, 0, 0, "sagittal row unchanged");
    ASSERT_TRUE(engine.Rotate(V3MPRSagittal, -angle));
    engine.GetParams(p);
    // A turn followed by its inverse must bring all 30 numbers, centre included, back to within
    // 1e-7.
    const ParamNumbers got(p), expected(defaults);
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR(got.n[i], expected.n[i], 1e-7) << i;

    // Many turns keep every vector at length 1.
    for (int i = 0; i < 100; ++i)
        engine.Rotate(PlaneTypes[i % 3], 0.37f * (i + 1));
    engine.GetParams(p);
    const ParamNumbers turned(p);
    // Skips the centre and checks that each of the nine frame vectors still has length 1 after 100
    // turns of up to 37 radians, so rounding does not build up.
    for (int v = 1; v < 10; ++v)
        EXPECT_NEAR(std::sqrt(Dot3(turned.n + 3 * v, turned.n + 3 * v)), 1, 1e-12) << v;
}

TEST(EngineMPR, OtherPlaneTypesAndBadAnglesAreRefused)
{
    TestVolume volume(8, 8, 8);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    // Each call with a foreign plane type fails; the count returns 0 even when no output record is
    // given.
    for (V3MPRType type : OtherTypes) {
        double normal[3];
        KyImageParam param;
        EngineImage out;
        EXPECT_FALSE(engine.GetDirect(type, normal));
        EXPECT_FALSE(engine.Rotate(type, 0.5f));
        EXPECT_FALSE(engine.GetImageParam(type, param));
        EXPECT_EQ(engine.GetImageCount(type, 1, nullptr), 0);
        EXPECT_FALSE(engine.Imaging(type, &out.image));
        EXPECT_EQ(out.image.pixels, nullptr);
    }
    V3MPRParam before, after;
    engine.GetParams(before);
    // NaN and infinite angles are refused and leave the parameters unchanged byte for byte.
    EXPECT_FALSE(engine.Rotate(V3MPRAxial, std::nanf("")));
    EXPECT_FALSE(engine.Rotate(V3MPRAxial, INFINITY));
    engine.GetParams(after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(EngineMPR, PlanesThroughTheCentreMatchTheReference)
{
    RandomVolume volume(26, 22, 15, 0.8f, 0.6f, 1.4f);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    double centre[3];
    engine.GetOrigin(centre);
    // Fractional offsets on every axis keep the planes off the voxel centres.
    const double moved[3] = {centre[0] + 0.77, centre[1] - 1.13, centre[2] + 0.31};
    engine.SetOrigin(moved);

    for (V3MPRType type : PlaneTypes) {
        EngineImage out;
        ASSERT_TRUE(engine.Imaging(type, &out.image)) << type;
        KyImageParam param;
        ASSERT_TRUE(engine.GetImageParam(type, param));
        // Imaging stores exactly the geometry GetImageParam reports.
        EXPECT_EQ(std::memcmp(&param, &out.image.param, sizeof param), 0) << type;
        EXPECT_EQ(out.image.rows, param.rows);
        // The pixel spacing is 0.6, the smallest of the volume spacings 0.8, 0.6 and 1.4.
        EXPECT_EQ(param.spacing[0], 0.6f);
        EXPECT_EQ(param.spacing[1], 0.6f);
        ExpectMatchesReference(volume, out.image, "plane");
        // The plane passes through the centre.
        double normal[3];
        engine.GetDirect(type, normal);
        // The offset from the centre to the plane's corner is perpendicular to the normal only if
        // the plane contains the centre.
        const double offset[3] = {moved[0] - param.position[0], moved[1] - param.position[1],
                                  moved[2] - param.position[2]};
        EXPECT_NEAR(Dot3(offset, normal), 0, 1e-9) << type;
    }
    // Axial: the rectangle is the box's x and y extent in pixels of 0.6 mm.
    KyImageParam axial;
    engine.GetImageParam(V3MPRAxial, axial);
    // The inner box spans dims minus 3.2 voxels: (26 - 3.2) * 0.8 / 0.6 = 30.4 gives 31 columns
    // and (22 - 3.2) * 0.6 / 0.6 = 18.8 gives 19 rows; the 1e-9 keeps a whole number from rounding
    // up.
    EXPECT_EQ(axial.cols, int(std::ceil((26 - 3.2) * 0.8f / 0.6 - 1e-9)));
    EXPECT_EQ(axial.rows, int(std::ceil((22 - 3.2) * 0.6f / 0.6 - 1e-9)));

    // After these turns the axial and sagittal planes lie oblique to the volume axes.
    ASSERT_TRUE(engine.Rotate(V3MPRCoronal, 0.45f));
    ASSERT_TRUE(engine.Rotate(V3MPRAxial, -0.8f));
    for (V3MPRType type : {V3MPRAxial, V3MPRSagittal}) {
        EngineImage out;
        ASSERT_TRUE(engine.Imaging(type, &out.image));
        ExpectMatchesReference(volume, out.image, "turned plane");
    }
}

TEST(EngineMPR, ImageCountPutsOneSliceThroughTheCentre)
{
    // Inner corners 80.8 slices apart along z: -100.25 to +100.25 mm from the centre.
    TestVolume volume(8, 8, 84);
    // This spacing makes the 80.8 inner slices exactly 200.5 mm long.
    volume.SetSpacing(1, 1, static_cast<float>(200.5 / 80.8));
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    double centre[3];
    engine.GetOrigin(centre);

    // A spacing of 0.005 yields no slices at all.
    EXPECT_EQ(engine.GetImageCount(V3MPRAxial, 0.005f, nullptr), 0);
    EXPECT_EQ(engine.GetImageCount(V3MPRAxial, 1, nullptr), 200);

    KyImageParam first;
    // The expected counts equal 200.5 mm divided by the spacing and rounded down: 200 for 1 mm and
    // 66 for 3 mm.
    ASSERT_EQ(engine.GetImageCount(V3MPRAxial, 1, &first), 200);
    EXPECT_NEAR(first.position[2], centre[2] - 100, 1e-4);
    // With 3 mm the first slice sits 33 spacings, 99 mm, below the centre, so slice 33 lands on
    // it.
    ASSERT_EQ(engine.GetImageCount(V3MPRAxial, 3, &first), 66);
    EXPECT_NEAR(first.position[2], centre[2] - 99, 1e-4);
    EXPECT_NEAR(first.position[2] + 33 * 3, centre[2], 1e-4);  // slice 33 passes through the centre
    KyImageParam plane;
    ASSERT_TRUE(engine.GetImageParam(V3MPRAxial, plane));
    // Stack slices share the size and in-plane position of the plane through the centre.
    EXPECT_EQ(first.rows, plane.rows);
    EXPECT_EQ(first.cols, plane.cols);
    EXPECT_DOUBLE_EQ(first.position[0], plane.position[0]);

    // A centre beyond the volume: the stack starts at the nearest corner.
    const double beyond[3] = {centre[0], centre[1], centre[2] + 150};
    engine.SetOrigin(beyond);
    ASSERT_EQ(engine.GetImageCount(V3MPRAxial, 3, &first), 66);
    // The first slice then sits on the lower inner corner, 100.25 mm below the old centre, not a
    // whole number of spacings from the new one.
    EXPECT_NEAR(first.position[2], centre[2] - 100.25, 1e-4);
}

TEST(EngineMPR, StackSlicesAreThePlanesPagedAlongTheNormal)
{
    RandomVolume volume(20, 18, 16, 0.9f, 0.9f, 1.2f);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    // The axial turn makes the coronal and sagittal normals oblique, so paging runs along slanted
    // directions.
    ASSERT_TRUE(engine.Rotate(V3MPRAxial, 0.3f));
    double centre[3];
    engine.GetOrigin(centre);
    for (V3MPRType type : PlaneTypes) {
        // The inner loop moves the centre for each slice it renders, so it is reset for every
        // plane type.
        engine.SetOrigin(centre);
        const float spacing = 1.7f;
        KyImageParam first;
        const int count = engine.GetImageCount(type, spacing, &first);
        ASSERT_GT(count, 5) << type;
        double normal[3];
        engine.GetDirect(type, normal);
        // Every second slice is rendered twice and the two images must agree within 1: once from
        // the stack geometry moved i * 1.7 mm along the normal, and once as the plane through a
        // centre paged onto that slice.
        for (int i = 0; i < count; i += 2) {
            KyImageParam slice = first;
            for (int a = 0; a < 3; ++a)
                slice.position[a] += i * double(spacing) * normal[a];
            EngineImage stacked;
            ASSERT_TRUE(engine.Imaging(slice, &stacked.image));

            // Page the centre onto the same slice.
            double paged[3];
            // Since slice minus first is i * spacing * n, paged equals centre plus (slice·n -
            // centre·n) n: it keeps the centre's place within the plane and takes the slice's
            // depth.
            for (int a = 0; a < 3; ++a)
                paged[a] = slice.position[a] + (centre[a] - first.position[a]) -
                           Dot3(centre, normal) * normal[a] + Dot3(first.position, normal) * normal[a];
            engine.SetOrigin(paged);
            EngineImage plane;
            ASSERT_TRUE(engine.Imaging(type, &plane.image));
            ASSERT_EQ(plane.image.rows, stacked.image.rows);
            ASSERT_EQ(plane.image.cols, stacked.image.cols);
            int different = 0;
            for (int p = 0; p < plane.image.count; ++p)
                different += std::abs(plane.image.pixels[p] - stacked.image.pixels[p]) > 1;
            EXPECT_EQ(different, 0) << type << " slice " << i;
            // The slice halfway along the stack is also checked against the reference.
            if (i == count / 2)
                ExpectMatchesReference(volume, stacked.image, "stack slice");
        }
    }
}

TEST(EngineMPR, PlannedSliceIsSquareInTheSmallestSpacing)
{
    RandomVolume volume(160, 160, 30, 0.7f, 0.7f, 2.5f);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    // The row direction (0.6, 0.8, 0) has length 1; 100 mm over the smallest spacing 0.7 is 142.9,
    // rounded up to 143 pixels each way, with the top-left corner at the slice origin.
    const V3SliceParam slice{{5, 40, -132}, {0.6, 0.8, 0}, {0, 0, -1}, 100};
    EngineImage out;
    ASSERT_TRUE(engine.Imaging(slice, &out.image));
    EXPECT_EQ(out.image.rows, 143);
    EXPECT_EQ(out.image.cols, 143);
    EXPECT_DOUBLE_EQ(out.image.param.spacing[0], 0.7f);
    EXPECT_DOUBLE_EQ(out.image.param.spacing[1], 0.7f);
    ExpectVector(out.image.param.position, 5, 40, -132, 0, "top-left corner");
    ExpectMatchesReference(volume, out.image, "planned slice");
}

TEST(EngineMPR, RasterFormRefusesWhatItCannotSample)
{
    TestVolume volume(10, 10, 10);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0}, position[3] = {0, 0, 5};

    EngineImage empty;
    // Zero rows give no image: pixels stay null and count stays 0.
    EXPECT_FALSE(engine.Imaging(MakeRaster(0, 10, 1, row, column, position), &empty.image));
    EXPECT_EQ(empty.image.pixels, nullptr);
    EXPECT_EQ(empty.image.count, 0);

    // A raster without spacing or position is refused before the image is touched.
    KyImageParam noSpacing = MakeRaster(10, 10, 1, row, column, position);
    noSpacing.spacing[1] = 0;
    KyImageParam nowhere = MakeRaster(10, 10, 1, row, column, position);
    nowhere.position[0] = std::numeric_limits<double>::infinity();
    for (const KyImageParam& param : {noSpacing, nowhere}) {
        EngineImage out;
        // Setting rows to 77 shows that a refused call leaves the record untouched.
        out.image.rows = 77;
        EXPECT_FALSE(engine.Imaging(param, &out.image));
        EXPECT_EQ(out.image.rows, 77);
        EXPECT_EQ(out.image.pixels, nullptr);
    }
    // A null output record and a NaN slice size are refused too.
    EXPECT_FALSE(engine.Imaging(MakeRaster(10, 10, 1, row, column, position), nullptr));
    EXPECT_FALSE(engine.Imaging(V3MPRAxial, nullptr));
    EXPECT_FALSE(engine.Imaging(V3SliceParam{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, std::nan("")}, &empty.image));
}

TEST(EngineMPR, OwnedBuffersAreReplacedAndBorrowedOnesKept)
{
    TestVolume volume(10, 10, 10, 40);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    // The borrowed values of 9 must survive: the engine puts its own buffer in the record and
    // marks it owned.
    std::vector<int16_t> borrowed(4, 9);
    EngineImage out;
    out.image.pixels = borrowed.data();
    out.image.count = 4;
    out.image.owned = false;
    ASSERT_TRUE(engine.Imaging(V3MPRCoronal, &out.image));  // must not free the borrowed buffer
    EXPECT_TRUE(out.image.owned);
    EXPECT_EQ(borrowed[0], 9);
    ASSERT_TRUE(engine.Imaging(V3MPRAxial, &out.image));  // frees the first (else a leak is reported)
    EXPECT_EQ(out.image.count, out.image.rows * out.image.cols);
}

TEST(EngineMPR, PhaseVolumesUseTheEnginesGeometry)
{
    RandomVolume volume(18, 16, 14, 0.8f, 0.8f, 1.0f);
    RandomVolume phase(18, 16, 14, 0.8f, 0.8f, 1.0f);
    phase.FillRandom(555, -900, 900);
    phase.SetSpacing(5, 5, 5);  // only the voxels count
    TestVolume other(18, 16, 13);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));

    EngineImage out;
    // A phase one slice short of the loaded volume is refused, although the image has already been
    // allocated.
    EXPECT_FALSE(engine.Imaging(V3MPRSagittal, other.volume, &out.image));
    EXPECT_NE(out.image.pixels, nullptr);  // set up, then refused by the resampler
    ASSERT_TRUE(engine.Imaging(V3MPRSagittal, phase.volume, &out.image));
    // The reference must use the loaded volume's spacing, since the phase's voxels were sampled in
    // the engine's geometry.
    phase.SetSpacing(0.8f, 0.8f, 1.0f);
    ExpectMatchesReference(phase, out.image, "phase");
}

TEST(EngineMPR, SlabsSetUpTheImageAndFail)
{
    TestVolume volume(12, 12, 12, 100);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    const V3SliceParam slice{{0, 0, 6}, {1, 0, 0}, {0, 1, 0}, 5};
    // The three planned-slice slab forms and the three plane slab forms all fail here, yet each
    // leaves an allocated image of zeros.
    for (int kind = 0; kind < 6; ++kind) {
        EngineImage out;
        bool result = true;
        switch (kind) {
        case 0: result = engine.ImagingMIP(slice, 3, &out.image); break;
        case 1: result = engine.ImagingMinIP(slice, 3, &out.image); break;
        case 2: result = engine.ImagingAIP(slice, 3, &out.image); break;
        case 3: result = engine.ImagingMIP(V3MPRAxial, 3, &out.image); break;
        case 4: result = engine.ImagingMinIP(V3MPRSagittal, 3, &out.image); break;
        case 5: result = engine.ImagingAIP(V3MPRCoronal, 3, &out.image); break;
        }
        EXPECT_FALSE(result) << kind;
        ASSERT_NE(out.image.pixels, nullptr) << kind;
        EXPECT_GT(out.image.count, 0) << kind;
        for (int p = 0; p < out.image.count; ++p)
            ASSERT_EQ(out.image.pixels[p], 0) << kind;
    }
}

TEST(EngineMPR, MarkingFillsThePlaneFromTheMark)
{
    TestVolume volume(12, 12, 12, 0, 0x45);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    V3MarkData mask{};
    EXPECT_FALSE(engine.Marking(V3MPRAxial, &mask));  // no mark yet: set up, then refused
    EXPECT_FALSE(engine.Marking(V3MPRAxial, nullptr));
    ASSERT_TRUE(engine.SetMarkData(volume.mark));
    // After SetMarkData every coronal mask byte is either 0 or the volume's mark value, and more
    // than half carry the mark value.
    ASSERT_TRUE(engine.Marking(V3MPRCoronal, &mask));
    int marked = 0;
    for (int p = 0; p < mask.count; ++p) {
        ASSERT_TRUE(mask.mask[p] == 0 || mask.mask[p] == 0x45);
        marked += mask.mask[p] == 0x45;
    }
    EXPECT_GT(marked, mask.count / 2);
    // No guard object owns the mask buffer, so it is released here with FreeImageBuffer.
    FreeImageBuffer(mask, mask.mask);
}

TEST(EngineMPR, ClearKeepsTheGeometryAndResetRecentres)
{
    RandomVolume volume(16, 16, 16, 1, 1, 1);
    EngineMPR engine;
    ASSERT_TRUE(engine.InitData(volume.volume));
    const double elsewhere[3] = {1, 2, 3};
    engine.SetOrigin(elsewhere);
    engine.Rotate(V3MPRAxial, 1);
    V3MPRParam before, after;
    engine.GetParams(before);
    // Clear keeps the parameters byte for byte but drops the volume, so imaging fails and the
    // stack count is 0.
    engine.Clear();
    engine.GetParams(after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EngineImage out;
    EXPECT_FALSE(engine.Imaging(V3MPRAxial, &out.image));
    EXPECT_EQ(engine.GetImageCount(V3MPRAxial, 1, nullptr), 0);

    ASSERT_TRUE(engine.Reset());  // no volume: frames only
    engine.GetParams(after);
    // Without a volume Reset restores the default frames, the coronal row (1, 0, 0) among them,
    // but keeps the moved centre.
    ExpectVector(after.center, 1, 2, 3, 0, "centre kept");
    ExpectVector(after.coronalRow, 1, 0, 0, 0, "coronal row");

    ASSERT_TRUE(engine.InitData(volume.volume));
    engine.SetOrigin(elsewhere);
    // With a volume loaded, Reset also moves the centre back to the middle of the inner box.
    ASSERT_TRUE(engine.Reset());
    double centre[3], middle[3];
    engine.GetOrigin(centre);
    InnerBoxMiddle(volume, middle);
    ExpectVector(centre, middle[0], middle[1], middle[2], 1e-5, "centre");
}

TEST(EngineMPR, ParamsAreStoredUnchanged)
{
    EngineMPR engine;
    double numbers[30];
    for (int i = 0; i < 30; ++i)
        numbers[i] = 0.5 * i - 3;  // not normalised
    V3MPRParam params;
    std::memcpy(&params, numbers, sizeof params);
    ASSERT_TRUE(engine.SetParams(params));
    V3MPRParam read;
    ASSERT_TRUE(engine.GetParams(read));
    // SetParams stores the record as given, and GetDirect returns the stored sagittal normal
    // without normalising it.
    EXPECT_EQ(std::memcmp(&params, &read, sizeof params), 0);
    double normal[3];
    ASSERT_TRUE(engine.GetDirect(V3MPRSagittal, normal));
    ExpectVector(normal, params.sagittalNormal[0], params.sagittalNormal[1], params.sagittalNormal[2], 0,
                 "normal");
}
