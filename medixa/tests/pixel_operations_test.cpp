/*
 * Tests GXDcmUtil's operations on decoded pixel records: windowing into 8-bit bitmap rows, reading
 * values with rescale and 16-bit clamping, zooming, building device-independent bitmaps, and
 * telling whether rescaled values are whole. Records come from MakeRecord with rows, columns,
 * values and an optional intercept and slope, and each test releases the records it makes. Grey
 * operations refuse colour, empty and too-short records.
 */
#include "DecodedImage.h"
#include "RecordFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One windowing case: the rescale applied to the stored values, then the window, and the 8-bit
// index each stored value must give.
struct WindowCase
{
    const char* name;
    double intercept, slope;
    double centre, width;
    std::vector<int16_t> stored;
    std::vector<int> indexes;   // by the DICOM linear function, worked out by hand
};

// AbdomenWindow traced: the lower edge is 40 - 0.5 - 199.5 = -160, so -160 gives 0; -159 gives
// ((-159 - 39.5) / 399 + 0.5) x 255 = 0.64, rounded to 1; 239 sits on the upper edge and gives
// 255. RescaledFirst turns 520 into 2 x 520 - 1000 = 40 before windowing. A width of 0 spans the
// values' own range 100 to 300, so 200 gives 127.5, rounded to 128. A width of 1 gives 0 up to
// 99.5 and 255 above.
const WindowCase windowCases[] = {
    {"AbdomenWindow", 0, 1, 40, 400, {-200, -160, -159, 0, 40, 100, 239, 300}, {0, 0, 1, 102, 128, 166, 255, 255}},
    {"RescaledFirst", -1000, 2, 40, 400, {400, 520, 550, 700}, {0, 128, 166, 255}},
    {"NoWindowSpansTheRange", 0, 1, 0, 0, {100, 200, 300, 300}, {0, 128, 255, 255}},
    {"WidthOneIsAThreshold", 0, 1, 100, 1, {99, 100, 101, 0}, {0, 255, 255, 0}},
};

void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

class Windowing : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(Windowing, FollowsTheLinearFunction)
{
    const WindowCase& c = GetParam();
    // One row with as many columns as there are values.
    DcmImageInputData data = MakeRecord(DcmImageSigned16, 1, int(c.stored.size()), c.stored, c.intercept, c.slope);
    // Rounded up to a multiple of four bytes, the row stride of the bitmap; 0xAB is a filler.
    std::vector<unsigned char> bits((c.stored.size() + 3) & ~size_t(3), 0xAB);
    // The two flags are inversion and bottom-up row order.
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(bits.data(), &data, c.centre, c.width, false, false));
    for (size_t i = 0; i < c.indexes.size(); ++i)
        EXPECT_EQ(c.indexes[i], bits[i]) << "stored " << c.stored[i];

    // Inversion, and MONOCHROME1, flip the result; both together cancel out.
    std::vector<unsigned char> inverse(bits.size()), monochrome1(bits.size()), both(bits.size());
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(inverse.data(), &data, c.centre, c.width, true, false));
    // Sets MONOCHROME1 on the record itself, so both calls below see it.
    data.kind |= DcmImageMonochrome1;
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(monochrome1.data(), &data, c.centre, c.width, false, false));
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(both.data(), &data, c.centre, c.width, true, false));
    for (size_t i = 0; i < c.indexes.size(); ++i) {
        EXPECT_EQ(255 - c.indexes[i], inverse[i]);
        EXPECT_EQ(255 - c.indexes[i], monochrome1[i]);
        EXPECT_EQ(c.indexes[i], both[i]);
    }
    data.Release();
}

INSTANTIATE_TEST_SUITE_P(Records, Windowing, ::testing::ValuesIn(windowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three columns leave one padding byte in each four-byte row, which stays at its filler 7; the
// last flag writes the last row first.
TEST(Windowing, RowsAtAFourByteStrideTopDownOrBottomUp)
{
    // 3 columns, 2 rows: values 0 and 255 after a window of the range.
    DcmImageInputData data = MakeRecord<uint8_t>(DcmImageGrey8, 2, 3, {0, 0, 0, 255, 255, 255});
    std::vector<unsigned char> bits(8, 7);
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(bits.data(), &data, 0, 0, false, false));
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 7, 255, 255, 255, 7}), bits);
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(bits.data(), &data, 0, 0, false, true));
    EXPECT_EQ((std::vector<unsigned char>{255, 255, 255, 7, 0, 0, 0, 7}), bits);
    data.Release();
}

