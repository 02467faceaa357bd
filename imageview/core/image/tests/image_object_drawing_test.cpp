/*
 * Draws images through GXImageObject::DrawImage into a memory canvas and checks where and in what
 * colour the pixels land. The parameterised test draws a colour ramp under many view states and
 * decodes each probed window pixel's colour back to the image point it came from. It then compares
 * that point's mapped window position, from ImageToRenderRectCoords, with the pixel itself, so
 * drawing and the coordinate mappings are held to each other. Other tests check the colour bands
 * of real files, refusals on bad input, and GetGrayscaleData.
 */
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// An 80 x 60 RGB image whose red and green grow by 3 per column and per row. Any filter that
// scales or resamples it keeps it linear, so the colour drawn at a window pixel tells which
// image point landed there.
const int rampColumns = 80, rampRows = 60;
// Base 10 and step 3 keep the ramp inside a byte: column 79 gives red 247 and row 59 gives green
// 187.
const double rampStep = 3, rampBase = 10;

std::vector<uint8_t> RampPixels()
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < rampRows; ++y) {
        for (int x = 0; x < rampColumns; ++x) {
            bytes.push_back(uint8_t(rampBase + rampStep * x));
            bytes.push_back(uint8_t(rampBase + rampStep * y));
            // Blue stays at 100, so a pixel drawn from the image can be told apart from the
            // background.
            bytes.push_back(100);
        }
    }
    return bytes;
}

// The image point whose colour was drawn (pixel centres at index + 0.5).
GXPointF DrawnImagePoint(const uint8_t* bgr)
{
    // The canvas holds blue, green, red, so red is bgr[2]; red 40 decodes to (40 - 10) / 3 + 0.5 =
    // 10.5, the centre of column 10.
    return {float((bgr[2] - rampBase) / rampStep + 0.5), float((bgr[1] - rampBase) / rampStep + 0.5)};
}

