#include "ExportReadBack.h"
#include "MPRTestVolume.h"

#include "view3d/mpr/MPRBuilder.h"

#include <Engine3D.h>
#include <GXDcmUtil.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int axial = 1, sagittal = 2, coronal = 3, path = 4;

// Owns the files of an export.
struct ExportedFiles
{
    std::vector<GXDcmFile*> files;
    ~ExportedFiles()
    {
        for (GXDcmFile* file : files)
            delete file;
    }
};

std::vector<double> Numbers(GXDcmDataset& dataset, unsigned long tag, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        double value = NAN;
        EXPECT_TRUE(dataset.GetFloat64(tag, value, i)) << std::hex << tag << " value " << i;
        values.push_back(value);
    }
    return values;
}

std::string Text(GXDcmDataset& dataset, unsigned long tag)
{
    std::string value;
    dataset.GetString(tag, value, 0);
    return value;
}

class MPRExport : public ::testing::Test
{
  protected:
    TestVolume volume{18, 14, 12, LinearValue};
    GXDcmFile source;
    MPRBuilder builder;

    void SetUp() override
    {
        FillSourceHeader(source);
        ASSERT_TRUE(builder.Init(volume.data, &source));
    }
};

TEST_F(MPRExport, AxialStackIsWrittenAsOneNewSeriesOfPlanesThatFillTheVolume)
{
    // The inset box spans 8.8 slices of 2.5 mm = 22 mm, 11 mm on either side of the
    // middle. With 2 mm spacing one slice passes through the middle and the first lies
    // 10 mm below it: trunc(21 / 2) = 10 slices at -10, -8, ..., +8 mm.
    ExportedFiles exported;
    ASSERT_TRUE(builder.ExportSeries(axial, exported.files, 2.0f));
    ASSERT_EQ(exported.files.size(), 10u);

    const KyImageParam plane = [&] {
        KyImageParam g{};
        builder.GetPlane(axial)->GetImageParam(g);
        return g;
    }();
    std::set<std::string> instances;
    std::string series;
    for (int i = 0; i < int(exported.files.size()); ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<GXDcmFile> file = WriteAndReadBack(*exported.files[i], i);
        GXDcmDataset& d = *file->GetDataset();
        // Header of the source, new UIDs, the slice's number.
        EXPECT_EQ(Text(d, 0x00100010), "Phantom^Gradient");
        EXPECT_EQ(Text(d, 0x00100020), "PID-42");
        EXPECT_EQ(Text(d, 0x0020000D), "1.2.826.0.1.3680043.2.1143.77.1");
        EXPECT_EQ(Text(d, 0x00080060), "CT");
        EXPECT_EQ(Text(d, 0x00281050), "600");
        EXPECT_FALSE(d.TagExists(0x00180050));
        const std::string seriesUID = Text(d, 0x0020000E);
        EXPECT_NE(seriesUID, "1.2.826.0.1.3680043.2.1143.77.2");
        if (i == 0)
            series = seriesUID;
        EXPECT_EQ(seriesUID, series);
        EXPECT_TRUE(instances.insert(Text(d, 0x00080018)).second);
        EXPECT_NE(Text(d, 0x00080018), "");
        int number = 0;
        EXPECT_TRUE(d.GetInt32(0x00200013, number));
        EXPECT_EQ(number, i + 1);

        // Geometry: the axial plane's rectangle, moved along +z.
        KyImageParam g{};
        const std::vector<double> position = Numbers(d, 0x00200032, 3);
        const std::vector<double> orientation = Numbers(d, 0x00200037, 6);
        const std::vector<double> spacing = Numbers(d, 0x00280030, 2);
        EXPECT_NEAR(position[0], plane.position[0], 1e-5);
        EXPECT_NEAR(position[1], plane.position[1], 1e-5);
        EXPECT_NEAR(position[2], volume.Middle(2) - 10 + 2 * i, 1e-4);
        const double axialOrientation[6] = {1, 0, 0, 0, 1, 0};
        for (int a = 0; a < 6; ++a)
            EXPECT_NEAR(orientation[a], axialOrientation[a], 1e-9);
        EXPECT_NEAR(spacing[0], 0.8, 1e-6);
        EXPECT_NEAR(spacing[1], 0.8, 1e-6);

        // Pixels: signed 16-bit grey, resampled at that geometry.
        EXPECT_EQ(Text(d, 0x00280004), "MONOCHROME2");
        unsigned short representation = 0;
        EXPECT_TRUE(d.GetUint16(0x00280103, representation));
        EXPECT_EQ(representation, 1);
        DcmImageInputData pixels;
        ASSERT_TRUE(GXDcmUtil::GetImageInputData(&d, &pixels, 0));
        g.rows = pixels.rows;
        g.cols = pixels.columns;
        EXPECT_EQ(g.rows, plane.rows);
        EXPECT_EQ(g.cols, plane.cols);
        g.spacing[0] = spacing[0];
        g.spacing[1] = spacing[1];
        for (int a = 0; a < 3; ++a) {
            g.rowDir[a] = orientation[a];
            g.colDir[a] = orientation[3 + a];
            g.position[a] = position[a];
        }
        int mismatches = 0;
        const int judged =
            CompareWithLinearVolume(volume, g, reinterpret_cast<const int16_t*>(pixels.buffer), mismatches);
        EXPECT_GT(judged, g.rows * g.cols / 2);
        EXPECT_EQ(mismatches, 0);
        pixels.Release();
    }
}

