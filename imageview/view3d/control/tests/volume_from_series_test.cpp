/*
 * Checks that a series of generated DICOM slices, or one multi-frame object, becomes a volume. The
 * fixture loads files into a data center, BuildVolumeFromSeries fills the fixture's volume record
 * and voxel store, and the tests compare dimensions, spacing, origin, orientation and voxel order.
 * Slices end up ordered by position along the planes' normal, not by Instance Number or frame
 * order. The volume's slice pointers point into the voxel store, so the two are checked together.
 * A refused series reports a VolumeRefusal and leaves a volume built earlier untouched.
 */
#include "VolumeSeries.h"

#include "LoaderFixture.h"
#include "view3d/control/VolumeFromSeries.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IImageData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test gets a new folder, data center and empty volume. Build writes into the same volume,
// voxels and refusal on every call, which the refusal test relies on to see that a failed build
// keeps the last good one.
class VolumeFromSeriesTest : public ::testing::Test
{
  protected:
    // Loads the files synchronously; gives the first series of the first study.
    IGXDcmSeries* Load(const std::vector<std::string>& paths)
    {
        // A file that fails to load is reported with its path, but the rest still load, so the
        // series holds whatever did load.
        for (const std::string& path : paths) {
            GXArray<IGXDcmObject*> objects;
            EXPECT_TRUE(center->LoadFile(path.c_str(), objects)) << path;
        }
        IGXDcmStudy* study = center->GetStudyAt(0);
        // Null when nothing formed a study; Build then receives a null series.
        return study ? study->GetSeriesAt(0) : nullptr;
    }
    bool Build(IGXDcmSeries* series) { return BuildVolumeFromSeries(series, volume, voxels, &refusal); }

    TestFolder folder;
    Center center{CreateDcmDataCenter()};
    V3VolumeData volume{};
    VolumeVoxels voxels;
    VolumeRefusal refusal = VolumeRefusal::None;
};

// Compares as many components as expected holds, each within 1e-5; actual must have at least that
// many.
void ExpectVector(const float* actual, std::initializer_list<double> expected)
{
    int i = 0;
    for (double value : expected)
        EXPECT_NEAR(actual[i++], value, 1e-5) << "component " << i - 1;
}