// Without a window, 32-bit values are scaled from their minimum to their maximum onto 0 to 255; a
// 10 x 10 corner is checked at a stride of 12 bytes, within half a step for rounding.
TEST(Windowing, ThirtyTwoBitDoseWithoutWindow)
{
    DecodedImage dose(TestFile("rtdose.dcm"));
    ASSERT_TRUE(dose.decoded);
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(GXDcmUtil::GetMinMaxPixelValues(&dose.data, minimum, maximum));
    std::vector<unsigned char> bits(12 * 10);
    ASSERT_TRUE(GXDcmUtil::SetBitmapData8Bits(bits.data(), &dose.data, 0, 0, false, false));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const double expected = (double(dose.Grey(x, y)) - minimum) / (maximum - minimum) * 255;
            EXPECT_NEAR(expected, bits[y * 12 + x], 0.5);
        }
    }
}

TEST(PixelRecords, ColourAndEmptyRecordsHaveNoGreyValues)
{
    DcmImageInputData rgb = MakeRecord<uint8_t>(DcmImageRGB, 1, 1, {1, 2, 3});
    // A default-constructed record holds no image.
    DcmImageInputData empty;
    unsigned char bits[4];
    short values[1];
    double value;
    EXPECT_FALSE(GXDcmUtil::SetBitmapData8Bits(bits, &rgb, 0, 0, false, false));
    EXPECT_FALSE(GXDcmUtil::SetBitmapData8Bits(bits, &empty, 0, 0, false, false));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelData(&rgb, values, 1));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelValue(&rgb, 0, 0, value));
    EXPECT_FALSE(GXDcmUtil::GetMinMaxPixelValues(&empty, value, value));
    rgb.Release();
}

TEST(PixelRecords, ShortRecordsAreRefused)
{
    // A record whose byte count does not cover rows x columns values.
    DcmImageInputData data = MakeRecord<int16_t>(DcmImageSigned16, 2, 2, {1, 2, 3});
    unsigned char bits[8];
    short values[4];
    double value;
    // 3 values of 2 bytes for 2 x 2 pixels: the byte count of 6 is short of 8.
    EXPECT_FALSE(GXDcmUtil::SetBitmapData8Bits(bits, &data, 0, 0, false, false));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelData(&data, values, 4));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelValue(&data, 0, 0, value));
    data.Release();
}

TEST(PixelRecords, SixteenBitValuesClampedToTheirRange)
{
    // 32-bit values clamp to -32768 and 32767.
    DcmImageInputData data = MakeRecord<int32_t>(DcmImageSigned32, 1, 4, {-40000, -5, 7, 1000000});
    short values[4] = {};
    // A count of 3 does not cover the 4 pixels.
    EXPECT_FALSE(GXDcmUtil::GetImagePixelData(&data, values, 3));
    ASSERT_TRUE(GXDcmUtil::GetImagePixelData(&data, values, 4));
    EXPECT_EQ(-32768, values[0]);
    EXPECT_EQ(-5, values[1]);
    EXPECT_EQ(7, values[2]);
    EXPECT_EQ(32767, values[3]);
    data.Release();
}

TEST(PixelRecords, MappedValuesAreRoundedAndClampedToSixteenBits)
{
    // The arguments after the record are the slope, the intercept, the output buffer and its
    // count.
    DcmImageInputData data = MakeRecord<uint16_t>(DcmImageUnsigned16, 1, 6, {0, 1, 3, 32768, 40000, 65535});
    short values[6] = {};
    // A count of 5 does not cover the 6 pixels.
    EXPECT_FALSE(GXDcmUtil::GetMappedPixelData(&data, 1, 0, values, 5));
    // Shifted by -32768: the whole unsigned range in order.
    ASSERT_TRUE(GXDcmUtil::GetMappedPixelData(&data, 1, -32768, values, 6));
    // 40000 - 32768 = 7232 and 65535 - 32768 = 32767, so no value clamps.
    EXPECT_EQ((std::vector<short>{-32768, -32767, -32765, 0, 7232, 32767}),
              std::vector<short>(values, values + 6));
    // Halved with 0.25 added: 0.25, 0.75, 1.75, ... round to the nearest whole number; the
    // top is clamped.
    ASSERT_TRUE(GXDcmUtil::GetMappedPixelData(&data, 0.5, 0.25, values, 6));
    EXPECT_EQ((std::vector<short>{0, 1, 2, 16384, 20000, 32767}), std::vector<short>(values, values + 6));
    // A slope of -1 turns 65535 into -65535, clamped to -32768.
    ASSERT_TRUE(GXDcmUtil::GetMappedPixelData(&data, -1, 0, values, 6));
    EXPECT_EQ(-32768, values[5]);
    DcmImageInputData rgb = MakeRecord<uint8_t>(DcmImageRGB, 1, 1, {1, 2, 3});
    // Colour records have no grey values to map.
    EXPECT_FALSE(GXDcmUtil::GetMappedPixelData(&rgb, 1, 0, values, 6));
    rgb.Release();
    data.Release();
}