double Distance(const GXPointF& a, const GXPointF& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct DrawCase
{
    const char* name;
    double rowSpacing, columnSpacing;
    RECT rect;
    // Applied to the bound image before it is drawn.
    std::function<void(GXImageObject&)> change;
};

// A 200 x 150 rectangle at (20, 10) inside the 240 x 190 canvas, leaving a margin on every side.
const RECT rect200x150 = {20, 10, 220, 160};

const DrawCase drawCases[] = {
    {"fitted", 1, 1, rect200x150, [](GXImageObject&) {}},
    {"zoomed in, resampled", 1, 1, rect200x150, [](GXImageObject& i) { i.Zoom(1.5f); }},
    {"zoomed in, scaled", 1, 1, rect200x150, [](GXImageObject& i) { i.Zoom(0.7f); }},
    {"zoomed out, resampled", 1, 1, rect200x150, [](GXImageObject& i) { i.Zoom(0.15f); }},
    {"clockwise", 1, 1, rect200x150, [](GXImageObject& i) { i.Rotate(false); }},
    {"anticlockwise", 1, 1, rect200x150, [](GXImageObject& i) { i.Rotate(true); }},
    {"mirrored left-right", 1, 1, rect200x150, [](GXImageObject& i) { i.FlipX(); }},
    {"mirrored top-bottom", 1, 1, rect200x150, [](GXImageObject& i) { i.FlipY(); }},
    {"turned and mirrored", 1, 1, rect200x150,
     [](GXImageObject& i) {
         i.Rotate(false);
         i.FlipY();
     }},
    {"zoomed and panned", 1, 1, rect200x150,
     [](GXImageObject& i) {
         i.Zoom(1.3f);
         i.Pan(0.2f, -0.1f);
     }},
    {"non-square pixels", 0.5, 1.0, rect200x150, [](GXImageObject&) {}},
    {"non-square pixels turned", 0.5, 1.0, rect200x150, [](GXImageObject& i) { i.Rotate(true); }},
    {"odd rectangle", 1, 1, {21, 11, 200, 162}, [](GXImageObject& i) { i.Zoom(1.1f); }},
};

class DrawnImage : public ::testing::TestWithParam<DrawCase>
{
};

TEST_P(DrawnImage, LandsWhereTheMappingsSay)
{
    const DrawCase& c = GetParam();
    // Row and column spacing are passed on, so the non-square cases stretch the picture.
    Synthetic<> synthetic(rampRows, rampColumns, DcmImageRGB, RampPixels(), c.rowSpacing, c.columnSpacing);
    GXImageObject& image = synthetic.image;
    c.change(image);
    const int canvasWidth = 240, canvasHeight = 190;
    MemoryCanvas canvas(canvasWidth, canvasHeight);
    ASSERT_TRUE(image.DrawImage(canvas.Dc(), c.rect, false));

    const GXRectF rect{float(c.rect.left), float(c.rect.top), float(c.rect.right - c.rect.left),
                       float(c.rect.bottom - c.rect.top)};
    // Mapping the image points (0, 0), (1, 0) and (0, 1) gives how many window pixels one image
    // pixel spans along either axis, whatever the turn or mirror.
    GXPointF origin, acrossOne, downOne;
    ASSERT_TRUE(image.ImageToRenderRectCoords(rect, GXPointF{0, 0}, origin));
    ASSERT_TRUE(image.ImageToRenderRectCoords(rect, GXPointF{1, 0}, acrossOne));
    ASSERT_TRUE(image.ImageToRenderRectCoords(rect, GXPointF{0, 1}, downOne));
    // Within a window pixel, give or take half a colour step of the ramp (window pixels per
    // image pixel over the step).
    const double scale = std::max(Distance(origin, acrossOne), Distance(origin, downOne));
    // For example, a scale of 2.5 window pixels per image pixel allows 1 + 2.5 / 3 / 2, about 1.42
    // window pixels.
    const double tolerance = 1.0 + scale / rampStep / 2;
    // Wine's GDI+ draws an image mirrored along a window axis one window pixel further right
    // or down.
    const bool wine = RunningUnderWine();
    const double wineShiftX = wine && (acrossOne.x < origin.x || downOne.x < origin.x) ? 1.0 : 0.0;
    const double wineShiftY = wine && (acrossOne.y < origin.y || downOne.y < origin.y) ? 1.0 : 0.0;

    int probed = 0;
    double worstX = 0, worstY = 0;
    // Every other window pixel is probed in both directions.
    for (int y = c.rect.top; y < c.rect.bottom; y += 2) {
        for (int x = c.rect.left; x < c.rect.right; x += 2) {
            const GXPointF window{x + 0.5f, y + 0.5f};
            GXPointF mapped;
            ASSERT_TRUE(image.RenderRectToImageCoords(rect, window, mapped));
            // Away from the image's edges, where filters see beyond the image.
            if (mapped.x < 2 || mapped.y < 2 || mapped.x > rampColumns - 2 || mapped.y > rampRows - 2)
                continue;
            const uint8_t* drawn = PixelAt(canvas, canvasWidth, x, y);
            // Blue near 100 shows an image pixel was drawn here, not the background.
            ASSERT_NEAR(drawn[0], 100, 2) << c.name << " at " << x << "," << y;
            GXPointF landed;
            // The colour decodes to the image point that was drawn, and that point is mapped
            // forward to where the mapping says it should appear.
            ASSERT_TRUE(image.ImageToRenderRectCoords(rect, DrawnImagePoint(drawn), landed));
            worstX = std::max(worstX, std::fabs(landed.x + wineShiftX - window.x));
            worstY = std::max(worstY, std::fabs(landed.y + wineShiftY - window.y));
            ++probed;
        }
    }
    // At least 50 pixels must be probed, so a case cannot pass by skipping them all near the
    // edges.
    EXPECT_GT(probed, 50) << c.name;
    EXPECT_LE(worstX, tolerance) << c.name << ": drawn up to " << worstX
                                 << " window pixels across from the mapped place";
    EXPECT_LE(worstY, tolerance) << c.name << ": drawn up to " << worstY
                                 << " window pixels down from the mapped place";
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "zoomed in, resampled" becomes "zoomed_in__resampled".
INSTANTIATE_TEST_SUITE_P(States, DrawnImage, ::testing::ValuesIn(drawCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !isalnum((unsigned char)ch); }, '_');
    return name;
});