TEST_F(VolumeFromSeriesTest, SlicesAreCopiedInPositionOrder)
{
    // Instance Numbers 1 to 4 at heights 31.25, 30, 33.75 and 32.5 mm.
    IGXDcmSeries* series = Load(WriteSlices(
        folder, {{1, {10, 20, 31.25}}, {2, {10, 20, 30}}, {3, {10, 20, 33.75}}, {4, {10, 20, 32.5}}}));
    ASSERT_TRUE(Build(series));
    // Five columns across x, four rows along y and one slice per file.
    EXPECT_EQ(volume.dimX, 5);
    EXPECT_EQ(volume.dimY, 4);
    EXPECT_EQ(volume.dimZ, 4);
    // Pixel Spacing 0.5 between rows, 0.8 between columns.
    ExpectVector(volume.spacing, {0.8, 0.5, 1.25});
    // Sorted, the heights read 30, 31.25, 32.5 and 33.75, which are 1.25 mm apart and give the z
    // spacing above. The origin is the lowest slice's position, that of the second file, not the
    // first file's.
    ExpectVector(volume.origin, {10, 20, 30});
    ExpectVector(volume.orientation, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The volume borrows its slice pointers from voxels, which owns the values, so the volume is
    // usable only while voxels lives.
    ASSERT_EQ(volume.slices, voxels.slices.data());
    // An identity scale: each voxel holds its file's value unchanged, as the comparison with
    // SliceVoxel below also checks.
    EXPECT_TRUE(voxels.scale.IsIdentity());
    const int written[4] = {1, 0, 3, 2}; // the file of each height, lowest first
    // Slice 0 is height 30 from file index 1, slice 1 is height 31.25 from file 0, and so on.
    for (int s = 0; s < 4; ++s) {
        // Copied one after the other into the voxels.
        EXPECT_EQ(volume.slices[s], voxels.values.data() + s * 20);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(volume.slices[s][r * 5 + c], SliceVoxel(written[s], r, c));
    }
}

// One enhanced object of frames frames: per-frame positions 2 mm apart, shared spacing and
// orientation; Number of Frames says claimed (frames when 0) and the Pixel Data holds
// valuesHeld values (all frames when negative).
std::string WriteMultiFrame(const TestFolder& folder, int frames, uint16_t rows, uint16_t columns,
                            int claimed = 0, int valuesHeld = -1)
{
    // Pixels are filled for the real frame count before claimed replaces it, so the header can
    // claim more frames than the Pixel Data holds; valuesHeld then cuts the Pixel Data short.
    GeneratedImage image;
    image.rows = rows;
    image.columns = columns;
    image.frames = frames;
    image.FillPixels();
    if (valuesHeld >= 0)
        image.pixels.resize(size_t(valuesHeld));
    if (claimed > 0)
        image.frames = claimed;
    // Captures the real frame count, so one per-frame group and position is written per generated
    // frame, never per claimed frame.
    image.extra = [frames](DcmDataset& d) {
        DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
        AppendItem(*shared, DCM_PixelMeasuresSequence)->putAndInsertString(DCM_PixelSpacing, "0.25\\0.75");
        AppendItem(*shared, DCM_PlaneOrientationSequence)
            ->putAndInsertString(DCM_ImageOrientationPatient, "0\\1\\0\\0\\0\\-1");
        for (int f = 0; f < frames; ++f) {
            DcmItem* group = AppendItem(d, DCM_PerFrameFunctionalGroupsSequence);
            // Frame f sits at x = -40 + 2f: -40, -38, -36 and -34 for four frames.
            const std::string x = std::to_string(-40 + 2 * f);
            AppendItem(*group, DCM_PlanePositionSequence)
                ->putAndInsertString(DCM_ImagePositionPatient, (x + "\\-60\\100").c_str());
        }
    };
    const std::string path = folder.File("multi.dcm");
    EXPECT_TRUE(image.Save(path));
    return path;
}

// The planes' normal (rows along y, columns along -z) points to -x, against the frames'
// order: the last frame held comes first.
TEST_F(VolumeFromSeriesTest, MultiFrameObjectIsCopiedIntoTheVoxelsInPositionOrder)
{
    // Row (0,1,0) × column (0,0,-1) = (-1,0,0), so sorting by distance along it puts frame 3 at x
    // -34 first; that frame gives the origin, and slice k holds frame 3 - k.
    IGXDcmSeries* series = Load({WriteMultiFrame(folder, 4, 4, 5)});
    ASSERT_TRUE(Build(series));
    EXPECT_EQ(volume.dimX, 5);
    EXPECT_EQ(volume.dimY, 4);
    EXPECT_EQ(volume.dimZ, 4);
    // x spacing 0.75 and y spacing 0.25 come from the shared Pixel Measures, and z comes from the
    // 2 mm step between frame positions.
    ExpectVector(volume.spacing, {0.75, 0.25, 2.0});
    ExpectVector(volume.origin, {-34, -60, 100});
    ExpectVector(volume.orientation, {0, 1, 0, 0, 0, -1, -1, 0, 0});
    ASSERT_EQ(voxels.values.size(), size_t(4 * 4 * 5));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(volume.slices[k], voxels.values.data() + k * 20);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(volume.slices[k][r * 5 + c], GeneratedImage::Fill(3 - k, r, c));
    }
}

TEST_F(VolumeFromSeriesTest, MultiFrameObjectGivesTheFramesItsPixelDataHolds)
{
    // Number of Frames 7 over 4.5 frames of 4 x 5 values: the four whole frames.
    IGXDcmSeries* series = Load({WriteMultiFrame(folder, 5, 4, 5, 7, 90)});
    // Positions are written for five frames, yet only frames 0 to 3 enter, still reversed along
    // the -x normal.
    ASSERT_TRUE(Build(series));
    EXPECT_EQ(volume.dimZ, 4);
    ExpectVector(volume.spacing, {0.75, 0.25, 2.0});
    ASSERT_EQ(voxels.values.size(), size_t(4 * 4 * 5));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(volume.slices[k], voxels.values.data() + k * 20);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(volume.slices[k][r * 5 + c], GeneratedImage::Fill(3 - k, r, c));
    }
}

