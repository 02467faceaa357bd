/*
 * Tests MPRBuilder over a synthetic 18 x 14 x 12 volume whose voxels follow LinearValue. It covers
 * building the four planes, their geometry, paging through the planes and the planned path, window
 * sharing, reset, and refused or tiny volumes. The fixture fills a source header, registers
 * BuilderEvents for the builder's callbacks and calls Init in SetUp, so each fixture test starts
 * with built planes and one "built" event recorded. Resampled pixels are checked against the
 * linear function through CompareWithLinearVolume, using the geometry stored for each plane.
 */
#include "BuilderEvents.h"
#include "MPRTestVolume.h"

#include "view3d/mpr/MPRBuilder.h"

#include "GXDcmObject.h"

#include <DcmImageInputData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

void BuilderEvents::OnBuilt()
{
    events.push_back("built");
    // Records whether all four planes exist and the axial plane has rows when the callback fires,
    // so a test can tell that "built" comes only after the planes are ready.
    planesAtBuilt = builder && builder->GetPlane(1) && builder->GetPlane(2) && builder->GetPlane(3) &&
                    builder->GetPlane(4) && builder->GetPlane(1)->GetRows() > 0;
}

namespace {

// Plane types as GetPlane, NextSlice and PrevSlice take them; 0 and 5 are outside the range and
// give null or false.
const int axial = 1, sagittal = 2, coronal = 3, path = 4;

class MPRPlanes : public ::testing::Test
{
  protected:
    TestVolume volume{18, 14, 12, LinearValue};
    GXDcmFile source;
    BuilderEvents events; // outlives the builder, which reports its reset
    MPRBuilder builder;

    void SetUp() override
    {
        FillSourceHeader(source);
        // Set before Init so that OnBuilt can query the planes during the build.
        events.builder = &builder;
        builder.RegisterCallback(&events);
        ASSERT_TRUE(builder.Init(volume.data, &source));
    }

    // The plane's pixels as its image object keeps them for its bitmaps.
    static const int16_t* PixelsOf(GXImageObjectEx* plane)
    {
        DcmImageInputData* record = plane->GetOriginalImagePixelData();
        // The record must hold signed 16-bit pixels of the plane's size, at 2 bytes each, with a
        // neutral rescale of slope 1 and intercept 0.
        EXPECT_EQ(record->kind, DcmImageSigned16);
        EXPECT_EQ(record->rows, plane->GetRows());
        EXPECT_EQ(record->columns, plane->GetColumns());
        EXPECT_EQ(record->byteCount, 2u * record->rows * record->columns);
        EXPECT_EQ(record->rescaleIntercept, 0.0);
        EXPECT_EQ(record->rescaleSlope, 1.0);
        return reinterpret_cast<const int16_t*>(record->buffer);
    }

    void ExpectResampledFromVolume(GXImageObjectEx* plane)
    {
        int mismatches = 0;
        const int judged =
            CompareWithLinearVolume(volume, StoredGeometry(plane), PixelsOf(plane), mismatches);
        // At least a third of the pixels must be judged, so a plane lying mostly outside the
        // volume cannot pass on the few pixels left.
        EXPECT_GT(judged, plane->GetRows() * plane->GetColumns() / 3) << "type " << plane->mprType;
        EXPECT_EQ(mismatches, 0) << "type " << plane->mprType;
    }
};

TEST_F(MPRPlanes, InitMakesFourPlanesOfTheirTypesWithDefaultSettings)
{
    // GetPlane is addressed by type, not by slot, so the slot order here differs from the type
    // numbers.
    const int typeInSlotOrder[] = {axial, coronal, sagittal, path};
    for (int type : typeInSlotOrder) {
        GXImageObjectEx* plane = builder.GetPlane(type);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->mprType, type);
        EXPECT_EQ(plane->renderMode, 0);
        EXPECT_EQ(plane->slabThickness, 1.0f);
        EXPECT_EQ(plane->sliceStep, 1.0f);
        EXPECT_EQ(plane->hostWindow, nullptr);
        // The synthetic object carries the source's study and window.
        EXPECT_STREQ(plane->GetDcmObject()->GetStudyInstanceUID(), "1.2.826.0.1.3680043.2.1143.77.1");
        EXPECT_EQ(plane->GetImagePresentationState().windowCentre, 600.0);
        EXPECT_EQ(plane->GetImagePresentationState().windowWidth, 1400.0);
    }
    // The path plane has no pixels until RenderPath is called.
    EXPECT_EQ(builder.GetPlane(path)->GetOriginalImagePixelData()->kind, DcmImageEmpty);
    EXPECT_EQ(builder.GetPlane(0), nullptr);
    EXPECT_EQ(builder.GetPlane(5), nullptr);
    // Exactly one "built" event, and it is the last event recorded.
    ASSERT_EQ(events.Count("built"), 1);
    EXPECT_EQ(events.events.back(), "built");
    EXPECT_TRUE(events.planesAtBuilt);
}

