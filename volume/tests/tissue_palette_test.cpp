/*
 * Tests for the tissue tables built from a palette of CT points and for the lookups on them.
 * BuildTissueEntry turns a palette into a per-value colour and alpha table at a tissue index.
 * After each build, the palette's summed alpha table covers every visible tissue. BuildSummedAlpha
 * rebuilds that summed table from the entries as they stand. VisibleTissue and TissueTableIndex
 * then map a voxel's label and CT value to a tissue and to a slot in its table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TissuePalette.h"

namespace {

// The palette borrows points.data(), so the vector must outlive every build call that uses the
// palette; count follows the vector's size.
V3Palette MakePalette(std::vector<V3PalettePoint>& points, bool visible = true)
{
    V3Palette palette{};
    palette.visible = visible;
    palette.ambient = 0.1f;
    palette.diffuse = 0.8f;
    palette.specular = 0.3f;
    palette.opacity = 1;
    palette.count = static_cast<int32_t>(points.size());
    palette.points = points.data();
    return palette;
}

// Releases whatever the tests built, so every test frees its entries and summed table even when an
// assertion returns early.
struct Table
{
    VolumePalette palette{};
    ~Table() { ReleaseVolumePalette(palette); }
};

// Tables start at minValue, with three colour bytes and one alpha per CT value; for example,
// Red(e, 125) with minValue 100 reads rgb[75].
int Red(const TissueEntry& e, int v) { return e.rgb[(v - e.minValue) * 3]; }
int Green(const TissueEntry& e, int v) { return e.rgb[(v - e.minValue) * 3 + 1]; }
int Blue(const TissueEntry& e, int v) { return e.rgb[(v - e.minValue) * 3 + 2]; }
float Alpha(const TissueEntry& e, int v) { return e.alpha[v - e.minValue]; }

}  // namespace

// The two points at 100 collapse to the red one with alpha 0. The ramp then runs from red to blue
// over 101 values (100 to 200), and at 125 (t = 0.25) red is 255 * 0.75 and blue is 255 * 0.25.
TEST(TissuePalette, FirstPointOfACtValueWinsAndRampsRun)
{
    std::vector<V3PalettePoint> points = {{100, 0xFF0000, 0}, {100, 0x00FF00, 1}, {200, 0x0000FF, 1}};
    Table table;
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(points), 0));
    const TissueEntry& e = *table.palette.entries[0];
    EXPECT_EQ(e.minValue, 100);
    EXPECT_EQ(e.maxValue, 200);
    EXPECT_EQ(e.count, 101);
    EXPECT_FLOAT_EQ(Alpha(e, 100), 0);
    EXPECT_FLOAT_EQ(Alpha(e, 150), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(e, 200), 1);
    EXPECT_EQ(Red(e, 100), 255);
    EXPECT_EQ(Green(e, 100), 0);  // the green point was dropped
    EXPECT_EQ(Blue(e, 200), 255);
    EXPECT_EQ(Red(e, 200), 0);
    EXPECT_EQ(Red(e, 125), 191);  // 255 - 255 * 0.25 = 191.25
    EXPECT_EQ(Blue(e, 125), 64);  // 63.75 rounds up
    EXPECT_TRUE(e.visible);
    EXPECT_FLOAT_EQ(e.specular, 0.3f);
}

TEST(TissuePalette, OrderOfPointsDoesNotMatter)
{
    std::vector<V3PalettePoint> ascending = {{-50, 0x102030, 0.1f}, {20, 0xFFEEDD, 0.4f}, {300, 0x00FF80, 0.9f}};
    // The same points reversed must give identical tables at every value.
    std::vector<V3PalettePoint> descending(ascending.rbegin(), ascending.rend());
    Table a, b;
    ASSERT_TRUE(BuildTissueEntry(a.palette, MakePalette(ascending), 3));
    ASSERT_TRUE(BuildTissueEntry(b.palette, MakePalette(descending), 3));
    const TissueEntry &ea = *a.palette.entries[3], &eb = *b.palette.entries[3];
    ASSERT_EQ(ea.count, eb.count);
    EXPECT_EQ(ea.minValue, -50);
    for (int i = 0; i < ea.count; ++i) {
        EXPECT_EQ(ea.alpha[i], eb.alpha[i]);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(ea.rgb[i * 3 + c], eb.rgb[i * 3 + c]);
    }
}

TEST(TissuePalette, HalfwayBetweenTwoPointsIsTheRoundedMean)
{
    // At 5 each channel is exactly half of the value at 10, so every channel lands on .5 and
    // checks that rounding goes up.
    std::vector<V3PalettePoint> points = {{0, 0x000000, 0}, {10, 0xFF0B01, 1}};
    Table table;
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(points), 0));
    const TissueEntry& e = *table.palette.entries[0];
    EXPECT_EQ(e.count, 11);
    EXPECT_EQ(Red(e, 5), 128);   // 127.5 rounds up
    EXPECT_EQ(Green(e, 5), 6);   // 5.5 rounds up
    EXPECT_EQ(Blue(e, 5), 1);    // 0.5 rounds up
    EXPECT_FLOAT_EQ(Alpha(e, 5), 0.5f);
}

// Refused inputs are all points on one CT value, a single point, tissue indices 64 and -1, and a
// null points pointer. None of them may replace the entry or the summed table.
TEST(TissuePalette, RefusedPalettesChangeNothing)
{
    std::vector<V3PalettePoint> good = {{0, 0xFFFFFF, 0.5f}, {100, 0xFFFFFF, 0.5f}};
    std::vector<V3PalettePoint> oneValue = {{40, 0xFF0000, 1}, {40, 0x00FF00, 1}, {40, 0x0000FF, 1}};
    std::vector<V3PalettePoint> onePoint = {{40, 0xFF0000, 1}};
    Table table;
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(good), 0));
    const TissueEntry* before = table.palette.entries[0];
    const float* summedBefore = table.palette.summedAlpha;
    EXPECT_FALSE(BuildTissueEntry(table.palette, MakePalette(oneValue), 0));
    EXPECT_FALSE(BuildTissueEntry(table.palette, MakePalette(onePoint), 0));
    EXPECT_FALSE(BuildTissueEntry(table.palette, MakePalette(good), 64));
    EXPECT_FALSE(BuildTissueEntry(table.palette, MakePalette(good), -1));
    V3Palette noPoints = MakePalette(good);
    noPoints.points = nullptr;
    EXPECT_FALSE(BuildTissueEntry(table.palette, noPoints, 0));
    EXPECT_EQ(table.palette.entries[0], before);
    EXPECT_EQ(table.palette.summedAlpha, summedBefore);
}

TEST(TissuePalette, SummedAlphaAddsEveryVisibleTissue)
{
    std::vector<V3PalettePoint> a = {{-10, 0, 0.2f}, {30, 0, 0.6f}};
    std::vector<V3PalettePoint> b = {{20, 0, 1}, {50, 0, 0}};
    // The hidden tissue spans -100 to 100 but must not widen the summed table, which covers only
    // -10 to 50: 50 - (-10) + 1 = 61 values.
    std::vector<V3PalettePoint> hidden = {{-100, 0, 1}, {100, 0, 1}};
    Table table;
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(a), 0));
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(b), 7));
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(hidden, false), 63));
    const VolumePalette& p = table.palette;
    ASSERT_NE(p.summedAlpha, nullptr);
    EXPECT_EQ(p.tableMin, -10);
    EXPECT_EQ(p.tableCount, 61);
    // At v = 25 both tissues add: 0.2 + 0.4 * 35 / 40 = 0.55, plus 1 - 5 / 30 ≈ 0.833.
    for (int v = -10; v <= 50; ++v) {
        float expected = 0;
        if (v <= 30)
            expected += 0.2f + 0.4f * (v + 10) / 40.0f;
        if (v >= 20)
            expected += 1.0f - (v - 20) / 30.0f;
        EXPECT_NEAR(p.summedAlpha[v - p.tableMin], expected, 1e-5) << v;
    }
}

// With no visible tissue the summed table stays empty rather than all zeros.
TEST(TissuePalette, NoVisibleTissueMeansNoSummedTable)
{
    std::vector<V3PalettePoint> points = {{0, 0, 1}, {100, 0, 1}};
    Table table;
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(points, false), 0));
    EXPECT_EQ(table.palette.summedAlpha, nullptr);
    EXPECT_EQ(table.palette.tableCount, 0);
}

TEST(TissuePalette, ShiftedEntriesShiftTheSummedTable)
{
    std::vector<V3PalettePoint> points = {{100, 0, 0}, {140, 0, 0.8f}, {200, 0, 0.1f}};
    Table table;
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(points), 0));
    // Moving an entry's value range and rebuilding only moves tableMin; the summed values, read
    // relative to each entry's minValue, stay the same.
    const std::vector<float> before(table.palette.summedAlpha, table.palette.summedAlpha + table.palette.tableCount);
    const int delta = -37;
    table.palette.entries[0]->minValue += delta;
    table.palette.entries[0]->maxValue += delta;
    ASSERT_TRUE(BuildSummedAlpha(table.palette));
    EXPECT_EQ(table.palette.tableMin, 100 + delta);
    const std::vector<float> after(table.palette.summedAlpha, table.palette.summedAlpha + table.palette.tableCount);
    EXPECT_EQ(before, after);
}

TEST(TissuePalette, LookupSkipsCutVoxelsHiddenTissuesAndTransparentValues)
{
    std::vector<V3PalettePoint> points = {{0, 0, 0}, {100, 0, 1}};
    Table table;
    // The ramp is alpha 0 at value 0 to alpha 1 at 100, so value 1 has alpha 0.01 and value 2 has
    // alpha 0.02.
    ASSERT_TRUE(BuildTissueEntry(table.palette, MakePalette(points), 5));
    EXPECT_EQ(VisibleTissue(table.palette, 5), table.palette.entries[5]);
    // Adding V3MarkCut to a label marks the voxel as cut, so no tissue is returned even though
    // entry 5 exists.
    EXPECT_EQ(VisibleTissue(table.palette, V3MarkCut + 5), nullptr);
    EXPECT_EQ(VisibleTissue(table.palette, 0), nullptr);  // no entry 0
    const TissueEntry& e = *table.palette.entries[5];
    EXPECT_EQ(TissueTableIndex(e, 1), -1);   // alpha 0.01 is transparent
    EXPECT_EQ(TissueTableIndex(e, 2), 2);
    EXPECT_EQ(TissueTableIndex(e, 101), -1);
    EXPECT_EQ(TissueTableIndex(e, -1), -1);
    // Hiding the entry afterwards makes the same label look up nothing.
    table.palette.entries[5]->visible = false;
    EXPECT_EQ(VisibleTissue(table.palette, 5), nullptr);
}
