/*
 * Tests the colour-palette lookups and the JSON library reader of GXDisplayConfig. Helpers build
 * palette JSON text from a generator per colour, so each test states only the colours it checks.
 * Fixture tests use their own configuration rather than the process-wide one; only the last test
 * goes through the exported function and GetInstance. The cases cover exact name matching,
 * truncation and low-byte wrapping of numbers, skipped entries, errors that stop the reading, and
 * replacement of the library by every call.
 */
#include "core/display/GXDisplayConfig.h"

#include "GXPaletteLibs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A palette entry whose value i is the text that valueAt(i) gives.
template <typename ValueAt>
std::string PaletteJson(const std::string& name, int count, ValueAt valueAt)
{
    std::string values;
    // count may be above or below 256 to test the reader's cut and its size check.
    for (int i = 0; i < count; ++i)
        values += std::string(i ? "," : "") + valueAt(i);
    return "{\"name\":\"" + name + "\",\"values\":[" + values + "]}";
}

// Colour i is (i, 255 - i, i / 2), so every entry differs from its neighbours.
std::string RampJson(const std::string& name, int count = 256)
{
    return PaletteJson(name, count, [](int i) {
        // Colour 200 gives (200, 55, 100), colour 3 gives (3, 252, 1) and colour 10 gives (10,
        // 245, 5), as the tests below expect.
        return "[" + std::to_string(i) + "," + std::to_string(255 - i) + "," + std::to_string(i / 2) + "]";
    });
}

// Every colour is [red, 0, 0].
std::string FlatJson(const std::string& name, const std::string& red)
{
    // red is pasted in as raw JSON, so it can be any value such as "true" or "1e300".
    return PaletteJson(name, 256, [&](int) { return "[" + red + ",0,0]"; });
}

// An entry whose values are an object of count members, each [1, 2, 3].
std::string ObjectOfValues(const std::string& name, int count)
{
    std::string members;
    for (int i = 0; i < count; ++i)
        members += (i ? ",\"k" : "\"k") + std::to_string(1000 + i) + "\":[1,2,3]";
    return "{\"name\":\"" + name + "\",\"values\":{" + members + "}}";
}

bool SameColor(const ColorData& colour, int red, int green, int blue)
{
    return colour.red == red && colour.green == green && colour.blue == blue;
}

// The library's entry of that name; fails the test when there is none.
const std::vector<ColorData>& Palette(const GXDisplayConfig& config, const char* name)
{
    // Returned when the lookup fails so that the caller still gets a reference.
    static const std::vector<ColorData> none;
    const std::vector<ColorData>* palette = config.GetColorPalette(name);
    EXPECT_NE(palette, nullptr) << name;
    return palette ? *palette : none;
}

class ColorPalettes : public ::testing::Test
{
protected:
    GXDisplayConfig m_config{GXString("absent-layout.xml")};
};

TEST(ColorPaletteName, NamesTheBuiltInPalettesOnly)
{
    EXPECT_STREQ("kyGrayscale", ColorPaletteName(GXPaletteGrayscale));
    EXPECT_STREQ("kyHotIRon", ColorPaletteName(GXPaletteHotIron));
    EXPECT_STREQ("kyPET", ColorPaletteName(GXPalettePET));
    EXPECT_STREQ("kyHotMetalBlue", ColorPaletteName(GXPaletteHotMetalBlue));
    EXPECT_STREQ("kyPET20Step", ColorPaletteName(GXPalettePET20Step));
    // 5 is one past the last table entry and -1 is before the first.
    EXPECT_STREQ("", ColorPaletteName(GXColorPalette(5)));
    EXPECT_STREQ("", ColorPaletteName(GXColorPalette(-1)));
}

TEST_F(ColorPalettes, BuiltInNamesGiveTheDicomLibrarysTablesEvenWhenTheLibraryHasThem)
{
    ASSERT_TRUE(
        m_config.ReadColorPaletteLibs(("[" + RampJson("kyPET") + "," + RampJson("kyHotIRon") + "]").c_str()));
    // The built-in tables win even though the library just read holds "kyPET" and "kyHotIRon"
    // entries.
    EXPECT_EQ(&DcmColors::HotIron(), m_config.GetColorPalette("kyHotIRon"));
    EXPECT_EQ(&DcmColors::PET(), m_config.GetColorPalette("kyPET"));
    EXPECT_EQ(&DcmColors::HotMetalBlue(), m_config.GetColorPalette("kyHotMetalBlue"));
    EXPECT_EQ(&DcmColors::PET20Step(), m_config.GetColorPalette("kyPET20Step"));
}

TEST_F(ColorPalettes, UnknownNamesGiveNull)
{
    // "kyGrayscale" has no built-in table and the library is empty; "kypet" and "kyHotIron" differ
    // from built-in names only in case.
    for (const char* name : {"kyGrayscale", "kypet", "kyHotIron", "", "Ramp"})
        EXPECT_EQ(nullptr, m_config.GetColorPalette(name)) << name;
    EXPECT_EQ(nullptr, m_config.GetColorPalette(nullptr));
}

