#include "core/graphics/GXGraphicEllipse.h"
#include "core/graphics/GXGraphicLength.h"
#include "core/graphics/GXGraphicRectangle.h"
#include "GraphicTestDoubles.h"

#include "GXDcmObject.h"
#include "GXImageObject.h"

#include <GXDcmFile.h>
#include <GXDcmUtil.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string TestFile(const char* name)
{
    return std::string(ORVA_TEST_DATA) + "/test_files/" + name;
}

// An image object bound to frame 0 of a file.
struct RealImage
{
    GXDcmObject object;
    GXImageObject image;

    explicit RealImage(const std::string& path)
    {
        EXPECT_TRUE(object.ParseDcmFile(path.c_str(), true)) << path;
        image.SetDcmObject(&object, 0);
    }
};

} // namespace

TEST(GraphicsOnRealImages, RegionStatisticsOfAnMRImage)
{
    // MR_small.dcm: 64 x 64 signed 16-bit values, 0.3125 mm pixels. The box of columns 10 to
    // 29 and rows 20 to 49; the expected values were computed from the file's raw pixel bytes
    // with pydicom: 600 pixels, mean 266.9, population SD 72.076, maximum 546, minimum 152,
    // and over the lattice points of the inscribed ellipse 465 pixels, mean 265.740, SD 73.541,
    // maximum 488, minimum 152.
    RealImage mr(TestFile("MR_small.dcm"));
    GXGraphicRectangle rectangle;
    GXGraphicEllipse ellipse;
    for (GXGraphic* graphic : {static_cast<GXGraphic*>(&rectangle), static_cast<GXGraphic*>(&ellipse)}) {
        ASSERT_TRUE(graphic->SetPoints(PointList({{10, 20}, {30, 50}})));
        graphic->SetImageObject(&mr.image);
    }
    const GXGraphicResult& box = rectangle.GetResult();
    EXPECT_EQ(box.pixelCount, 600u);
    EXPECT_NEAR(box.mean, 266.9, 1e-3);
    EXPECT_NEAR(box.standardDeviation, 72.0763, 1e-3);
    EXPECT_EQ(box.maximum, 546.0f);
    EXPECT_EQ(box.minimum, 152.0f);
    EXPECT_NEAR(box.area, 20 * 0.3125 * 30 * 0.3125, 1e-4);
    const GXGraphicResult& oval = ellipse.GetResult();
    EXPECT_EQ(oval.pixelCount, 465u);
    EXPECT_NEAR(oval.mean, 265.7398, 1e-3);
    EXPECT_NEAR(oval.standardDeviation, 73.5414, 1e-3);
    EXPECT_EQ(oval.maximum, 488.0f);
    EXPECT_EQ(oval.minimum, 152.0f);
    EXPECT_NEAR(oval.area, 3.14159265 * 10 * 0.3125 * 15 * 0.3125, 1e-4);
    EXPECT_STREQ(rectangle.GetLabel().c_str(), "Mean=266.90 SD=72.08\n\rMax=546 Min=152\n\rArea=0.6cm^2");
}

TEST(GraphicsOnRealImages, RegionStatisticsOfACTAreInHounsfieldUnits)
{
    // CT_small.dcm: Rescale Slope 1, Intercept -1024. Columns 30 to 49 and rows 40 to 59,
    // computed with pydicom from the file's pixels: mean 265.0925, population SD 221.4104,
    // maximum 892, minimum -53 (all after the rescale).
    RealImage ct(TestFile("CT_small.dcm"));
    GXGraphicRectangle rectangle;
    ASSERT_TRUE(rectangle.SetPoints(PointList({{30, 40}, {50, 60}})));
    rectangle.SetImageObject(&ct.image);
    const GXGraphicResult& box = rectangle.GetResult();
    EXPECT_EQ(box.pixelCount, 400u);
    EXPECT_NEAR(box.mean, 265.0925, 1e-3);
    EXPECT_NEAR(box.standardDeviation, 221.4104, 1e-3);
    EXPECT_EQ(box.maximum, 892.0f);
    EXPECT_EQ(box.minimum, -53.0f);
}

TEST(GraphicsOnRealImages, TallImageIsReadWithItsOwnRowLength)
{
    // JPGExtended.dcm: 1024 rows of 256 columns, 2.26 mm pixels. A box near the lower right
    // corner against the file's pixels decoded here on their own.
    const std::string path = TestFile("JPGExtended.dcm");
    RealImage tall(path);
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(path.c_str(), true));
    DcmImageInputData record;
    ASSERT_TRUE(GXDcmUtil::GetImageInputData(file.GetDataset(), &record, 0));
    GXData2D<short> pixels;
    ASSERT_TRUE(GXDcmUtil::GetImagePixelData(&record, pixels));
    record.Release();
    ASSERT_EQ(pixels.rows, 1024);
    ASSERT_EQ(pixels.columns, 256);
    double sum = 0, maximum = -1e9;
    for (int y = 990; y < 1010; ++y)
        for (int x = 230; x < 250; ++x) {
            sum += pixels.data[y * 256 + x];
            maximum = std::max(maximum, double(pixels.data[y * 256 + x]));
        }

    GXGraphicRectangle rectangle;
    ASSERT_TRUE(rectangle.SetPoints(PointList({{250, 1010}, {230, 990}})));
    rectangle.SetImageObject(&tall.image);
    EXPECT_EQ(rectangle.GetResult().pixelCount, 400u);
    EXPECT_NEAR(rectangle.GetResult().mean, sum / 400, 1e-3);
    EXPECT_EQ(rectangle.GetResult().maximum, maximum);

    GXGraphicLength length;
    ASSERT_TRUE(length.SetPoints(PointList({{100, 800}, {100, 900}})));
    length.SetImageObject(&tall.image);
    EXPECT_NEAR(length.GetResult().length, 226.0f, 1e-3);
}

TEST(GraphicsOnRealImages, LengthInMmOnAnImageWithPixelSpacingOnly)
{
    // JPEG-lossy.dcm has Pixel Spacing 2.26 \ 2.26 but neither Image Position nor Image
    // Orientation: it is measured all the same, and has no place in patient space.
    RealImage image(TestFile("JPEG-lossy.dcm"));
    ASSERT_EQ(image.image.GetImagePositionPatient(), nullptr);
    GXGraphicLength length;
    ASSERT_TRUE(length.SetPoints(PointList({{10, 20}, {40, 60}})));
    length.SetImageObject(&image.image);
    EXPECT_NEAR(length.GetResult().length, 50 * 2.26, 1e-3);
}
