/*
 * Tests that CreatePixelBitmap turns a pixel record into a GDI+ bitmap. Grey records become 8-bit
 * indexed bitmaps whose indexes follow the window, inversion and Monochrome1, and whose 256-entry
 * table is a grey ramp or a 256-colour palette. RGB and ARGB records keep their colours. Empty,
 * short or unknown records give no bitmap. Each record is held in Owned, and each bitmap in a
 * unique_ptr, so both are released however a test ends.
 */
#include "core/image/PixelBitmap.h"

#include "PixelRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using BitmapPtr = std::unique_ptr<Gdiplus::Bitmap>;

// Holds a record and releases its data when the test scope ends, also when an ASSERT returns
// early.
struct Owned
{
    DcmImageInputData data;
    ~Owned() { data.Release(); }
};

// Three columns, so that each 8-bit row is padded to four bytes.
const std::vector<int16_t> greyValues = {-1000, -200, 0, 40, 90, 3000};

TEST(PixelBitmap, GreyPixelsFollowTheDicomWindow)
{
    // Two rows of three columns; the checks below compute each expected index from the stored
    // value times 2 minus 24.
    Owned record{MakeRecord<int16_t>(DcmImageSigned16, 2, 3, greyValues, -24, 2)};
    struct Look
    {
        double centre, width;
    } looks[] = {{40, 400}, {60, 1}, {-500, 1500}};
    for (const Look& look : looks) {
        BitmapPtr bitmap(CreatePixelBitmap(record.data, GreyLook{look.centre, look.width, false, nullptr}));
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->GetPixelFormat(), PixelFormat8bppIndexed);
        ASSERT_EQ(bitmap->GetWidth(), 3u);
        ASSERT_EQ(bitmap->GetHeight(), 2u);
        const std::vector<uint8_t> indexes = ReadIndexes(*bitmap);
        ASSERT_EQ(indexes.size(), greyValues.size());
        for (size_t i = 0; i < greyValues.size(); ++i) {
            // For the stored value 40 the windowed input is 40 × 2 − 24 = 56; the 0.5 tolerance
            // allows for rounding to a whole index.
            const double expected = WindowOutput(greyValues[i] * 2.0 - 24, look.centre, look.width);
            EXPECT_LE(std::fabs(indexes[i] - expected), 0.5)
                << "value " << greyValues[i] << " window " << look.centre;
        }
    }
}

TEST(PixelBitmap, InversionAndMonochrome1FlipTheIndexes)
{
    Owned record{MakeRecord<int16_t>(DcmImageSigned16, 2, 3, greyValues)};
    Owned monochrome1{MakeRecord<int16_t>(DcmImageSigned16 | DcmImageMonochrome1, 2, 3, greyValues)};
    const GreyLook plain{40, 400, false, nullptr};
    const GreyLook inverse{40, 400, true, nullptr};
    // Each bitmap is read at once and the temporary unique_ptr frees it at the end of the
    // statement.
    const std::vector<uint8_t> upright = ReadIndexes(*BitmapPtr(CreatePixelBitmap(record.data, plain)));
    const std::vector<uint8_t> inverted = ReadIndexes(*BitmapPtr(CreatePixelBitmap(record.data, inverse)));
    const std::vector<uint8_t> flagged = ReadIndexes(*BitmapPtr(CreatePixelBitmap(monochrome1.data, plain)));
    ASSERT_EQ(upright.size(), greyValues.size());
    for (size_t i = 0; i < upright.size(); ++i) {
        // Both inversion and the Monochrome1 flag mirror every index, so 0 becomes 255 and 100
        // becomes 155.
        EXPECT_EQ(inverted[i], 255 - upright[i]);
        EXPECT_EQ(flagged[i], 255 - upright[i]);
    }
}

TEST(PixelBitmap, WidthZeroStretchesTheValueRange)
{
    Owned record{MakeRecord<int16_t>(DcmImageSigned16, 2, 3, greyValues)};
    // With width 0 the smallest stored value, −1000 and first in the list, must map to 0, and the
    // largest, 3000 and last, to 255.
    const std::vector<uint8_t> indexes =
        ReadIndexes(*BitmapPtr(CreatePixelBitmap(record.data, GreyLook{0, 0, false, nullptr})));
    ASSERT_EQ(indexes.size(), greyValues.size());
    EXPECT_EQ(indexes.front(), 0);
    EXPECT_EQ(indexes.back(), 255);
}

