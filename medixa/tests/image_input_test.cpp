/*
 * Decodes files from the shared test data through DecodedImage and checks them three ways: grey
 * files against known stored values at chosen pixels, other encodings against a reference file
 * byte for byte, and colour images against the band pattern of the SC_rgb images. Each family is a
 * parameterised googletest suite fed from a constant case table, with PrintTo and a naming lambda
 * giving every case a readable name. Single tests then cover big-endian RGB, odd sizes, JPEG 2000
 * colour, two lossy encodings of one image and a lossy CT's rescale values.
 */
#include "DecodedImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// One check point: x is the column, y the row, and value the stored value Grey must return there.
struct GreyPoint
{
    int x, y;
    int64_t value;
};

struct GreyCase
{
    const char* file;
    unsigned long frame;
    int kind;
    int rows, columns;
    std::vector<GreyPoint> points;
};

// Expected values: pydicom's reference values for these files, or the stored bytes read
// with pydicom (CT_small, image_dfl).
const GreyCase greyCases[] = {
    {"MR_small.dcm", 0, DcmImageSigned16, 64, 64, {{31, 0, 422}, {33, 0, 361}, {0, 31, 366}, {2, 31, 322}, {63, 63, 862}}},
    {"CT_small.dcm", 0, DcmImageSigned16, 128, 128, {{0, 0, 175}, {64, 64, 1928}, {127, 127, 909}, {10, 100, 1118}}},
    {"image_dfl.dcm", 0, DcmImageGrey8, 512, 512, {{0, 0, 213}, {256, 256, 65}, {511, 511, 188}, {100, 300, 138}}},
    {"rtdose.dcm", 0, DcmImageUnsigned32, 10, 10, {{0, 0, 1249000}, {2, 0, 1250000}, {3, 4, 1031000}, {9, 9, 798000}}},
    {"rtdose.dcm", 7, DcmImageUnsigned32, 10, 10, {{0, 0, 1253000}, {2, 0, 1249000}, {5, 4, 1022000}}},
    {"rtdose.dcm", 14, DcmImageUnsigned32, 10, 10, {{0, 0, 1249000}, {2, 0, 1251000}, {9, 9, 799000}}},
    {"liver_1frame.dcm", 0, DcmImageGrey8, 512, 512,
     {{180, 155, 0}, {181, 155, 1}, {182, 155, 1}, {310, 155, 1}, {311, 155, 0}, {78, 254, 0}, {79, 254, 1}, {307, 254, 1}}},
    {"J2K_pixelrep_mismatch.dcm", 0, DcmImageSigned16, 512, 512,
     {{0, 0, -2000}, {279, 47, 621}, {279, 50, -193}, {279, 56, -995}, {106, 328, -377}, {106, 337, 1732}}},
};

void PrintTo(const GreyCase& c, std::ostream* out)
{
    *out << c.file << " frame " << c.frame;
}

class GreyFiles : public ::testing::TestWithParam<GreyCase>
{
};

