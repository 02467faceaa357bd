/*
 * Tests how the ruler is laid out and drawn. `MakeRulerLayout` takes a client rectangle and a
 * length in millimetres spanning its height, and fills a `RulerLayout`: pixels per centimetre, the
 * tick rows centred on the middle row, the x range of each tick and a pen width. It returns false
 * when no layout can be made. A `GXPluginRuler` in a shown window is then checked by the red
 * pixels it paints at the right edge of a CT, and by their absence once the plug-in is disabled.
 */
#include "PluginFixtures.h"

#include "view2d/plugins2d/GXPluginRuler.h"
#include "view2d/plugins2d/RulerLayout.h"

#include <cmath>

namespace {

TEST(RulerLayout, TenCentimetresWhenTheyFitTwoThirdsOfTheHeight)
{
    // 512 pixels over 250 mm: 20.48 pixels per cm, 204 <= 341, so 11 ticks.
    RulerLayout layout;
    ASSERT_TRUE(MakeRulerLayout(RECT{0, 0, 1024, 512}, 250.0, layout));
    // 512 pixels / 250 mm = 2.048 pixels per mm, so 20.48 per cm.
    EXPECT_FLOAT_EQ(layout.pixelsPerCm, 20.48f);
    ASSERT_EQ(layout.tickYs.size(), 11u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(layout.tickYs[i], int((i - 5) * 20.48 + 256)) << i;
    // Tick ends lie 20 and 12 pixels in from the right edge, so each tick is 8 pixels long.
    EXPECT_EQ(layout.tickOuterX, 1024 - 20);
    EXPECT_EQ(layout.tickInnerX, 1024 - 12);
    EXPECT_EQ(layout.penWidth, 1);
}

TEST(RulerLayout, FiveCentimetresWhenZoomedIn)
{
    // 512 pixels over 100 mm: 51.2 pixels per cm, 512 > 341, so 6 ticks around the middle.
    RulerLayout layout;
    // The rectangle is offset: rows 20..532 give a middle of 276, and 2048 columns do not change
    // the centimetre spacing.
    ASSERT_TRUE(MakeRulerLayout(RECT{10, 20, 2058, 532}, 100.0, layout));
    ASSERT_EQ(layout.tickYs.size(), 6u);
    // Six ticks for 5 cm run from 2.5 cm above the middle to 2.5 cm below it.
    EXPECT_EQ(layout.tickYs.front(), int(-2.5 * 51.2 + 276));
    EXPECT_EQ(layout.tickYs.back(), int(2.5 * 51.2 + 276));
    EXPECT_EQ(layout.penWidth, 2);
}

TEST(RulerLayout, NothingForAnEmptyHeightOrLength)
{
    RulerLayout layout;
    // Top equals bottom, so the height is zero.
    EXPECT_FALSE(MakeRulerLayout(RECT{0, 5, 100, 5}, 100.0, layout));
    // A zero length gives no pixels-per-centimetre figure.
    EXPECT_FALSE(MakeRulerLayout(RECT{0, 0, 100, 100}, 0.0, layout));
}

bool IsRed(uint32_t rgb)
{
    // Strong red with green and blue held low, which still accepts anti-aliased edges.
    return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) < 140 && (rgb & 0xFF) < 140;
}

TEST(RulerPlugin, DrawsCentimetreTicksAlongTheRightEdgeOfACT)
{
    FileImage ct(TestFile("CT_small.dcm"));
    ASSERT_TRUE(ct.loaded);
    ShownWindow shown(258, 258);
    auto* ruler = shown.Add(new GXPluginRuler);
    shown.Show(&ct.image);
    const Capture capture = shown.Paint();
    // 128 rows of 0.661468 mm over 256 pixels: 30.23 pixels per cm, five centimetres.
    const double perCm = 256.0 / (128 * 0.661468) * 10.0;
    const int right = 257, middle = (1 + 257) / 2;
    for (int i = 0; i <= 5; ++i) {
        const int y = int((i - 2.5) * perCm + middle);
        EXPECT_TRUE(IsRed(capture.At(right - 4, y))) << "tick " << i;
    }
    // The spine joins the first and last tick; nothing red beyond them.
    EXPECT_TRUE(IsRed(capture.At(right - 3, middle + 7)));
    // Six pixels above the first tick lies beyond the spine's top end.
    EXPECT_FALSE(IsRed(capture.At(right - 3, int(middle - 2.5 * perCm) - 6)));
    // Twenty pixels in from the right edge is clear of both the ticks and the spine.
    EXPECT_FALSE(IsRed(capture.At(right - 20, middle)));

    ruler->SetEnable(false);
    EXPECT_FALSE(IsRed(shown.Paint().At(right - 4, middle)));
}

} // namespace