TEST_F(MPRPlanes, OrthogonalPlanesLieThroughTheCentreAndCoverTheVolume)
{
    // Square pixels of the finest voxel spacing (0.8 mm); each rectangle spans the volume
    // inset by 1.1 voxels, with pixel (0, 0) at its corner on the plane through the middle.
    const double s = 0.8;
    const double cx = volume.Middle(0), cy = volume.Middle(1), cz = volume.Middle(2);
    struct Case
    {
        int type;
        double row[3], column[3], position[3];
        double width, height;
    };
    // Worked example for the axial plane: width 14.8 x 0.8 = 11.84 mm / 0.8 gives 15 columns, and
    // height 10.8 / 0.8 = 13.5 gives 14 rows. Columns along (0, 0, -1), starting at High(2), run
    // from head to feet.
    const Case cases[] = {
        {axial, {1, 0, 0}, {0, 1, 0}, {volume.Low(0), volume.Low(1), cz}, 14.8 * 0.8, 10.8 * 1.0},
        {coronal, {1, 0, 0}, {0, 0, -1}, {volume.Low(0), cy, volume.High(2)}, 14.8 * 0.8, 8.8 * 2.5},
        {sagittal, {0, 1, 0}, {0, 0, -1}, {cx, volume.Low(1), volume.High(2)}, 10.8 * 1.0, 8.8 * 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GXImageObjectEx* plane = builder.GetPlane(c.type);
        const KyImageParam g = StoredGeometry(plane);
        // The 1e-9 keeps an exact multiple of the spacing from rounding up one pixel through
        // floating-point error.
        EXPECT_EQ(g.cols, int(std::ceil(c.width / s - 1e-9)));
        EXPECT_EQ(g.rows, int(std::ceil(c.height / s - 1e-9)));
        EXPECT_NEAR(g.spacing[0], s, 1e-6);
        EXPECT_NEAR(g.spacing[1], s, 1e-6);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(g.rowDir[a], c.row[a], 1e-9);
            EXPECT_NEAR(g.colDir[a], c.column[a], 1e-9);
            EXPECT_NEAR(g.position[a], c.position[a], 1e-4);
        }
        // The three orthogonal planes share one centre, the middle of the volume.
        EXPECT_NEAR(plane->centre[0], cx, 1e-5);
        EXPECT_NEAR(plane->centre[1], cy, 1e-5);
        EXPECT_NEAR(plane->centre[2], cz, 1e-5);
        // The image object maps with the same geometry.
        KyImageParam mapped{};
        ASSERT_TRUE(plane->GetImageParam(mapped));
        EXPECT_EQ(mapped.rows, g.rows);
        EXPECT_EQ(mapped.cols, g.cols);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(mapped.position[a], g.position[a], 1e-9);
        ExpectResampledFromVolume(plane);
    }
}

TEST_F(MPRPlanes, PagingMovesTheCentreAlongThePlaneNormalAndRendersAgain)
{
    GXImageObjectEx* axialPlane = builder.GetPlane(axial);
    axialPlane->sliceStep = 2.5f;
    const double z = volume.Middle(2);
    events.events.clear();

    ASSERT_TRUE(builder.NextSlice(axial));
    double centre[3];
    builder.GetEngine().GetOrigin(centre);
    // NextSlice moves the centre against row x column, here (0, 0, 1), and that normal is divided
    // by its length plus 1e-6. So z drops by 2.5 / 1.000001.
    EXPECT_NEAR(centre[2], z - 2.5 / (1 + 1e-6), 1e-5);
    EXPECT_NEAR(axialPlane->GetImagePositionPatient()[2], centre[2], 1e-5);
    EXPECT_EQ(events.Count("origin"), 1);
    // One move of the origin renders all three orthogonal planes again, but not the path plane.
    EXPECT_EQ(events.Count("image"), 3); // axial, coronal and sagittal rendered again
    ExpectResampledFromVolume(axialPlane);

    // PrevSlice undoes the step and brings z back to the middle.
    ASSERT_TRUE(builder.PrevSlice(axial));
    builder.GetEngine().GetOrigin(centre);
    EXPECT_NEAR(centre[2], z, 1e-5);

    // The sagittal normal is row x column = (0, 1, 0) x (0, 0, -1) = (-1, 0, 0):
    // the next sagittal slice lies towards +x.
    builder.GetPlane(sagittal)->sliceStep = 1.6f;
    ASSERT_TRUE(builder.NextSlice(sagittal));
    builder.GetEngine().GetOrigin(centre);
    EXPECT_NEAR(centre[0], volume.Middle(0) + 1.6, 1e-5);
    EXPECT_NEAR(builder.GetPlane(sagittal)->GetImagePositionPatient()[0], volume.Middle(0) + 1.6, 1e-5);
    ExpectResampledFromVolume(builder.GetPlane(sagittal));

    EXPECT_FALSE(builder.NextSlice(0));
    EXPECT_FALSE(builder.PrevSlice(5));
}

