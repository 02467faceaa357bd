/*
 * Tests how the MPR builder renders slabs, using a small volume whose voxels follow a linear
 * pattern plus one brighter and one darker slice. Build fills the volume, gives its data to both
 * the slab engine and the builder, then hands the builder the engine and a mutex to share; it must
 * run before any plane is fetched. Each test sets a thickness and a render mode, either for the
 * axial plane or for the path. ExpectPlaneShows then maps every inner pixel back to voxel space
 * and checks whether the slab reached the bright or the dark slice.
 */
#include "BuilderEvents.h"
#include "MPRTestVolume.h"

#include "view3d/mpr/MPRBuilder.h"

#include <DcmImageInputData.h>
#include <Engine3D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace {

// Plane numbers given to the builder: axial is the orthogonal plane under test, and path is the
// plane produced by RenderPath.
const int axial = 1, path = 4;
const int brightSlice = 8, darkSlice = 3;

// 3 per column and 20 per row in every slice; slice 8 is 1000 brighter and slice 3
// 1000 darker. With 2 mm between slices the middle (slice 5.5) lies 5 mm from both.
int SlabValue(int i, int j, int k)
{
    return 3 * i + 20 * j + (k == brightSlice ? 1000 : k == darkSlice ? -1000 : 0);
}

// Same pattern without the dark slice, so a 10 mm average is not cancelled by a -1000 slice on the
// other side of the middle.
int BrightOnlyValue(int i, int j, int k)
{
    return 3 * i + 20 * j + (k == brightSlice ? 1000 : 0);
}

// Base means within 15 of the pattern; Bright and Dark mean more than 500 above or below it;
// SomeBright means 50 to 300 above it, a part share of the bright slice's 1000.
enum class Shows { Base, Bright, Dark, SomeBright };

class MPRSlabs : public ::testing::Test
{
  protected:
    void Build(int (*value)(int, int, int))
    {
        // 18 x 14 x 12 voxels spaced 0.8, 1.0 and 2.0 mm, so the middle of the 12 slices is slice
        // 5.5.
        volume.reset(new TestVolume(18, 14, 12, value, {0.8f, 1.0f, 2.0f}));
        ASSERT_TRUE(slabEngine.InitData(volume->data));
        ASSERT_TRUE(builder.Init(volume->data, nullptr));
        // The builder gets the engine only after the engine holds the volume, and it gets the
        // mutex that guards the engine.
        builder.SetSlabEngine(&slabEngine, &slabLock);
    }

    // Checks every pixel of the plane well inside the volume against the slice
    // pattern (3 per column, 20 per row) raised or lowered by what the slab shows.
    void ExpectPlaneShows(GXImageObjectEx* plane, Shows shows)
    {
        DcmImageInputData* record = plane->GetOriginalImagePixelData();
        ASSERT_EQ(record->kind, DcmImageSigned16);
        const int16_t* pixels = reinterpret_cast<const int16_t*>(record->buffer);
        KyImageParam g{};
        ASSERT_TRUE(plane->GetImageParam(g));
        int judged = 0;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c) {
                double p[3], v[3];
                // Pixel to patient position to fractional voxel indices; pixels closer than 1.5
                // voxels to a column or row edge are skipped, e.g. with 18 columns only v[0] in
                // 1.5 to 15.5 is judged.
                PixelPosition(g, r, c, p);
                volume->ToVoxel(p, v);
                if (v[0] < 1.5 || v[0] > volume->dims[0] - 2.5 || v[1] < 1.5 || v[1] > volume->dims[1] - 2.5)
                    continue;
                ++judged;
                // Nearest-voxel samples may round a column and a row up: 3 / 2 + 20 / 2.
                const double excess = pixels[size_t(r) * g.cols + c] - (3 * v[0] + 20 * v[1]);
                switch (shows) {
                case Shows::Base:
                    ASSERT_LE(std::fabs(excess), 15) << r << ", " << c;
                    break;
                case Shows::Bright:
                    ASSERT_GT(excess, 500) << r << ", " << c;
                    break;
                case Shows::Dark:
                    ASSERT_LT(excess, -500) << r << ", " << c;
                    break;
                case Shows::SomeBright:
                    ASSERT_GT(excess, 50) << r << ", " << c;
                    ASSERT_LT(excess, 300) << r << ", " << c;
                    break;
                }
            }
        // At least 50 pixels must be judged, so a plane that lies mostly outside the volume cannot
        // pass by skipping every pixel.
        EXPECT_GE(judged, 50);
    }

    std::unique_ptr<TestVolume> volume;
    Engine3D slabEngine;
    std::mutex slabLock;
    MPRBuilder builder;
};