TEST_F(ColorPalettes, LibraryEntriesAreFoundByExactName)
{
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(
        ("[" + RampJson("kyGrayscale") + "," + FlatJson("Warm", "9") + "," + FlatJson("Warm", "7") + "]")
            .c_str()));
    // Ramp colour 200 is (200, 255 - 200, 200 / 2).
    EXPECT_TRUE(SameColor(Palette(m_config, "kyGrayscale")[200], 200, 55, 100));
    EXPECT_TRUE(SameColor(Palette(m_config, "Warm")[0], 9, 0, 0)) << "the first entry of a name wins";
    EXPECT_EQ(nullptr, m_config.GetColorPalette("warm"));
    EXPECT_EQ(nullptr, m_config.GetColorPalette("Warm "));
}

TEST_F(ColorPalettes, EntryKeepsItsFirst256ColoursAndShortEntriesAreSkipped)
{
    // "Long" keeps its first 256 colours; "Short" fails the size check and is skipped without
    // stopping the reading, so "Exact" is still read.
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(
        ("[" + RampJson("Long", 300) + "," + RampJson("Short", 255) + "," + RampJson("Exact") + "]")
            .c_str()));
    for (const char* name : {"Long", "Exact"}) {
        const std::vector<ColorData>& palette = Palette(m_config, name);
        ASSERT_EQ(256u, palette.size()) << name;
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(SameColor(palette[size_t(i)], i, 255 - i, i / 2)) << name << " colour " << i;
    }
    EXPECT_EQ(nullptr, m_config.GetColorPalette("Short"));
}

TEST_F(ColorPalettes, NumbersAreTruncatedAndCutToTheirLow8Bits)
{
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(
        ("[" + PaletteJson("Mixed", 256, [](int i) { return i == 0 ? "[300,-1,2.9]" : "[0,0,0]"; }) + "]")
            .c_str()));
    // 300 has low byte 300 - 256 = 44; -1 becomes 0xFFFFFFFF whose low byte is 255; 2.9 truncates
    // to 2.
    EXPECT_TRUE(SameColor(Palette(m_config, "Mixed")[0], 44, 255, 2));

    // Beyond the int32 range a number is clamped to it first: 0x7FFFFFFF and -0x80000000.
    const struct
    {
        const char* json;
        int red;
    } cases[] = {
        {"0", 0},       {"255", 255},  {"256", 0},          {"511", 255},       {"-1", 255},
        {"-2.9", 254},  {"-0.5", 0},   {"65.99", 65},       {"true", 1},        {"false", 0},
        {"1e300", 255}, {"-1e300", 0}, {"2147483648", 255}, {"-2147483649", 0}, {"18446744073709551615", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Each call replaces the library, so "Flat" is always the entry of the current case.
        ASSERT_TRUE(m_config.ReadColorPaletteLibs(("[" + FlatJson("Flat", c.json) + "]").c_str()));
        EXPECT_TRUE(SameColor(Palette(m_config, "Flat")[128], c.red, 0, 0));
    }
}

TEST_F(ColorPalettes, ColourThatIsNotThreeNumbersIsBlack)
{
    const char* const odd[] = {"7", "\"red\"", "{\"r\":1,\"g\":2,\"b\":3}", "[9,9]", "[]", "null"};
    // The first six colours are not arrays of three or more, so they stay black without ending the
    // reading; from colour 6 on, only the first three numbers are read, so the trailing string
    // throws nothing.
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(
        ("[" +
         PaletteJson("Odd", 256, [&](int i) { return i < 6 ? std::string(odd[i]) : "[1,2,3,\"extra\"]"; }) +
         "]")
            .c_str()));
    const std::vector<ColorData>& palette = Palette(m_config, "Odd");
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SameColor(palette[size_t(i)], 0, 0, 0)) << odd[i];
    EXPECT_TRUE(SameColor(palette[6], 1, 2, 3)) << "numbers after the third are not read";
}

TEST_F(ColorPalettes, ValuesThatAreNotAListSkipTheEntry)
{
    // Missing values, a string of values and an object of 255 members each make the entry skipped
    // while the reading still returns true.
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(("[{\"name\":\"NoValues\"},"
                                               "{\"name\":\"Text\",\"values\":\"[1,2,3]\"}," +
                                               ObjectOfValues("SmallObject", 255) + "]")
                                                  .c_str()));
    for (const char* name : {"NoValues", "Text", "SmallObject"})
        EXPECT_EQ(nullptr, m_config.GetColorPalette(name)) << name;
}