TEST_F(MPRExport, CoronalAndSagittalStacksStepAlongTheirNormals)
{
    // The stack starts at the first slice a whole number of spacings from the middle
    // and holds trunc(extent from there / spacing) slices. Coronal normal (0, 1, 0):
    // 10.8 rows of 1 mm, 5.4 mm either side; 3 mm spacing: trunc(8.4 / 3) = 2 slices
    // at -3 and 0 mm. Sagittal normal (-1, 0, 0): 14.8 columns of 0.8 mm, 5.92 mm
    // either side; 4 mm spacing: trunc(9.92 / 4) = 2 slices, at x + 4 and x.
    const struct
    {
        int type;
        float spacing;
        size_t count;
        int axis;
        double first, step;
    } cases[] = {
        {coronal, 3.0f, 2, 1, volume.Middle(1) - 3, 3},
        {sagittal, 4.0f, 2, 0, volume.Middle(0) + 4, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ExportedFiles exported;
        ASSERT_TRUE(builder.ExportSeries(c.type, exported.files, c.spacing));
        ASSERT_EQ(exported.files.size(), c.count);
        for (size_t i = 0; i < c.count; ++i) {
            const std::vector<double> position = Numbers(*exported.files[i]->GetDataset(), 0x00200032, 3);
            EXPECT_NEAR(position[c.axis], c.first + c.step * i, 1e-4);
        }
    }
}

TEST_F(MPRExport, RefusesThePathAndSpacingsTooSmallForASlice)
{
    ExportedFiles exported;
    exported.files.push_back(nullptr); // emptied, not freed
    EXPECT_FALSE(builder.ExportSeries(path, exported.files, 1.0f));
    EXPECT_TRUE(exported.files.empty());
    EXPECT_FALSE(builder.ExportSeries(axial, exported.files, 0.005f));
    EXPECT_FALSE(builder.ExportSeries(0, exported.files, 1.0f));
    EXPECT_TRUE(exported.files.empty());
}

TEST_F(MPRExport, SlabModeWithoutSlabEngineFailsInsteadOfWritingEmptySlices)
{
    builder.SetRenderMode(axial, MPRBuilder::MaximumSlab);
    ExportedFiles exported;
    EXPECT_FALSE(builder.ExportSeries(axial, exported.files, 5.0f));
    EXPECT_TRUE(exported.files.empty());
}

TEST(MPRExportSlab, SlabModeExportsSlabsOfThePlanesThickness)
{
    // Slice 8 is 1000 brighter; 2 mm slices; the 10 mm maximum slab through the middle
    // (slice 5.5) reaches it, the plain plane there does not.
    TestVolume volume(18, 14, 12, [](int i, int j, int k) { return 3 * i + 20 * j + (k == 8 ? 1000 : 0); },
                      {0.8f, 1.0f, 2.0f});
    Engine3D slabEngine;
    ASSERT_TRUE(slabEngine.InitData(volume.data));
    MPRBuilder builder;
    ASSERT_TRUE(builder.Init(volume.data, nullptr));
    builder.SetSlabEngine(&slabEngine, nullptr);
    builder.SetSlabThickness(axial, 10.0f);
    builder.SetRenderMode(axial, MPRBuilder::MaximumSlab);
    // 8.8 slices of 2 mm: 8.8 mm either side; 8 mm spacing: trunc(16.8 / 8) = 2 slices,
    // at -8 and 0 mm.
    ExportedFiles exported;
    ASSERT_TRUE(builder.ExportSeries(axial, exported.files, 8.0f));
    ASSERT_EQ(exported.files.size(), 2u);
    DcmImageInputData pixels;
    ASSERT_TRUE(GXDcmUtil::GetImageInputData(exported.files[1]->GetDataset(), &pixels, 0));
    // Pixel (5, 5) lies at column 1.1 + 5, row 1.1 + 4.
    const int16_t value = reinterpret_cast<const int16_t*>(pixels.buffer)[5 * pixels.columns + 5];
    EXPECT_GT(value, 3 * 6.1 + 20 * 5.1 + 500);
    pixels.Release();
}

} // namespace