// 8-bit RGB pixels, all 200, for frames frames of 4 x 5 pixels.
void PutColourPixels(DcmDataset& d, int frames)
{
    // Overrides the generated pixel attributes with interleaved 8-bit RGB, three samples per
    // pixel, so each frame is 4 x 5 x 3 = 60 bytes.
    d.putAndInsertUint16(DCM_Rows, 4);
    d.putAndInsertUint16(DCM_Columns, 5);
    d.putAndInsertUint16(DCM_SamplesPerPixel, 3);
    d.putAndInsertString(DCM_PhotometricInterpretation, "RGB");
    d.putAndInsertUint16(DCM_BitsAllocated, 8);
    d.putAndInsertUint16(DCM_BitsStored, 8);
    d.putAndInsertUint16(DCM_HighBit, 7);
    d.putAndInsertUint16(DCM_PixelRepresentation, 0);
    d.putAndInsertUint16(DCM_PlanarConfiguration, 0);
    const std::vector<Uint8> rgb(size_t(frames) * 4 * 5 * 3, 200);
    d.putAndInsertUint8Array(DCM_PixelData, rgb.data(), rgb.size());
}

// One RGB object of frames frames, positions 2 mm apart.
std::string WriteColourMultiFrame(const TestFolder& folder, int frames)
{
    GeneratedImage image;
    image.frames = frames;
    // Spacing and orientation sit at the top level of the dataset rather than in functional
    // groups; only the positions are per frame, at z 0, 2, 4 and 6.
    image.extra = [frames](DcmDataset& d) {
        PutColourPixels(d, frames);
        d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
        d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
        for (int f = 0; f < frames; ++f) {
            DcmItem* group = AppendItem(d, DCM_PerFrameFunctionalGroupsSequence);
            AppendItem(*group, DCM_PlanePositionSequence)
                ->putAndInsertString(DCM_ImagePositionPatient, ("0\\0\\" + std::to_string(2 * f)).c_str());
        }
    };
    const std::string path = folder.File("colour-frames.dcm");
    EXPECT_TRUE(image.Save(path));
    return path;
}