TEST_F(MPRPlanes, CentreOffTheVolumeGivesEmptyPlanesAndANaNCentreIsRefused)
{
    // z = 500 lies far outside the volume; with the last argument false, no "origin" event is
    // counted.
    ASSERT_TRUE(builder.SetOrigin(0.0f, 0.0f, 500.0f, false));
    const KyImageParam g = StoredGeometry(builder.GetPlane(axial));
    const int16_t* pixels = PixelsOf(builder.GetPlane(axial));
    for (int i = 0; i < g.rows * g.cols; ++i)
        ASSERT_EQ(pixels[i], -1024) << i;
    EXPECT_TRUE(events.Count("origin") == 0);

    // A NaN coordinate is refused, and the centre keeps the z of 500 set before.
    EXPECT_FALSE(builder.SetOrigin(NAN, 0.0f, 0.0f, true));
    double centre[3];
    builder.GetEngine().GetOrigin(centre);
    EXPECT_EQ(centre[2], 500.0);
}

TEST_F(MPRPlanes, PathPlaneShowsOnePlannedSliceAndPagesRoundTheList)
{
    // Three axial slices of 6 mm, 2 mm apart, their top-left corners at voxel (4, 3).
    const double x0 = volume.At(0, 4), y0 = volume.At(1, 3);
    for (int i = 0; i < 3; ++i)
        builder.GetPath().push_back(V3SliceParam{{x0, y0, volume.At(2, 4 + i)}, {1, 0, 0}, {0, 1, 0}, 6.0});
    builder.SetPathRenderMode(0);
    // An index outside 0..2 falls back to slice 0, as GetPathIndex shows.
    builder.SetPathIndex(7); // out of range: the first slice
    builder.RenderPath();
    GXImageObjectEx* plane = builder.GetPlane(path);
    EXPECT_EQ(builder.GetPathIndex(), 0);
    EXPECT_EQ(plane->GetRows(), 8); // ceil(6 / 0.8)
    EXPECT_EQ(plane->GetColumns(), 8);
    EXPECT_NEAR(plane->GetImagePositionPatient()[2], volume.At(2, 4), 1e-9);
    EXPECT_EQ(plane->GetDcmObject()->GetDcmFile() != nullptr, true);
    int number = 0;
    // The instance number is the path index plus 1.
    ASSERT_TRUE(plane->GetDcmObject()->GetDcmFile()->GetDataset()->GetInt32(0x00200013, number));
    EXPECT_EQ(number, 1);
    // Pixel (r, c) is voxel (4 + c, 3 + 0.8 r) of slice 4.
    const int16_t* pixels = PixelsOf(plane);
    EXPECT_EQ(pixels[0], LinearValue(4, 3, 4));
    // Worked example for pixel (5, 5): 5 x 0.8 mm along x is 5 voxels, giving i = 9, and 4 mm
    // along y is 4 voxels, giving j = 7. That yields floor(27 + 140 + 400 + 0.5) = 567.
    EXPECT_EQ(pixels[5 * 8 + 5],
              int(std::floor(3 * (4 + 5 * 0.8 / 0.8) + 20 * (3 + 5 * 0.8) + 100 * 4 + 0.5)));

    const struct
    {
        bool next;
        int index;
    } steps[] = {{true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}};
    for (const auto& step : steps) {
        ASSERT_TRUE(step.next ? builder.NextSlice(path) : builder.PrevSlice(path));
        EXPECT_EQ(builder.GetPathIndex(), step.index);
        EXPECT_NEAR(plane->GetImagePositionPatient()[2], volume.At(2, 4 + step.index), 1e-9);
        plane->GetDcmObject()->GetDcmFile()->GetDataset()->GetInt32(0x00200013, number);
        EXPECT_EQ(number, step.index + 1);
    }

    builder.GetPath().clear();
    // An empty path refuses paging and sets the index to -1.
    EXPECT_FALSE(builder.NextSlice(path));
    EXPECT_EQ(builder.GetPathIndex(), -1);
}