TEST_P(GreyFiles, DecodeToTheirStoredValues)
{
    const GreyCase& c = GetParam();
    DecodedImage image(TestFile(c.file), c.frame);
    ASSERT_TRUE(image.decoded);
    EXPECT_EQ(c.kind, image.data.kind);
    EXPECT_EQ(c.rows, image.data.rows);
    EXPECT_EQ(c.columns, image.data.columns);
    for (const GreyPoint& p : c.points)
        EXPECT_EQ(p.value, image.Grey(p.x, p.y)) << "at " << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(TestFiles, GreyFiles, ::testing::ValuesIn(greyCases), [](const auto& info) {
    // The frame suffix keeps names unique, since rtdose.dcm appears for frames 0, 7 and 14 and
    // googletest rejects duplicate names.
    return NamePart(info.param.file) + "_frame" + std::to_string(info.param.frame);
});

struct TwinCase
{
    const char* file;
    unsigned long frame;
    const char* twin;
    unsigned long twinFrame;
};

// Other encodings of the same pixels must decode to exactly the same record.
const TwinCase twinCases[] = {
    {"MR_small_RLE.dcm", 0, "MR_small.dcm", 0},
    {"MR_small_jpeg_ls_lossless.dcm", 0, "MR_small.dcm", 0},
    {"MR_small_jp2klossless.dcm", 0, "MR_small.dcm", 0},
    {"MR_small_bigendian.dcm", 0, "MR_small.dcm", 0},
    {"MR_small_expb.dcm", 0, "MR_small.dcm", 0},
    {"MR_small_implicit.dcm", 0, "MR_small.dcm", 0},
    {"MR_small_padded.dcm", 0, "MR_small.dcm", 0},
    {"rtdose_1frame.dcm", 0, "rtdose.dcm", 0},
    {"rtdose_expb.dcm", 3, "rtdose.dcm", 3},
    {"rtdose_expb_1frame.dcm", 0, "rtdose.dcm", 0},
    {"rtdose_rle.dcm", 14, "rtdose.dcm", 14},
    {"rtdose_rle_1frame.dcm", 0, "rtdose.dcm", 0},
    {"liver_expb_1frame.dcm", 0, "liver_1frame.dcm", 0},
    {"SC_rgb_rle_16bit.dcm", 0, "SC_rgb_rle.dcm", 0},
    {"SC_rgb_rle_32bit.dcm", 0, "SC_rgb_rle.dcm", 0},
    {"SC_rgb_rle_2frame.dcm", 0, "SC_rgb_rle.dcm", 0},
    {"SC_rgb_rle_16bit_2frame.dcm", 1, "SC_rgb_rle_2frame.dcm", 1},
    {"SC_rgb_rle_32bit_2frame.dcm", 1, "SC_rgb_rle_2frame.dcm", 1},
    {"SC_rgb_jpeg_gdcm.dcm", 0, "SC_rgb_rle.dcm", 0},
    {"SC_rgb_gdcm_KY.dcm", 0, "SC_rgb_rle.dcm", 0},
    {"SC_jpeg_no_color_transform.dcm", 0, "SC_rgb_jpeg_dcmd.dcm", 0},
    {"JPEG-lossy.dcm", 0, "JPGExtended.dcm", 0},
};

void PrintTo(const TwinCase& c, std::ostream* out)
{
    *out << c.file << " frame " << c.frame;
}

class TwinFiles : public ::testing::TestWithParam<TwinCase>
{
};

TEST_P(TwinFiles, DecodeLikeTheirTwin)
{
    const TwinCase& c = GetParam();
    DecodedImage image(TestFile(c.file), c.frame);
    DecodedImage twin(TestFile(c.twin), c.twinFrame);
    ASSERT_TRUE(image.decoded);
    ASSERT_TRUE(twin.decoded);
    EXPECT_EQ(twin.data.kind, image.data.kind);
    ASSERT_EQ(twin.data.rows, image.data.rows);
    ASSERT_EQ(twin.data.columns, image.data.columns);
    // Rows, columns and byteCount are asserted rather than expected, so memcmp never runs past the
    // end of the shorter buffer.
    ASSERT_EQ(twin.data.byteCount, image.data.byteCount);
    EXPECT_EQ(0, std::memcmp(twin.data.buffer, image.data.buffer, image.data.byteCount));
}

INSTANTIATE_TEST_SUITE_P(TestFiles, TwinFiles, ::testing::ValuesIn(twinCases), [](const auto& info) {
    return NamePart(info.param.file) + "_frame" + std::to_string(info.param.frame);
});

// The colour bands of pydicom's SC_rgb images at column 50, rows 5, 15 ... 95.
const std::array<int, 3> bands[10] = {{255, 0, 0},   {255, 128, 128}, {0, 255, 0},    {128, 255, 128},
                                      {0, 0, 255},   {128, 128, 255}, {0, 0, 0},      {64, 64, 64},
                                      {192, 192, 192}, {255, 255, 255}};

struct BandCase
{
    const char* file;
    unsigned long frame;
    // Allowed difference per channel.
    int tolerance;   // lossy encodings
    bool inverted;   // the second frame of the two-frame files is 255 minus the first
};

const BandCase bandCases[] = {
    {"SC_rgb_rle.dcm", 0, 0, false},
    {"SC_rgb_rle_2frame.dcm", 1, 0, true},
    {"SC_ybr_full_422_uncompressed.dcm", 0, 6, false},
    {"SC_rgb_jpeg_dcmtk.dcm", 0, 8, false},
    {"SC_rgb_dcmtk_+eb+cr.dcm", 0, 8, false},
    {"SC_rgb_dcmtk_+eb+cy+n1.dcm", 0, 8, false},
    {"SC_rgb_dcmtk_+eb+cy+n2.dcm", 0, 8, false},
    {"SC_rgb_dcmtk_+eb+cy+np.dcm", 0, 8, false},
    {"SC_rgb_dcmtk_+eb+cy+s2.dcm", 0, 8, false},
    {"SC_rgb_dcmtk_+eb+cy+s4.dcm", 0, 8, false},
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << c.file << " frame " << c.frame;
}

class BandFiles : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandFiles, ShowTheColourBands)
{
    const BandCase& c = GetParam();
    DecodedImage image(TestFile(c.file), c.frame);
    ASSERT_TRUE(image.decoded);
    ASSERT_EQ(DcmImageRGB, image.data.kind);
    ASSERT_EQ(100, image.data.rows);
    ASSERT_EQ(100, image.data.columns);
    for (int band = 0; band < 10; ++band) {
        // Band b is read at row 5 + 10b, the middle of its ten rows; band 3 is read at row 35.
        const std::array<int, 3> rgb = image.Rgb(50, 5 + band * 10);
        for (int channel = 0; channel < 3; ++channel) {
            // Band 1 inverted gives (0, 127, 127).
            const int expected = c.inverted ? 255 - bands[band][channel] : bands[band][channel];
            EXPECT_NEAR(expected, rgb[channel], c.tolerance) << "band " << band << " channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TestFiles, BandFiles, ::testing::ValuesIn(bandCases), [](const auto& info) {
    return NamePart(info.param.file) + "_frame" + std::to_string(info.param.frame);
});

TEST(ImageInputData, BigEndianRgbKeepsItsPlanes)
{
    // Values of the stored planes read with pydicom.
    DecodedImage image(TestFile("ExplVR_BigEnd.dcm"));
    ASSERT_TRUE(image.decoded);
    ASSERT_EQ(DcmImageRGB, image.data.kind);
    EXPECT_EQ((std::array<int, 3>{171, 171, 171}), image.Rgb(0, 0));
    EXPECT_EQ((std::array<int, 3>{255, 255, 0}), image.Rgb(30, 40));
    EXPECT_EQ((std::array<int, 3>{255, 232, 0}), image.Rgb(79, 59));
    EXPECT_EQ((std::array<int, 3>{255, 239, 0}), image.Rgb(10, 50));
}

TEST(ImageInputData, RgbOfOddSize)
{
    DecodedImage image(TestFile("SC_rgb_small_odd.dcm"));
    DecodedImage jpeg(TestFile("SC_rgb_small_odd_jpeg.dcm"));
    ASSERT_TRUE(image.decoded);
    ASSERT_TRUE(jpeg.decoded);
    const std::array<int, 3> rows[3] = {{166, 141, 52}, {63, 87, 176}, {158, 158, 158}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Each row of the 3 x 3 image has a single colour; the JPEG copy may differ by up to
            // 12 per channel.
            EXPECT_EQ(rows[y], image.Rgb(x, y));
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(rows[y][c], jpeg.Rgb(x, y)[c], 12);
        }
    }
}

} // namespace