TEST_F(ColorPalettes, ObjectOfEntriesIsReadInKeyOrder)
{
    // nlohmann::json iterates object members in sorted key order, so "a" (red 1) comes before "b"
    // (red 2) and is the first entry named "Same".
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(("{\"b\":" + FlatJson("Same", "2") + ",\"a\":" +
                                               FlatJson("Same", "1") + ",\"c\":" + RampJson("Other") + "}")
                                                  .c_str()));
    EXPECT_TRUE(SameColor(Palette(m_config, "Same")[0], 1, 0, 0));
    EXPECT_TRUE(SameColor(Palette(m_config, "Other")[3], 3, 252, 1));
}

TEST_F(ColorPalettes, TypeErrorEndsTheReadingAndKeepsTheEntriesBeforeIt)
{
    // Each throws a JSON library exception: a number or array has no "name" member, the third has
    // none, the fourth's name is not text, a text or null component is not a number, and the
    // 256-member object is indexed by position.
    const std::string wrong[] = {
        "5",
        "[1,2,3]",
        "{\"values\":[]}",
        "{\"name\":5,\"values\":[]}",
        PaletteJson("TextComponent", 256, [](int i) { return i == 100 ? "[1,\"2\",3]" : "[0,0,0]"; }),
        PaletteJson("NullComponent", 256, [](int i) { return i == 255 ? "[null,0,0]" : "[0,0,0]"; }),
        ObjectOfValues("BigObject", 256),
    };
    for (const std::string& bad : wrong) {
        SCOPED_TRACE(bad.substr(0, 60));
        EXPECT_FALSE(m_config.ReadColorPaletteLibs(
            ("[" + RampJson("Before") + "," + bad + "," + RampJson("After") + "]").c_str()));
        // Entries pushed before the exception stay, and "After" is never reached.
        EXPECT_NE(nullptr, m_config.GetColorPalette("Before"));
        EXPECT_EQ(nullptr, m_config.GetColorPalette("After"));
    }
}

TEST_F(ColorPalettes, TextThatIsNotJsonEmptiesTheLibraryAndGivesFalse)
{
    // The library is cleared before parsing, so a parse error leaves it empty rather than keeping
    // "Kept".
    for (const char* text : {"", "not json", "[{\"name\":\"A\"", "[1,2,]", "[] []"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(m_config.ReadColorPaletteLibs(("[" + RampJson("Kept") + "]").c_str()));
        EXPECT_FALSE(m_config.ReadColorPaletteLibs(text));
        EXPECT_EQ(nullptr, m_config.GetColorPalette("Kept"));
    }
}

TEST_F(ColorPalettes, EachReadingReplacesTheLibrary)
{
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(("[" + RampJson("First") + "]").c_str()));
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(("[" + RampJson("Second") + "]").c_str()));
    EXPECT_EQ(nullptr, m_config.GetColorPalette("First"));
    EXPECT_NE(nullptr, m_config.GetColorPalette("Second"));
    // None of these has an element to read, so each call succeeds and leaves the library empty.
    for (const char* empty : {"[]", "{}", "null"}) {
        EXPECT_TRUE(m_config.ReadColorPaletteLibs(empty)) << empty;
        EXPECT_EQ(nullptr, m_config.GetColorPalette("Second")) << empty;
    }
}

TEST_F(ColorPalettes, NullTextGivesFalseAndKeepsTheLibrary)
{
    ASSERT_TRUE(m_config.ReadColorPaletteLibs(("[" + RampJson("Kept") + "]").c_str()));
    // The null check comes before the clear, so the previous entries survive.
    EXPECT_FALSE(m_config.ReadColorPaletteLibs(nullptr));
    EXPECT_NE(nullptr, m_config.GetColorPalette("Kept"));
}

TEST_F(ColorPalettes, DeeplyNestedJsonGivesFalse)
{
    const int depth = 100000;
    // The text is valid JSON whose single element is an array, and looking up "name" in an array
    // throws, so the call returns false.
    EXPECT_FALSE(m_config.ReadColorPaletteLibs((std::string(depth, '[') + std::string(depth, ']')).c_str()));
}

TEST(ColorPaletteExport, ReplacesTheLibraryOfTheProcessWideConfiguration)
{
    // The process-wide instance keeps this library for the rest of the run; the final "[]" empties
    // it again.
    ASSERT_TRUE(ConfigColorPaletteLibs(("[" + RampJson("Exported") + "]").c_str()));
    const std::vector<ColorData>* palette = GXDisplayConfig::GetInstance()->GetColorPalette("Exported");
    ASSERT_NE(nullptr, palette);
    EXPECT_TRUE(SameColor((*palette)[10], 10, 245, 5));
    // Null text gives false and keeps "Exported"; only the empty library then removes it.
    EXPECT_FALSE(ConfigColorPaletteLibs(nullptr));
    EXPECT_TRUE(ConfigColorPaletteLibs("[]"));
    EXPECT_EQ(nullptr, GXDisplayConfig::GetInstance()->GetColorPalette("Exported"));
}

} // namespace