TEST_F(MPRPlanes, WindowOfOneOrthogonalPlaneIsCopiedToTheOtherTwo)
{
    // All four planes take the window, including the path plane; a width of 0.5 reads back as 1.
    builder.SetWindowLevel(40, 0.5);
    for (int type : {axial, sagittal, coronal, path}) {
        EXPECT_EQ(builder.GetPlane(type)->GetImagePresentationState().windowCentre, 40.0);
        EXPECT_EQ(builder.GetPlane(type)->GetImagePresentationState().windowWidth, 1.0);
    }
    // A window set on one orthogonal plane reaches the other two; the path plane keeps its own.
    builder.GetPlane(coronal)->WW(-300, 900);
    for (int type : {axial, sagittal, coronal})
        EXPECT_EQ(builder.GetPlane(type)->GetImagePresentationState().windowCentre, -300.0) << type;
    EXPECT_EQ(builder.GetPlane(path)->GetImagePresentationState().windowCentre, 40.0);
}

TEST_F(MPRPlanes, ResetDeletesThePlanesAndLeavesTheEngineWithoutVolume)
{
    events.events.clear();
    builder.GetPath().push_back(V3SliceParam{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 6.0});
    builder.Reset();
    // Reset reports only "cleared", deletes the planes, empties the path and leaves the engine
    // with no volume.
    EXPECT_EQ(events.events, std::vector<std::string>{"cleared"});
    EXPECT_EQ(builder.GetPlane(axial), nullptr);
    EXPECT_TRUE(builder.GetPath().empty());
    KyImageParam g;
    EXPECT_FALSE(builder.GetEngine().GetImageParam(V3MPRAxial, g));
    // A second Reset on an empty builder reports nothing more.
    builder.Reset();
    EXPECT_EQ(events.Count("cleared"), 1);
    EXPECT_FALSE(builder.NextSlice(axial));
    std::vector<GXDcmFile*> files;
    EXPECT_FALSE(builder.ExportSeries(axial, files, 1.0f));
}

TEST(MPRBuilderInit, VolumeWithoutSlicesIsRefusedWithoutEvents)
{
    BuilderEvents events;
    MPRBuilder builder;
    builder.RegisterCallback(&events);
    TestVolume volume(4, 4, 4, LinearValue);
    // A volume with null slices fails Init before any event fires or any plane is made.
    volume.data.slices = nullptr;
    EXPECT_FALSE(builder.Init(volume.data, nullptr));
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(builder.GetPlane(axial), nullptr);
}

TEST(MPRBuilderInit, TinyVolumesGivePlanesWithoutInterpolableVoxels)
{
    // Too thin to interpolate anywhere: every pixel shows nothing (-1024).
    const int sizes[][3] = {{1, 1, 1}, {2, 3, 1}, {3, 2, 5}, {5, 1, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << "x" << size[2]);
        TestVolume volume(size[0], size[1], size[2], LinearValue);
        MPRBuilder builder;
        ASSERT_TRUE(builder.Init(volume.data, nullptr));
        for (int type : {axial, sagittal, coronal}) {
            GXImageObjectEx* plane = builder.GetPlane(type);
            DcmImageInputData* record = plane->GetOriginalImagePixelData();
            ASSERT_EQ(record->kind, DcmImageSigned16);
            const int16_t* pixels = reinterpret_cast<const int16_t*>(record->buffer);
            for (int i = 0; i < record->rows * record->columns; ++i)
                ASSERT_EQ(pixels[i], -1024);
        }
        // Paging and export on such planes must still return; the exported files belong to the
        // caller, who deletes them.
        builder.NextSlice(axial);
        std::vector<GXDcmFile*> files;
        builder.ExportSeries(coronal, files, 1.0f);
        for (GXDcmFile* file : files)
            delete file;
    }
}

} // namespace
