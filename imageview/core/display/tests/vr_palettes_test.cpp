/*
 * Checks the volume rendering palettes kept by GXDisplayConfig. There are four built-in presets,
 * reached by index or by name, and a library read from JSON text by ReadVRColorPaletteLibs and
 * searched by exact name after the presets. Every palette goes through ExpectPalette, which
 * compares the shared shading values and then each point's CT value, packed colour and opacity.
 * The cases fix how numbers are converted, which malformed entries are skipped and which end the
 * reading, and how failed reads treat the earlier library. They also check that
 * ConfigVRColorPaletteLibs acts on the process-wide instance.
 */
#include "core/display/GXDisplayConfig.h"

#include "GXPaletteLibs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// One expected control point, with the colour packed as 0xRRGGBB.
struct Point
{
    int ctValue;
    uint32_t color;
    float opacity;
};

// Every palette, whether preset or read, must carry the same shading values. The ASSERT on the
// count stops the loop before it indexes past the palette's points. Floats are compared exactly,
// so the read values must equal these literals as floats.
void ExpectPalette(const VRPaletteEntry* entry, const std::vector<Point>& points)
{
    ASSERT_NE(entry, nullptr);
    const V3Palette& palette = entry->palette;
    EXPECT_TRUE(palette.visible);
    EXPECT_EQ(0.11f, palette.ambient);
    EXPECT_EQ(0.816f, palette.diffuse);
    EXPECT_EQ(0.0f, palette.specular);
    EXPECT_EQ(1.0f, palette.opacity);
    EXPECT_TRUE(palette.owned);
    ASSERT_EQ(int(points.size()), palette.count);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(points[i].ctValue, palette.points[i].ctValue);
        EXPECT_EQ(points[i].color, palette.points[i].color);
        EXPECT_EQ(points[i].opacity, palette.points[i].opacity);
    }
}

// Builds one library entry. points is a comma-separated list of arrays, each read as CT value,
// opacity, then red, green and blue.
std::string Entry(const std::string& name, const std::string& points)
{
    return "{\"name\":\"" + name + "\",\"values\":[" + points + "]}";
}

// A usable two-point palette.
std::string Ramp(const std::string& name)
{
    return Entry(name, "[-100,0,255,255,255],[400,1,255,0,0]");
}

class VRPalettes : public ::testing::Test
{
protected:
    // The layout file does not exist, so the config starts from the built-in layout; only its
    // palettes are tested here.
    GXDisplayConfig m_config{GXString("absent-layout.xml")};
};

TEST_F(VRPalettes, PresetsHoldTheBuiltInTissuePalettes)
{
    const struct
    {
        const char* name;
        std::vector<Point> points;
    } presets[] = {
        {"kyBone",
         {{145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}}},
        {"kySkin",
         {{-322, 0xFF0000, 0.0f},
          {-172, 0xFFAD5B, 0.265487f},
          {-57, 0xFFFFFF, 1.0f},
          {1878, 0xFFFFFF, 1.0f}}},
        {"kyLung", {{-829, 0xFF0000, 0.0f}, {-636, 0xFFFFFF, 0.168142f}, {-450, 0x800080, 0.0f}}},
        {"kyTrans",
         {{-586, 0xFFFFFF, 0.0f},
          {-500, 0xFFFFFF, 0.238938f},
          {-400, 0xFFFFFF, 0.0f},
          {150, 0xFF0000, 0.0f},
          {278, 0xFFD732, 0.690265f},
          {378, 0xFFFFFF, 0.982301f},
          {1443, 0xFFFFFF, 0.99115f}}},
    };
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(presets[index].name);
        const VRPaletteEntry* preset = m_config.GetVRPreset(index);
        ExpectPalette(preset, presets[index].points);
        // Presets are found by name even though their own name field is empty.
        EXPECT_EQ(preset, m_config.GetVRPalette(presets[index].name));
        EXPECT_EQ("", preset->name);
    }
}