TEST(ImageObjectDrawing, RgbImageKeepsItsColourBands)
{
    // pydicom's colour band images: ten bands of ten rows, drawn 1:1.
    const int bands[10][3] = {{255, 0, 0},     {255, 128, 128}, {0, 255, 0}, {128, 255, 128},
                              {0, 0, 255},     {128, 128, 255}, {0, 0, 0},   {64, 64, 64},
                              {192, 192, 192}, {255, 255, 255}};
    struct Case
    {
        const char* file;
        unsigned long frame;
        int tolerance;
        bool inverted;
    } cases[] = {{"SC_rgb_rle_2frame.dcm", 0, 0, false},
                 {"SC_rgb_rle_2frame.dcm", 1, 0, true},
                 {"SC_ybr_full_422_uncompressed.dcm", 0, 6, false}};
    // Frame 1 of the RLE file is expected as the inverse of the bands and the YBR file within 6
    // levels; the rest must match exactly.
    for (const Case& c : cases) {
        GXDcmObject object;
        ASSERT_TRUE(object.ParseDcmFile(TestFile(c.file).c_str(), false)) << c.file;
        GXImageObject image;
        image.SetDcmObject(&object, c.frame);
        MemoryCanvas canvas(100, 100);
        ASSERT_TRUE(image.DrawImage(canvas.Dc(), RECT{0, 0, 100, 100}, false)) << c.file;
        for (int band = 0; band < 10; ++band) {
            // Column 50 at row 5 + 10 x band is the middle of each ten-row band.
            const uint8_t* drawn = PixelAt(canvas, 100, 50, 5 + band * 10);
            for (int channel = 0; channel < 3; ++channel) {
                const int expected = c.inverted ? 255 - bands[band][channel] : bands[band][channel];
                // The canvas stores blue first, so channel 0, red, is byte 2.
                EXPECT_NEAR(drawn[2 - channel], expected, c.tolerance)
                    << c.file << " frame " << c.frame << " band " << band << " channel " << channel;
            }
        }
    }
}

TEST(ImageObjectDrawing, DrawsNothingWithoutDeviceContextOrImage)
{
    MemoryCanvas canvas(10, 10);
    GXImageObject unbound;
    EXPECT_FALSE(unbound.DrawImage(canvas.Dc(), RECT{0, 0, 10, 10}, false));
    SyntheticImage synthetic(2, 2, DcmImageGrey8, {0, 50, 100, 150});
    EXPECT_FALSE(synthetic.image.DrawImage(nullptr, RECT{0, 0, 10, 10}, false));
    // Left equals right: a rectangle with no width.
    EXPECT_FALSE(synthetic.image.DrawImage(canvas.Dc(), RECT{5, 5, 5, 10}, false));
    // Green of the middle pixel is still 0, so none of the three calls drew anything.
    EXPECT_EQ(PixelAt(canvas, 10, 5, 5)[1], 0);
}

TEST(ImageObjectDrawing, GreyDataIsThePictureAsDrawn)
{
    SyntheticImage synthetic(1, 2, DcmImageGrey8, {0, 200});
    // Width 1 around 100 turns 0 black and 200 white.
    synthetic.image.WW(100, 1);
    GXData2D<char> grey;
    // The two-pixel image is spread over 40 rows and 80 columns; column 10 lies in the first
    // pixel's half and column 70 in the second's.
    ASSERT_TRUE(synthetic.image.GetGrayscaleData(40, 80, grey));
    ASSERT_EQ(grey.rows, 40);
    ASSERT_EQ(grey.columns, 80);
    EXPECT_EQ(uint8_t(grey.data[20 * 80 + 10]), 0);
    EXPECT_EQ(uint8_t(grey.data[20 * 80 + 70]), 255);
    // A request for no rows is refused.
    EXPECT_FALSE(synthetic.image.GetGrayscaleData(0, 80, grey));
}

} // namespace