TEST_F(MPRSlabs, AxialSlabsOfTheViewersThicknessesReachTheSlicesWithinHalfTheirThickness)
{
    Build(SlabValue);
    // The slices 3 and 8 start to count 3 mm from the middle (one slice before them).
    const struct
    {
        // Half the thickness must exceed 3 mm to reach slice 3 or 8: 5 mm gives 2.5 mm and shows
        // Base; 10 mm gives 5 mm and shows Bright for maximum or Dark for minimum.
        int mode;
        float thickness;
        Shows shows;
    } cases[] = {
        {MPRBuilder::MaximumSlab, 1, Shows::Base},    {MPRBuilder::MaximumSlab, 2, Shows::Base},
        {MPRBuilder::MaximumSlab, 3, Shows::Base},    {MPRBuilder::MaximumSlab, 5, Shows::Base},
        {MPRBuilder::MaximumSlab, 10, Shows::Bright}, {MPRBuilder::MinimumSlab, 10, Shows::Dark},
        {MPRBuilder::MinimumSlab, 5, Shows::Base},    {MPRBuilder::AverageSlab, 5, Shows::Base},
        {MPRBuilder::PlainPlane, 5, Shows::Base},
    };
    GXImageObjectEx* plane = builder.GetPlane(axial);
    KyImageParam plain{};
    ASSERT_TRUE(plane->GetImageParam(plain));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.thickness << " mm");
        builder.SetSlabThickness(axial, c.thickness);
        builder.SetRenderMode(axial, c.mode);
        // The plane records the mode and thickness it was last given.
        EXPECT_EQ(plane->renderMode, c.mode);
        EXPECT_EQ(plane->slabThickness, c.thickness);
        ExpectPlaneShows(plane, c.shows);
        // A slab keeps the geometry of the plane it is centred on.
        KyImageParam g{};
        ASSERT_TRUE(plane->GetImageParam(g));
        EXPECT_EQ(g.rows, plain.rows);
        EXPECT_EQ(g.cols, plain.cols);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(g.position[a], plain.position[a], 1e-9);
    }
}

TEST_F(MPRSlabs, AverageOverTenMillimetresTakesInPartOfABrightSlice)
{
    // A 10 mm average over the middle takes in slice 8 with only part of its weight, so the excess
    // lands between 50 and 300.
    Build(BrightOnlyValue);
    builder.SetSlabThickness(axial, 10);
    builder.SetRenderMode(axial, MPRBuilder::AverageSlab);
    ExpectPlaneShows(builder.GetPlane(axial), Shows::SomeBright);
}

TEST_F(MPRSlabs, ThicknessOfAPlainPlaneIsKeptUntilASlabModeRendersIt)
{
    Build(SlabValue);
    GXImageObjectEx* plane = builder.GetPlane(axial);
    const unsigned long before = plane->GetTimeStampOfUpdated();
    builder.SetSlabThickness(axial, 10.0f);
    EXPECT_EQ(plane->slabThickness, 10.0f);
    // Setting a thickness on a plain plane stores it without rendering, so the update time stamp
    // stays the same and the image stays Base.
    EXPECT_EQ(plane->GetTimeStampOfUpdated(), before);
    ExpectPlaneShows(plane, Shows::Base);
    // Switching to a slab mode renders with the thickness stored earlier.
    builder.SetRenderMode(axial, MPRBuilder::MaximumSlab);
    EXPECT_GT(plane->GetTimeStampOfUpdated(), before);
    ExpectPlaneShows(plane, Shows::Bright);
    // Unknown render modes render nothing: the plane keeps its image.
    builder.SetRenderMode(axial, 7);
    ExpectPlaneShows(plane, Shows::Bright);
}

TEST_F(MPRSlabs, WithoutSlabEngineASlabModeLeavesThePlaneAsItWas)
{
    Build(SlabValue);
    // Without an engine the slab request has nothing to render with.
    builder.SetSlabEngine(nullptr, nullptr);
    builder.SetSlabThickness(axial, 10.0f);
    builder.SetRenderMode(axial, MPRBuilder::MaximumSlab);
    ExpectPlaneShows(builder.GetPlane(axial), Shows::Base);
}

TEST_F(MPRSlabs, PathSlabOfAPlannedSliceThroughTheMiddle)
{
    Build(SlabValue);
    const double middle = volume->Middle(2);
    // One planned slice at mid depth with x and y axes, so its slab reaches both special slices
    // the same way the axial slab does.
    builder.GetPath().push_back(
        V3SliceParam{{volume->At(0, 3), volume->At(1, 3), middle}, {1, 0, 0}, {0, 1, 0}, 8.0});
    builder.SetPathThickness(10.0f);
    builder.SetPathRenderMode(MPRBuilder::MinimumSlab);
    builder.RenderPath();
    GXImageObjectEx* plane = builder.GetPlane(path);
    EXPECT_EQ(plane->renderMode, MPRBuilder::MinimumSlab);
    EXPECT_EQ(plane->slabThickness, 10.0f);
    EXPECT_EQ(plane->GetRows(), 10); // ceil(8 / 0.8)
    ExpectPlaneShows(plane, Shows::Dark);

    // Changing the mode of the path plane also changes the builder's path render mode.
    builder.SetRenderMode(path, MPRBuilder::MaximumSlab);
    EXPECT_EQ(builder.GetPathRenderMode(), MPRBuilder::MaximumSlab);
    ExpectPlaneShows(plane, Shows::Bright);
}

} // namespace