TEST(PixelRecords, SixteenBitAndRgbBuffers)
{
    // The GXData2D element type picks the kind: short for grey, unsigned long for colour, and a
    // mismatch is refused.
    DcmImageInputData grey = MakeRecord<uint16_t>(DcmImageUnsigned16, 2, 2, {0, 100, 40000, 65535});
    DcmImageInputData rgb = MakeRecord<uint8_t>(DcmImageRGB, 1, 2, {1, 2, 3, 250, 251, 252});
    DcmImageInputData argb = MakeRecord<uint8_t>(DcmImageARGB, 1, 1, {9, 1, 2, 3});
    GXData2D<short> values;
    GXData2D<unsigned long> colours;
    ASSERT_TRUE(GXDcmUtil::GetImagePixelData(&grey, values));
    EXPECT_EQ(2, values.rows);
    EXPECT_EQ(2, values.columns);
    // 40000 and 65535 are above 32767 and clamp to it.
    EXPECT_EQ((std::vector<short>{0, 100, 32767, 32767}), std::vector<short>(values.data, values.data + 4));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelData(&grey, colours));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelData(&rgb, values));
    ASSERT_TRUE(GXDcmUtil::GetImagePixelData(&rgb, colours));
    // Packed as 0xRRGGBB, the first byte highest.
    EXPECT_EQ(0x010203ul, colours.data[0]);
    EXPECT_EQ(0xFAFBFCul, colours.data[1]);
    ASSERT_TRUE(GXDcmUtil::GetImagePixelData(&argb, colours));
    EXPECT_EQ(1u, colours.count);
    // The alpha byte 9 is dropped and one colour comes out of the one pixel.
    EXPECT_EQ(0x010203ul, colours.data[0]);
    grey.Release();
    rgb.Release();
    argb.Release();
}

TEST(PixelRecords, PixelValuesAreRescaledAndBoundsChecked)
{
    // A value read is stored x 0.5 - 1024.
    DcmImageInputData data = MakeRecord<uint16_t>(DcmImageUnsigned16, 2, 2, {0, 100, 40000, 65535}, -1024, 0.5);
    double value = 123;
    // The arguments are column then row: (1, 0) holds 100, so 100 x 0.5 - 1024 = -974.
    EXPECT_TRUE(GXDcmUtil::GetImagePixelValue(&data, 1, 0, value));
    EXPECT_DOUBLE_EQ(-974.0, value);
    // (0, 1) holds 40000, so 40000 x 0.5 - 1024 = 18976.
    EXPECT_TRUE(GXDcmUtil::GetImagePixelValue(&data, 0, 1, value));
    EXPECT_DOUBLE_EQ(18976.0, value);
    value = 123;
    // Outside the image, including a negative column, the call fails and leaves the value as it
    // was.
    EXPECT_FALSE(GXDcmUtil::GetImagePixelValue(&data, 2, 0, value));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelValue(&data, 0, 2, value));
    EXPECT_FALSE(GXDcmUtil::GetImagePixelValue(&data, -1, 0, value));
    EXPECT_EQ(123, value);

    double minimum, maximum;
    // The bounds are rescaled too: 0 gives -1024, and 65535 x 0.5 - 1024 = 31743.5.
    ASSERT_TRUE(GXDcmUtil::GetMinMaxPixelValues(&data, minimum, maximum));
    EXPECT_DOUBLE_EQ(-1024.0, minimum);
    EXPECT_DOUBLE_EQ(31743.5, maximum);
    data.Release();
}

