/*
 * Checks that the colour tables of DcmColors match the palette files of pydicom's test data entry
 * by entry and channel by channel, and that Hot Iron follows its ramp formulas. Each table is
 * reached through a function that returns a reference to a vector of 256 ColorData entries, and
 * the same vector on every call.
 */
#include "DcmColors.h"
#include "GXDcmFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct PaletteCase
{
    const char* file;
    // The DcmColors function that gives the table, held as a pointer so that the cases fit in a
    // constant array.
    const std::vector<ColorData>& (*table)();
};

const PaletteCase paletteCases[] = {
    {"hotiron.dcm", &DcmColors::HotIron},
    {"pet.dcm", &DcmColors::PET},
    {"hotmetalblue.dcm", &DcmColors::HotMetalBlue},
    {"pet20step.dcm", &DcmColors::PET20Step},
};

void PrintTo(const PaletteCase& c, std::ostream* out)
{
    *out << c.file;
}

class WellKnownPalettes : public ::testing::TestWithParam<PaletteCase>
{
};

// pydicom's palette files hold the standard's tables as 8-bit entries, two to a word.
TEST_P(WellKnownPalettes, MatchTheStandardsFiles)
{
    const PaletteCase& c = GetParam();
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(PaletteFile(c.file).c_str(), false));
    const std::vector<ColorData>& table = c.table();
    ASSERT_EQ(256u, table.size());
    // Red, Green and Blue Palette Color Lookup Table Data; the channel index 0, 1 or 2 picks the
    // red, green or blue member of each ColorData entry.
    const unsigned long dataTags[] = {0x00281201, 0x00281202, 0x00281203};
    for (int channel = 0; channel < 3; ++channel) {
        const unsigned char* bytes = nullptr;
        unsigned long length = 0;
        ASSERT_TRUE(file.GetDataset()->GetUint8Array(dataTags[channel], bytes, length));
        ASSERT_EQ(256u, length);
        for (int i = 0; i < 256; ++i) {
            const ColorData& colour = table[size_t(i)];
            const uint8_t value = channel == 0 ? colour.red : channel == 1 ? colour.green : colour.blue;
            EXPECT_EQ(bytes[i], value) << "entry " << i << " channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, WellKnownPalettes, ::testing::ValuesIn(paletteCases),
                         [](const auto& info) { return NamePart(info.param.file); });

TEST(WellKnownPalettes, HotIronRampsRedThenGreenThenBlue)
{
    const std::vector<ColorData>& hot = DcmColors::HotIron();
    // Entries 0 to 254 follow the formulas. For example, i = 200 gives red min(400, 255) = 255,
    // green 2 × (200 − 128) = 144 and blue 4 × (200 − 191) = 36. Entry 255 is checked on its own
    // because the blue formula would give 256 there.
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(std::min(2 * i, 255), hot[size_t(i)].red) << i;
        EXPECT_EQ(i < 128 ? 0 : 2 * (i - 128), hot[size_t(i)].green) << i;
        EXPECT_EQ(i < 192 ? 0 : 4 * (i - 191), hot[size_t(i)].blue) << i;
    }
    EXPECT_EQ(255, hot[255].red);   // the last entry is white
    EXPECT_EQ(255, hot[255].green);
    EXPECT_EQ(255, hot[255].blue);
    // A second call returns the same address, so the table is built once and shared by every
    // caller.
    EXPECT_EQ(&hot, &DcmColors::HotIron());
}

} // namespace
