/*
 * Tests GreyDibOfRGB and CreatePixelDib on bitmaps built by hand. Bitmap32 fills a
 * BITMAPINFOHEADER and a pixel buffer from raw bytes. GreyAt reads back an 8-bit result, and Grey
 * computes the expected luminance. The tests check the output header, the grey palette, the pixel
 * values, the handling of top-down and bottom-up input, the refusal of unusable input, and the
 * move of a GXBitmapParam.
 */
#include "core/image/DibBitmap.h"

#include "PixelRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

// A 32-bit bitmap of width x height pixels given as B, G, R, A bytes in memory order.
GXBitmapParam Bitmap32(int width, int height, const std::vector<uint8_t>& bytes)
{
    GXBitmapParam bitmap;
    // calloc zeroes the header, so biCompression is BI_RGB and every field not set below is zero.
    bitmap.info = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER)));
    bitmap.info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.info->bmiHeader.biWidth = width;
    bitmap.info->bmiHeader.biHeight = height;
    bitmap.info->bmiHeader.biPlanes = 1;
    bitmap.info->bmiHeader.biBitCount = 32;
    bitmap.bits = std::malloc(bytes.size());
    std::memcpy(bitmap.bits, bytes.data(), bytes.size());
    return bitmap;
}

uint8_t Grey(int red, int green, int blue)
{
    // The weights are 0.299, 0.587 and 0.114, and the sum is truncated. For (10, 200, 90) that is
    // 2.99 + 117.4 + 10.26 = 130.65, which gives 130.
    return uint8_t(0.299 * red + 0.587 * green + 0.114 * blue);
}

uint8_t GreyAt(const GXBitmapParam& bitmap, int x, int y)
{
    // Rows of the 8-bit output are padded to 4 bytes, so a width of 2 gives a stride of 4.
    const int stride = (bitmap.info->bmiHeader.biWidth + 3) & ~3;
    return static_cast<const uint8_t*>(bitmap.bits)[y * stride + x];
}

// Memory order: first row (255, 0, 0), (0, 255, 0); second row (0, 0, 255), (10, 200, 90).
const std::vector<uint8_t> twoRows = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 90, 200, 10, 0};

TEST(DibBitmap, GreyOfRgbWeighsTheChannels)
{
    // A negative height marks a top-down bitmap, so the first row in memory is the top row.
    const GXBitmapParam in = Bitmap32(2, -2, twoRows);
    GXBitmapParam out;
    ASSERT_TRUE(GreyDibOfRGB(in, out));
    const BITMAPINFOHEADER& header = out.info->bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 2);
    EXPECT_EQ(header.biHeight, -2);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biCompression, DWORD(BI_RGB));
    // The output palette is a grey ramp, so entry 200 holds 200 in its colour channels.
    EXPECT_EQ(out.info->bmiColors[200].rgbRed, 200);
    EXPECT_EQ(out.info->bmiColors[200].rgbBlue, 200);
    EXPECT_EQ(GreyAt(out, 0, 0), Grey(255, 0, 0));
    EXPECT_EQ(GreyAt(out, 1, 0), Grey(0, 255, 0));
    EXPECT_EQ(GreyAt(out, 0, 1), Grey(0, 0, 255));
    EXPECT_EQ(GreyAt(out, 1, 1), Grey(10, 200, 90));
}

TEST(DibBitmap, BottomUpInputStaysUpright)
{
    // The same memory holds the second row first when the bitmap is bottom-up.
    const GXBitmapParam in = Bitmap32(2, 2, twoRows);
    GXBitmapParam out;
    ASSERT_TRUE(GreyDibOfRGB(in, out));
    // In a bottom-up input the first memory row is the bottom one, so the upright output has (0,
    // 0, 255) on its top row.
    EXPECT_EQ(out.info->bmiHeader.biHeight, -2);
    EXPECT_EQ(GreyAt(out, 0, 0), Grey(0, 0, 255));
    EXPECT_EQ(GreyAt(out, 0, 1), Grey(255, 0, 0));
}

TEST(DibBitmap, GreyOfRgbRefusesOtherBitmaps)
{
    GXBitmapParam out;
    GXBitmapParam noBits = Bitmap32(2, 2, twoRows);
    std::free(noBits.bits);
    noBits.bits = nullptr;
    GXBitmapParam depth24 = Bitmap32(2, 2, twoRows);
    depth24.info->bmiHeader.biBitCount = 24;
    // A default GXBitmapParam has neither header nor bits.
    EXPECT_FALSE(GreyDibOfRGB(GXBitmapParam(), out));
    EXPECT_FALSE(GreyDibOfRGB(noBits, out));
    EXPECT_FALSE(GreyDibOfRGB(depth24, out));
    // out.info is still null after all three refusals, so a refused input writes no header.
    EXPECT_EQ(out.info, nullptr);
}

TEST(DibBitmap, PixelDibTakesThePaletteColours)
{
    DcmImageInputData record = MakeRecord<uint8_t>(DcmImageGrey8, 1, 2, {0, 255});
    GXBitmapParam bitmap;
    // Width 0 windows over the image's value range, so the grey value 255 stays index 255 while
    // the colours come from the PET palette.
    ASSERT_TRUE(CreatePixelDib(record, GreyLook{0, 0, false, &DcmColors::PET()}, bitmap));
    EXPECT_EQ(bitmap.info->bmiHeader.biBitCount, 8);
    const ColorData colour = DcmColors::PET()[100];
    EXPECT_EQ(bitmap.info->bmiColors[100].rgbRed, colour.red);
    EXPECT_EQ(bitmap.info->bmiColors[100].rgbGreen, colour.green);
    EXPECT_EQ(bitmap.info->bmiColors[100].rgbBlue, colour.blue);
    EXPECT_EQ(static_cast<const uint8_t*>(bitmap.bits)[1], 255);

    // The move hands info to the new object and leaves the source with a null header.
    GXBitmapParam moved = std::move(bitmap);
    EXPECT_EQ(bitmap.info, nullptr);
    EXPECT_NE(moved.info, nullptr);
    record.Release();
    // A released record is refused even when the output already holds a bitmap.
    EXPECT_FALSE(CreatePixelDib(record, GreyLook{}, moved));
}

} // namespace