TEST(Zoom, ShrinkingAveragesAreas)
{
    // A 4 x 4 image, each 2 x 2 block with its own values.
    DcmImageInputData data = MakeRecord<int16_t>(DcmImageSigned16, 4, 4,
                                                 {0, 2, 10, 10, 4, 6, 10, 10, -8, -8, 1, 3, -8, -8, 5, 7}, -1024, 1);
    DcmImageInputData small;
    // The arguments after the output are columns then rows, as 4 by 1 below shows.
    ASSERT_TRUE(GXDcmUtil::ZoomImagePixelData(&data, &small, 2, 2));
    EXPECT_EQ(DcmImageSigned16, small.kind);
    EXPECT_EQ(2, small.rows);
    EXPECT_EQ(2, small.columns);
    // 2 x 2 values of 2 bytes; the new buffer is owned by the output and freed by Release, and the
    // rescale carries over.
    EXPECT_EQ(8u, small.byteCount);
    EXPECT_EQ(1, small.ownsBuffer);
    EXPECT_EQ(-1024.0, small.rescaleIntercept);
    const int16_t* v = reinterpret_cast<const int16_t*>(small.buffer);
    // The blocks average to (0 + 2 + 4 + 6) / 4 = 3, 10, -8 and (1 + 3 + 5 + 7) / 4 = 4.
    EXPECT_EQ(3, v[0]);
    EXPECT_EQ(10, v[1]);
    EXPECT_EQ(-8, v[2]);
    EXPECT_EQ(4, v[3]);
    small.Release();
    data.Release();
}

TEST(Zoom, EnlargingInterpolatesBetweenPixelCentres)
{
    // 1 x 2 to 1 x 4: the new pixel centres sit at 0.25 and 0.75 of the way between the old ones.
    DcmImageInputData data = MakeRecord<uint8_t>(DcmImageRGB, 1, 2, {0, 100, 200, 100, 0, 200});
    DcmImageInputData wide;
    ASSERT_TRUE(GXDcmUtil::ZoomImagePixelData(&data, &wide, 4, 1));
    EXPECT_EQ(DcmImageRGB, wide.kind);
    // The new centres map to old positions -0.25, 0.25, 0.75 and 1.25; the outer two clamp to the
    // old pixels, and 0.25 gives 0.75 x (0, 100, 200) + 0.25 x (100, 0, 200) = (25, 75, 200).
    const std::vector<unsigned char> expected = {0, 100, 200, 25, 75, 200, 75, 25, 200, 100, 0, 200};
    EXPECT_EQ(expected, std::vector<unsigned char>(wide.buffer, wide.buffer + wide.byteCount));
    wide.Release();
    data.Release();
}

TEST(Zoom, KeepsMonochromeOneAndRefusesBadSizes)
{
    DcmImageInputData data = MakeRecord<uint8_t>(DcmImageGrey8 | DcmImageMonochrome1, 1, 1, {9});
    DcmImageInputData out;
    // Refused: zero columns, 70000 rows, and the same record as source and output.
    EXPECT_FALSE(GXDcmUtil::ZoomImagePixelData(&data, &out, 0, 5));
    EXPECT_FALSE(GXDcmUtil::ZoomImagePixelData(&data, &out, 5, 70000));
    EXPECT_FALSE(GXDcmUtil::ZoomImagePixelData(&data, &data, 5, 5));
    // Three columns and two rows of one pixel, the MONOCHROME1 flag kept.
    ASSERT_TRUE(GXDcmUtil::ZoomImagePixelData(&data, &out, 3, 2));
    EXPECT_EQ(DcmImageGrey8 | DcmImageMonochrome1, out.kind);
    EXPECT_EQ(std::vector<unsigned char>(6, 9), std::vector<unsigned char>(out.buffer, out.buffer + 6));
    out.Release();
    data.Release();
}