TEST(PixelBitmap, PaletteOf256ColoursReplacesTheGreyRamp)
{
    Owned record{MakeRecord<uint8_t>(DcmImageGrey8, 1, 2, {0, 255})};
    const std::vector<ColorData>& hotIron = DcmColors::HotIron();
    ASSERT_EQ(hotIron.size(), 256u);
    // One entry short of 256, so the checks expect it to be ignored in favour of the grey ramp.
    const std::vector<ColorData> shortPalette(hotIron.begin(), hotIron.end() - 1);
    struct Case
    {
        const char* name;
        const std::vector<ColorData>* palette;
        bool coloured;
    } cases[] = {
        {"none", nullptr, false}, {"hot iron", &hotIron, true}, {"255 colours", &shortPalette, false}};
    for (const Case& c : cases) {
        BitmapPtr bitmap(CreatePixelBitmap(record.data, GreyLook{0, 0, false, c.palette}));
        ASSERT_TRUE(bitmap) << c.name;
        const std::vector<Gdiplus::ARGB> colours = ReadPalette(*bitmap);
        ASSERT_EQ(colours.size(), 256u) << c.name;
        // Steps of 51 check entries 0, 51, 102, 153, 204 and 255, both ends of the table included.
        for (int i = 0; i < 256; i += 51) {
            const ColorData expected =
                c.coloured ? hotIron[i] : ColorData{uint8_t(i), uint8_t(i), uint8_t(i)};
            EXPECT_EQ(colours[i], Gdiplus::Color::MakeARGB(255, expected.red, expected.green, expected.blue))
                << c.name << " entry " << i;
        }
    }
}

TEST(PixelBitmap, ColourRecordsKeepTheirColours)
{
    // Two rows of two pixels (an odd byte count per 24-bit row, padded by GDI+).
    Owned rgb{MakeRecord<uint8_t>(DcmImageRGB, 2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30})};
    Owned argb{MakeRecord<uint8_t>(DcmImageARGB, 1, 2, {255, 1, 2, 3, 128, 200, 100, 50})};
    // The window, inversion and palette are all set, and the expected pixels show that a colour
    // record ignores them.
    BitmapPtr colour(CreatePixelBitmap(rgb.data, GreyLook{40, 1, true, &DcmColors::HotIron()}));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->GetPixelFormat(), PixelFormat24bppRGB);
    // Indexed as [row][column]: the first row holds red then green, the second blue then (10, 20,
    // 30).
    const Gdiplus::ARGB expected[2][2] = {
        {Gdiplus::Color::MakeARGB(255, 255, 0, 0), Gdiplus::Color::MakeARGB(255, 0, 255, 0)},
        {Gdiplus::Color::MakeARGB(255, 0, 0, 255), Gdiplus::Color::MakeARGB(255, 10, 20, 30)}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            Gdiplus::Color pixel;
            ASSERT_EQ(colour->GetPixel(x, y, &pixel), Gdiplus::Ok);
            EXPECT_EQ(pixel.GetValue(), expected[y][x]) << x << "," << y;
        }
    }

    BitmapPtr alpha(CreatePixelBitmap(argb.data, GreyLook{}));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetPixelFormat(), PixelFormat32bppARGB);
    Gdiplus::Color pixel;
    ASSERT_EQ(alpha->GetPixel(1, 0, &pixel), Gdiplus::Ok);
    // The second pixel's bytes 128, 200, 100, 50 are read back as alpha, red, green and blue in
    // that order.
    EXPECT_EQ(pixel.GetValue(), Gdiplus::Color::MakeARGB(128, 200, 100, 50));
}

TEST(PixelBitmap, RefusesEmptyIncompleteAndUnknownRecords)
{
    Owned empty{};
    // Eleven bytes where two rows of two RGB pixels need twelve.
    Owned shortRgb{MakeRecord<uint8_t>(DcmImageRGB, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})};
    // Five values for a 2 × 3 grid that needs six.
    Owned shortGrey{MakeRecord<int16_t>(DcmImageSigned16, 2, 3, {1, 2, 3, 4, 5})};
    // Kind 7 is passed as a raw number that is not one of the named kinds.
    Owned unknown{MakeRecord<uint8_t>(7, 1, 2, {1, 2})};
    Owned noRows{MakeRecord<uint8_t>(DcmImageGrey8, 0, 2, {1, 2})};
    for (const DcmImageInputData* data :
         {&empty.data, &shortRgb.data, &shortGrey.data, &unknown.data, &noRows.data})
        EXPECT_EQ(CreatePixelBitmap(*data, GreyLook{}), nullptr) << "kind " << data->kind;
}

} // namespace