TEST_F(VRPalettes, UnknownNamesAndIndexesGiveNull)
{
    // Only indexes 0 to 3 hold presets. Names must match exactly, including letter case and
    // trailing spaces.
    EXPECT_EQ(nullptr, m_config.GetVRPreset(4));
    EXPECT_EQ(nullptr, m_config.GetVRPreset(-1));
    EXPECT_EQ(nullptr, m_config.GetVRPalette(nullptr));
    for (const char* name : {"", "kybone", "Bone", "kyLung "})
        EXPECT_EQ(nullptr, m_config.GetVRPalette(name)) << name;
}

TEST_F(VRPalettes, LibraryEntriesAreFoundByExactNameAfterThePresets)
{
    // A library entry with a preset's name does not replace that preset, because the presets are
    // searched first. Of the two entries named Soft, the first is returned. Red 1, green 2 and
    // blue 3 pack to 0x010203.
    ASSERT_TRUE(m_config.ReadVRColorPaletteLibs(("[" + Ramp("kyLung") + "," +
                                                 Entry("Soft", "[1,0.5,1,2,3],[2,0.5,1,2,3]") + "," +
                                                 Entry("Soft", "[9,0.5,1,2,3],[9,0.5,1,2,3]") + "]")
                                                    .c_str()));
    EXPECT_EQ(m_config.GetVRPreset(2), m_config.GetVRPalette("kyLung"));
    const VRPaletteEntry* soft = m_config.GetVRPalette("Soft");
    ExpectPalette(soft, {{1, 0x010203, 0.5f}, {2, 0x010203, 0.5f}});
    EXPECT_EQ("Soft", soft->name);
    EXPECT_EQ(nullptr, m_config.GetVRPalette("soft"));
}

TEST_F(VRPalettes, PointsReadCtValueOpacityAndColour)
{
    // Numbers are truncated toward zero, and each colour channel keeps only its low eight bits. So
    // 300.7 gives 300; channels 300, -1 and 2.9 give 0x2C, 0xFF and 0x02; -2.9 gives -2; and the
    // sixth number, 99, is ignored.
    ASSERT_TRUE(m_config.ReadVRColorPaletteLibs(
        ("[" + Entry("Mixed", "[-1000,0.25,255,128,0],[300.7,1,300,-1,2.9],[-2.9,0.125,256,511,-256,99]") +
         "]")
            .c_str()));
    ExpectPalette(m_config.GetVRPalette("Mixed"),
                  {{-1000, 0xFF8000, 0.25f}, {300, 0x2CFF02, 1.0f}, {-2, 0x00FF00, 0.125f}});
}

TEST_F(VRPalettes, CtValuesAreCutToSigned16Bits)
{
    // Numbers beyond the int32 range are clamped to it first (0x7FFFFFFF, -0x80000000),
    // opacities beyond the float range to it.
    const struct
    {
        const char* json;
        int ctValue;
    } cases[] = {{"32767", 32767}, {"32768", -32768}, {"40000", -25536}, {"-40000", 25536},
                 {"65536", 0},     {"true", 1},       {"1e300", -1},     {"-1e300", 0}};
    // After clamping, the low 16 bits are read as signed. For example, 40000 is 0x9C40 and gives
    // -25536, and 1e300 clamps to 0x7FFFFFFF and gives -1. The value true counts as 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ASSERT_TRUE(m_config.ReadVRColorPaletteLibs(
            ("[" + Entry("Cut", "[" + std::string(c.json) + ",1e300,0,0,0],[0,-1e300,0,0,0]") + "]")
                .c_str()));
        ExpectPalette(m_config.GetVRPalette("Cut"), {{c.ctValue, 0, FLT_MAX}, {0, 0, -FLT_MAX}});
    }
}