TEST(DeviceIndependentBitmap, GreyRgbAndArgb)
{
    DcmImageInputData grey = MakeRecord<uint8_t>(DcmImageGrey8, 1, 2, {0, 255});
    DcmImageInputData rgb = MakeRecord<uint8_t>(DcmImageRGB, 1, 2, {1, 2, 3, 4, 5, 6});
    DcmImageInputData argb = MakeRecord<uint8_t>(DcmImageARGB, 1, 1, {9, 1, 2, 3});
    BITMAPINFO* info = nullptr;
    void* bits = nullptr;

    // The info and bits come back allocated, freed with std::free; the last argument inverts, so 0
    // becomes 255.
    ASSERT_TRUE(GXDcmUtil::CreateBitmapByPixelData(&grey, info, bits, 0, 0, true));
    EXPECT_EQ(8, info->bmiHeader.biBitCount);
    EXPECT_EQ(2, info->bmiHeader.biWidth);
    // A negative height marks top-down rows, and the 8-bit palette is a grey ramp with entry n
    // equal to n.
    EXPECT_EQ(-1, info->bmiHeader.biHeight);
    EXPECT_EQ(200, info->bmiColors[200].rgbGreen);
    EXPECT_EQ(255, static_cast<unsigned char*>(bits)[0]);   // inverted
    EXPECT_EQ(0, static_cast<unsigned char*>(bits)[1]);
    std::free(info);
    std::free(bits);

    ASSERT_TRUE(GXDcmUtil::CreateBitmapByPixelData(&rgb, info, bits, 0, 0, false));
    EXPECT_EQ(24, info->bmiHeader.biBitCount);
    const unsigned char* bgr = static_cast<unsigned char*>(bits);
    // 24-bit rows hold each pixel as blue, green, red.
    EXPECT_EQ((std::vector<unsigned char>{3, 2, 1, 6, 5, 4}), std::vector<unsigned char>(bgr, bgr + 6));
    std::free(info);
    std::free(bits);

    ASSERT_TRUE(GXDcmUtil::CreateBitmapByPixelData(&argb, info, bits, 0, 0, false));
    EXPECT_EQ(32, info->bmiHeader.biBitCount);
    const unsigned char* bgra = static_cast<unsigned char*>(bits);
    // 32-bit rows hold blue, green, red, then the alpha byte.
    EXPECT_EQ((std::vector<unsigned char>{3, 2, 1, 9}), std::vector<unsigned char>(bgra, bgra + 4));
    std::free(info);
    std::free(bits);
    grey.Release();
    rgb.Release();
    argb.Release();
}

} // namespace

TEST(PixelRecords, WholeValuesAreFoundWhateverTheRescale)
{
    struct Case
    {
        const char* name;
        DcmImageInputData data;
        bool whole;
    };
    // Whole means stored x slope + intercept has no fraction: -6, 0 and 74 halve to whole numbers,
    // but 1 halves to 0.5; 366 x 0.1 is 36.6; 1 x 0.5 + 0.5 = 1 and 255 x 0.5 + 0.5 = 128; 4 +
    // 0.25 is not whole.
    Case cases[] = {
        {"slope 1", MakeRecord<int16_t>(DcmImageSigned16, 1, 3, {-3, 0, 7}, -1024, 1), true},
        {"slope 0.5 over even values", MakeRecord<int16_t>(DcmImageSigned16, 1, 3, {-6, 0, 74}, 0, 0.5), true},
        {"slope 0.5 with one odd value", MakeRecord<int16_t>(DcmImageSigned16, 1, 3, {-6, 1, 74}, 0, 0.5), false},
        {"slope 0.1 over tens", MakeRecord<uint16_t>(DcmImageUnsigned16, 1, 3, {370, 8130, 65530}, 0, 0.1), true},
        {"slope 0.1 over 366", MakeRecord<uint16_t>(DcmImageUnsigned16, 1, 2, {370, 366}, 0, 0.1), false},
        {"intercept 0.5 over odd values, slope 0.5", MakeRecord<uint8_t>(DcmImageGrey8, 1, 2, {1, 255}, 0.5, 0.5),
         true},
        {"intercept 0.25", MakeRecord<int32_t>(DcmImageSigned32, 1, 1, {4}, 0.25, 1), false},
        {"colour", MakeRecord<uint8_t>(DcmImageRGB, 1, 1, {1, 2, 3}), false},
    };
    for (Case& c : cases) {
        EXPECT_EQ(GXDcmUtil::HasWholePixelValues(&c.data), c.whole) << c.name;
        c.data.Release();
    }
    DcmImageInputData empty;
    // An empty record and a null pointer give false, as colour does.
    EXPECT_FALSE(GXDcmUtil::HasWholePixelValues(&empty));
    EXPECT_FALSE(GXDcmUtil::HasWholePixelValues(nullptr));
}