namespace {

TEST(ImageInputData, JpegTwoThousandColourWithItsComponentTransform)
{
    // The picture shows the words "red", "green" and "blue" in their colours on mid grey.
    DecodedImage image(TestFile("GDCMJ2K_TextGBR.dcm"));
    ASSERT_TRUE(image.decoded);
    ASSERT_EQ(DcmImageRGB, image.data.kind);
    EXPECT_EQ((std::array<int, 3>{128, 128, 128}), image.Rgb(5, 5));
    EXPECT_EQ((std::array<int, 3>{128, 128, 128}), image.Rgb(200, 350));
    EXPECT_EQ((std::array<int, 3>{255, 0, 0}), image.Rgb(36, 80));
    EXPECT_EQ((std::array<int, 3>{0, 255, 0}), image.Rgb(36, 185));
    EXPECT_EQ((std::array<int, 3>{0, 0, 255}), image.Rgb(36, 290));
}

TEST(ImageInputData, TwoLossyEncodingsOfOneImageAgree)
{
    // JPEG2000.dcm and JPGExtended.dcm are lossy copies of the same nuclear medicine image.
    DecodedImage j2k(TestFile("JPEG2000.dcm"));
    DecodedImage jpeg(TestFile("JPGExtended.dcm"));
    ASSERT_TRUE(j2k.decoded);
    ASSERT_TRUE(jpeg.decoded);
    ASSERT_EQ(jpeg.data.rows, j2k.data.rows);
    ASSERT_EQ(jpeg.data.columns, j2k.data.columns);
    double difference = 0;
    for (int y = 0; y < j2k.data.rows; ++y) {
        for (int x = 0; x < j2k.data.columns; ++x)
            difference += std::abs(double(j2k.Grey(x, y) - jpeg.Grey(x, y)));
    }
    // The mean absolute difference per pixel must stay below 8.
    EXPECT_LT(difference / (j2k.data.rows * j2k.data.columns), 8.0);
}

TEST(ImageInputData, LossyJpegTwoThousandCtHasPlausibleDensities)
{
    DecodedImage image(TestFile("693_J2KI.dcm"));
    ASSERT_TRUE(image.decoded);
    ASSERT_EQ(DcmImageSigned16, image.data.kind);
    EXPECT_EQ(-1024.0, image.data.rescaleIntercept);
    EXPECT_EQ(1.0, image.data.rescaleSlope);
    // With the slope asserted to be 1, stored value plus intercept is the rescaled density.
    const double outside = image.Grey(5, 5) + image.data.rescaleIntercept;
    const double brain = image.Grey(256, 256) + image.data.rescaleIntercept;
    // Outside the head is air, at or below -1000; the centre pixel must fall within 0 to 80.
    EXPECT_LE(outside, -1000.0);
    EXPECT_GE(brain, 0.0);
    EXPECT_LE(brain, 80.0);
}

} // namespace
