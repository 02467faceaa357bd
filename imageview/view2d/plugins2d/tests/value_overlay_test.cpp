#include "PluginFixtures.h"

#include "view2d/plugins2d/GXPluginOverlay.h"
#include "view2d/plugins2d/GXPluginValue.h"

#include "IGXOverlayMgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

TEST(PixelValue, ModalityValuesInsideTheImageOnly)
{
    FileImage ct(TestFile("CT_small.dcm"));
    ASSERT_TRUE(ct.loaded);
    // Stored values read from the file's own bytes, then its rescale: slope 1, intercept -1024.
    const struct
    {
        int column, row;
        bool found;
        int stored;
    } cases[] = {{0, 0, true, 175},      {20, 10, true, 185},  {127, 127, true, 909}, {127, 0, true, 216},
                 {128, 0, false, 0},     {0, 128, false, 0},   {-1, 5, false, 0}};
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(ModalityPixelValue(&ct.image, c.column, c.row, value), c.found) << c.column << "," << c.row;
        if (c.found) {
            EXPECT_EQ(value, c.stored - 1024);
        }
    }
    double value = 0;
    EXPECT_FALSE(ModalityPixelValue(nullptr, 0, 0, value));
}

// CT_small and a window of 258 x 258 with the pixel value plug-in; the window goes first.
class ValuePlugin : public ::testing::Test
{
  protected:
    FileImage ct{TestFile("CT_small.dcm")};
    ShownWindow shown{258, 258};
    GXPluginValue* value = shown.Add(new GXPluginValue);
};

const uint32_t valueBoxColour = 0x00FFCC;

// The bounds of the pixels of that colour, widened by a pixel on every side; empty without any.
RECT BoundsOf(const Capture& capture, uint32_t rgb)
{
    RECT bounds{capture.width, capture.height, -1, -1};
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            if (capture.At(x, y) == rgb) {
                bounds.left = std::min<LONG>(bounds.left, x - 1);
                bounds.top = std::min<LONG>(bounds.top, y - 1);
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
    return bounds;
}

// Red text pixels, anti-aliased over the box or the grey image: redder than green and blue.
struct TextPixels
{
    int inside = 0;
    int outside = 0;
};

TextPixels CountRedText(const Capture& capture, RECT box)
{
    TextPixels count;
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) {
            const uint32_t c = capture.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r - std::max(g, b) > 40)
                ++(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom ? count.inside
                                                                                      : count.outside);
        }
    return count;
}

TEST_F(ValuePlugin, ShowsABoxWhileTheButtonIsHeld)
{
    ASSERT_TRUE(ct.loaded);
    EXPECT_FALSE(value->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40))); // no image yet
    shown.Show(&ct.image);
    const RECT box{52, 52, 60, 58}; // just inside the box below and right of the point
    EXPECT_LT(ShareOf(shown.Paint(), box, valueBoxColour), 0.1);
    EXPECT_TRUE(value->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40)));
    EXPECT_GT(ShareOf(shown.Paint(), box, valueBoxColour), 0.5);
    EXPECT_TRUE(value->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 40)));
    EXPECT_LT(ShareOf(shown.Paint(), box, valueBoxColour), 0.1);
    EXPECT_FALSE(value->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(41, 41)));
    EXPECT_FALSE(value->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(41, 41)));
    // Off the image (zoomed out): nothing drawn while pressed.
    ct.image.Zoom(0.5f);
    EXPECT_TRUE(value->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)));
    EXPECT_LT(ShareOf(shown.Paint(), RECT{17, 17, 25, 23}, valueBoxColour), 0.1);
}

TEST_F(ValuePlugin, TheBoxHoldsTheWholeText)
{
    ASSERT_TRUE(ct.loaded);
    shown.Show(&ct.image);
    // Points over values of three and four digits, with and without a sign.
    const POINT points[] = {{2, 2},     {40, 40},  {60, 100}, {100, 60},
                            {128, 128}, {20, 160}, {160, 20}, {90, 150}};
    for (const POINT& point : points) {
        SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y);
        ASSERT_TRUE(value->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y)));
        const Capture capture = shown.Paint();
        ASSERT_TRUE(value->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y)));
        const RECT box = BoundsOf(capture, valueBoxColour);
        ASSERT_GE(box.right, box.left) << "the box is drawn";
        const TextPixels text = CountRedText(capture, box);
        EXPECT_GT(text.inside, 20);
        EXPECT_EQ(text.outside, 0) << "box " << box.left << ", " << box.top << " to " << box.right << ", "
                                   << box.bottom;
    }
}

// A plane of rows x columns set pixels at a 1-based origin, in green.
void AddPlane(IGXOverlayMgr& overlays, int rows, int columns, int originRow, int originColumn)
{
    GXOverlay* plane = overlays.AddOverlay();
    plane->dataSize = rows * columns;
    plane->data = static_cast<uint8_t*>(std::malloc(size_t(plane->dataSize)));
    std::memset(plane->data, 1, size_t(plane->dataSize));
    plane->rows = rows;
    plane->columns = columns;
    plane->originRow = originRow;
    plane->originColumn = originColumn;
    plane->colour = 0xFF00FF00;
}

TEST(OverlayPlugin, PlanesCoverTheirPixelsUnderFlipsAndTurns)
{
    FileImage ct(TestFile("CT_small.dcm"));
    ASSERT_TRUE(ct.loaded);
    ShownWindow shown(258, 258);
    auto* overlay = shown.Add(new GXPluginOverlay);
    // Image rows 8..23 and columns 16..31; 2 x 2 window pixels per image pixel from (1, 1).
    AddPlane(*ct.image.GetOverlayMgr(), 16, 16, 9, 17);
    // A plane reaching past the right edge is cut there; an empty one draws nothing.
    AddPlane(*ct.image.GetOverlayMgr(), 4, 16, 100, 121);
    AddPlane(*ct.image.GetOverlayMgr(), 0, 0, 1, 1);
    shown.Show(&ct.image);
    const uint32_t green = 0x00FF00;

    Capture plain = shown.Paint();
    EXPECT_GT(ShareOf(plain, RECT{35, 19, 63, 47}, green), 0.95);
    EXPECT_LT(ShareOf(plain, RECT{67, 19, 95, 47}, green), 0.05);
    EXPECT_GT(ShareOf(plain, RECT{243, 201, 255, 205}, green), 0.95);

    // Mirrored: columns 96..111.
    ct.image.FlipX();
    Capture flipped = shown.Paint();
    EXPECT_GT(ShareOf(flipped, RECT{195, 19, 223, 47}, green), 0.95);
    EXPECT_LT(ShareOf(flipped, RECT{35, 19, 63, 47}, green), 0.05);

    // Flipped back and turned clockwise: image row r at window column 127 - r, column c at row c.
    ct.image.FlipX();
    ct.image.Rotate(false);
    Capture turned = shown.Paint();
    EXPECT_GT(ShareOf(turned, RECT{1 + 2 * 104 + 2, 1 + 2 * 16 + 2, 1 + 2 * 120 - 2, 1 + 2 * 32 - 2}, green), 0.95);

    overlay->SetEnable(false);
    EXPECT_LT(ShareOf(shown.Paint(), RECT{1 + 2 * 104 + 2, 35, 1 + 2 * 120 - 2, 63}, green), 0.05);
}

} // namespace