TEST_F(VolumeFromSeriesTest, SeriesThatAreNoVolumeAreRefusedAndLeaveEverythingAsItWas)
{
    // A volume built before stays untouched by each refusal.
    TestFolder good;
    {
        // This center is destroyed at the end of the block, yet volume and voxels keep its values,
        // which the copies below take as the baseline.
        Center first{CreateDcmDataCenter()};
        for (const std::string& path : WriteAxialSeries(good, 4, 1.0, "9")) {
            GXArray<IGXDcmObject*> objects;
            ASSERT_TRUE(first->LoadFile(path.c_str(), objects));
        }
        ASSERT_TRUE(Build(first->GetStudyAt(0)->GetSeriesAt(0)));
    }
    const V3VolumeData before = volume;
    const std::vector<int16_t> valuesBefore = voxels.values;
    const std::vector<int16_t*> slicesBefore = voxels.slices;

    struct Case
    {
        const char* name;
        std::function<std::vector<std::string>(const TestFolder&)> write;
        VolumeRefusal refusal;
    };
    // One, two and three slices are refused as too few, while the four above build. One frame of 4
    // x 3 reports ImagesTooSmall rather than too few slices, and 4,000,000 claimed frames over one
    // held frame give one slice, hence TooFewSlices.
    const Case cases[] = {
        {"one single-frame object", [](const TestFolder& f) { return WriteAxialSeries(f, 1, 1.0); },
         VolumeRefusal::TooFewSlices},
        {"two slices", [](const TestFolder& f) { return WriteAxialSeries(f, 2, 1.0); },
         VolumeRefusal::TooFewSlices},
        {"an object with more rows",
         [](const TestFolder& f) {
             // Only the second slice has another size, and that alone refuses the whole series.
             return WriteSlices(f, {{1, {0, 0, 0}}, {2, {0, 0, 1}, 5, 5}, {3, {0, 0, 2}}, {4, {0, 0, 3}}});
         },
         VolumeRefusal::SizesDiffer},
        {"an object with fewer columns",
         [](const TestFolder& f) {
             return WriteSlices(f, {{1, {0, 0, 0}}, {2, {0, 0, 1}, 4, 4}, {3, {0, 0, 2}}, {4, {0, 0, 3}}});
         },
         VolumeRefusal::SizesDiffer},
        {"one object of one frame of 4 x 3",
         [](const TestFolder& f) { return std::vector<std::string>{WriteMultiFrame(f, 1, 4, 3)}; },
         VolumeRefusal::ImagesTooSmall},
        {"one object of three frames",
         [](const TestFolder& f) { return std::vector<std::string>{WriteMultiFrame(f, 3, 4, 5)}; },
         VolumeRefusal::TooFewSlices},
        {"one object claiming 4,000,000 frames over one",
         [](const TestFolder& f) { return std::vector<std::string>{WriteMultiFrame(f, 1, 4, 5, 4000000)}; },
         VolumeRefusal::TooFewSlices},
        {"one colour object of 4 frames",
         [](const TestFolder& f) { return std::vector<std::string>{WriteColourMultiFrame(f, 4)}; },
         VolumeRefusal::NotGrey},
        // Secondary captures without any plane geometry.
        {"SC_rgb_rle_2frame.dcm",
         [](const TestFolder&) { return std::vector<std::string>{TestFile("SC_rgb_rle_2frame.dcm")}; },
         VolumeRefusal::NoOrientation},
        {"SC_rgb_rle_16bit_2frame.dcm",
         [](const TestFolder&) { return std::vector<std::string>{TestFile("SC_rgb_rle_16bit_2frame.dcm")}; },
         VolumeRefusal::NoOrientation},
        {"SC_rgb_rle_32bit_2frame.dcm",
         [](const TestFolder&) { return std::vector<std::string>{TestFile("SC_rgb_rle_32bit_2frame.dcm")}; },
         VolumeRefusal::NoOrientation},
        {"a colour slice",
         [](const TestFolder& f) {
             // Three grey slices plus one RGB slice with its own SOP Instance UID and Instance
             // Number 4 at height 33; the one colour object makes the series NotGrey.
             std::vector<std::string> paths = WriteAxialSeries(f, 3, 1.0);
             GeneratedImage colour;
             colour.sopInstanceUID += ".77";
             colour.seriesInstanceUID += ".1";
             colour.instanceNumber = 4;
             colour.extra = [](DcmDataset& d) {
                 PutColourPixels(d, 1);
                 d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.8");
                 d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
                 d.putAndInsertString(DCM_ImagePositionPatient, "10\\20\\33");
             };
             paths.push_back(f.File("colour.dcm"));
             EXPECT_TRUE(colour.Save(paths.back()));
             return paths;
         },
         VolumeRefusal::NotGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and data center, so its files form the only study, read as
        // study 0, series 0.
        TestFolder files;
        Center other{CreateDcmDataCenter()};
        for (const std::string& path : c.write(files)) {
            GXArray<IGXDcmObject*> objects;
            EXPECT_TRUE(other->LoadFile(path.c_str(), objects));
        }
        IGXDcmSeries* series = other->GetStudyAt(0)->GetSeriesAt(0);
        ASSERT_NE(series, nullptr);
        EXPECT_FALSE(Build(series));
        // Compared as descriptions, so a failure prints readable text for both refusals.
        EXPECT_EQ(DescribeVolumeRefusal(refusal), std::string(DescribeVolumeRefusal(c.refusal)));
        // A refusal keeps the earlier volume's slice pointers and depth, and the voxels' values
        // and slice table, as they were.
        EXPECT_EQ(volume.slices, before.slices);
        EXPECT_EQ(volume.dimZ, before.dimZ);
        EXPECT_EQ(voxels.values, valuesBefore);
        EXPECT_EQ(voxels.slices, slicesBefore);
    }
    // With no series at all, the refusal is still recorded.
    EXPECT_FALSE(Build(nullptr));
    EXPECT_EQ(refusal, VolumeRefusal::NoImages);
}

} // namespace