TEST_F(VRPalettes, PalettesTooShortToUseAreSkipped)
{
    // These entries are skipped: one with a single point, one with a point of four numbers, one
    // with a point that is not an array, one with no values, and one whose values are an object.
    // Reading continues past them, so Usable is still found.
    ASSERT_TRUE(m_config.ReadVRColorPaletteLibs(
        ("[" + Entry("OnePoint", "[0,1,1,1,1]") + "," + Entry("FourNumbers", "[0,1,1,1,1],[5,1,1,1]") + "," +
         Entry("NotAList", "[0,1,1,1,1],5") + "," + "{\"name\":\"NoValues\"}," +
         "{\"name\":\"ObjectValues\",\"values\":{\"a\":[0,1,1,1,1],"
         "\"b\":[1,1,1,1,1]}}," +
         Ramp("Usable") + "]")
            .c_str()));
    for (const char* name : {"OnePoint", "FourNumbers", "NotAList", "NoValues", "ObjectValues"})
        EXPECT_EQ(nullptr, m_config.GetVRPalette(name)) << name;
    EXPECT_NE(nullptr, m_config.GetVRPalette("Usable"));
}

TEST_F(VRPalettes, TypeErrorEndsTheReadingAndKeepsTheEntriesBeforeIt)
{
    // Each of these makes the read return false: a top-level number, an entry without a name, a
    // null name, text where a colour number belongs, and text after the five numbers. Before stays
    // found and After is never added.
    for (const std::string& bad :
         {std::string("7"), std::string("{\"values\":[]}"), std::string("{\"name\":null}"),
          Entry("TextNumber", "[0,1,1,1,1],[0,1,\"1\",1,1]"),
          Entry("TextAfterFive", "[0,1,1,1,1,\"extra\"],[0,1,1,1,1]")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_config.ReadVRColorPaletteLibs(
            ("[" + Ramp("Before") + "," + bad + "," + Ramp("After") + "]").c_str()));
        EXPECT_NE(nullptr, m_config.GetVRPalette("Before"));
        EXPECT_EQ(nullptr, m_config.GetVRPalette("After"));
    }
}

TEST_F(VRPalettes, TextThatIsNotJsonEmptiesTheLibraryAndGivesFalse)
{
    ASSERT_TRUE(m_config.ReadVRColorPaletteLibs(("[" + Ramp("Kept") + "]").c_str()));
    // Text that does not parse clears the earlier library entries, while the presets remain.
    EXPECT_FALSE(m_config.ReadVRColorPaletteLibs("{name: Kept}"));
    EXPECT_EQ(nullptr, m_config.GetVRPalette("Kept"));
    EXPECT_NE(nullptr, m_config.GetVRPalette("kyBone"));
}

TEST_F(VRPalettes, NullTextGivesFalseAndKeepsTheLibrary)
{
    ASSERT_TRUE(m_config.ReadVRColorPaletteLibs(("[" + Ramp("Kept") + "]").c_str()));
    // Unlike unparsable text, null leaves the previous library in place.
    EXPECT_FALSE(m_config.ReadVRColorPaletteLibs(nullptr));
    EXPECT_NE(nullptr, m_config.GetVRPalette("Kept"));
}

TEST(VRPaletteExport, ReplacesTheLibraryOfTheProcessWideConfiguration)
{
    // The exported function fills the library of the instance returned by GetInstance. A top-level
    // object is read too, with its member's value taken as an entry. An empty array returns true
    // and clears the library.
    ASSERT_TRUE(ConfigVRColorPaletteLibs(("{\"x\":" + Ramp("Exported") + "}").c_str()));
    ExpectPalette(GXDisplayConfig::GetInstance()->GetVRPalette("Exported"),
                  {{-100, 0xFFFFFF, 0.0f}, {400, 0xFF0000, 1.0f}});
    EXPECT_FALSE(ConfigVRColorPaletteLibs(nullptr));
    EXPECT_TRUE(ConfigVRColorPaletteLibs("[]"));
    EXPECT_EQ(nullptr, GXDisplayConfig::GetInstance()->GetVRPalette("Exported"));
}

} // namespace
