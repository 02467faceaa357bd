/*
 * Draws graphics into an offscreen 32-bit GDI bitmap and reads the pixels back to check colours,
 * shadows, handles, label placement and how far label text reaches. Canvas owns the memory DC and
 * its DIB section. Every test draws through FakeWindow's scale of 2 and offset of (10, 20), so
 * image points land on predictable canvas pixels. Small helpers compare colours channel by
 * channel, compute expected alpha blends and pick out green text pixels. The rectangle fixture
 * sets the points, the image and the window in SetUp, before any Draw or mouse message.
 */
#include "GraphicTestDoubles.h"
#include "core/graphics/GXGraphicAngle.h"
#include "core/graphics/GXGraphicEllipse.h"
#include "core/graphics/GXGraphicLength.h"
#include "core/graphics/GXGraphicRectangle.h"

#include "GXGraphicMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Clear writes this grey to every pixel, and the tests compare only the 24 colour bits against it.
const uint32_t Background = 0x404040;

// A 32-bit top-down memory canvas of 400 x 300 pixels.
class Canvas
{
public:
    Canvas()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = Width;
        // A negative height makes the DIB top-down, so row y starts at m_pixels + y * Width, which
        // At and IsBlank rely on.
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        // The section hands back a direct pointer to its pixels, and selecting it into the memory
        // DC makes GDI drawing land in that memory.
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pixels), nullptr, 0);
        // The old object is kept so that the destructor can select it back first, because GDI does
        // not delete a bitmap that is still selected into a DC.
        m_old = SelectObject(m_dc, m_bitmap);
        Clear();
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    void Clear()
    {
        for (int i = 0; i < Width * Height; ++i)
            m_pixels[i] = Background;
    }
    HDC Dc() const { return m_dc; }
    uint32_t At(int x, int y) const
    {
        // GdiFlush makes GDI finish any batched drawing before the memory is read.
        GdiFlush();
        // The top byte is masked off, so only the RGB bytes are compared.
        return m_pixels[y * Width + x] & 0xFFFFFF;
    }
    bool IsBlank() const
    {
        GdiFlush();
        for (int i = 0; i < Width * Height; ++i)
            if ((m_pixels[i] & 0xFFFFFF) != Background)
                return false;
        return true;
    }

    static const int Width = 400;
    static const int Height = 300;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    uint32_t* m_pixels = nullptr;
};

bool Near(uint32_t colour, uint32_t expected, int tolerance)
{
    // The blue, green and red bytes (shifts 0, 8 and 16) are checked separately. For example,
    // 0x404043 passes against 0x404040 at tolerance 3 but fails at tolerance 2.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((colour >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Opaque colour c blended with alpha a over the background.
uint32_t Over(uint32_t c, int a)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int top = (c >> shift) & 0xFF, bottom = (Background >> shift) & 0xFF;
        // The blend is rounded in integers. For black at a = 0x80 over 0x40 each channel gets (0 +
        // 64 * 127 + 127) / 255 = 32, so Over(0x000000, 0x80) is 0x202020.
        result |= uint32_t((top * a + bottom * (255 - a) + 127) / 255) << shift;
    }
    return result;
}

// Text pixels are green: the text colour, or its anti-aliased edge over the background.
bool IsText(uint32_t colour)
{
    const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    // Green must exceed both red and blue by more than 40. The grey background scores 0 and pure
    // green scores 255.
    return g - std::max(r, b) > 40;
}

// Text pixels inside and outside a box widened by a pixel on every side.
struct TextPixels
{
    int inside = 0;
    int outside = 0;
};

TextPixels CountText(const Canvas& canvas, const GXGraphicBox& box)
{
    TextPixels count;
    for (int y = 0; y < Canvas::Height; ++y)
        for (int x = 0; x < Canvas::Width; ++x)
            if (IsText(canvas.At(x, y))) {
                // The widened box spans columns box.x - 1 through box.x + width, which adds one
                // pixel on each side.
                const bool in = x >= box.x - 1 && x <= box.x + box.width && y >= box.y - 1 && y <= box.y + box.height;
                ++(in ? count.inside : count.outside);
            }
    return count;
}

// A rectangle from image (20, 20) to (60, 50), shown at twice the size from (10, 20): the
// window box (50, 60, 80, 60).
struct RectangleOnCanvas : ::testing::Test
{
    Canvas canvas;
    FakeImage image{128, 128, 1.0, 1.0};
    FakeWindow window;
    GXGraphicRectangle rectangle;

    void SetUp() override
    {
        // These are image points. At scale 2 with offset (10, 20) the corners land at window (50,
        // 60) and (130, 120).
        ASSERT_TRUE(rectangle.SetPoints(PointList({{20, 20}, {60, 50}})));
        rectangle.SetImageObject(&image);
        rectangle.SetWindow(&window);
    }

    // Drags the drawn label from its middle: a move, then the release, each an offset from
    // the press. The label's box before the drag; an empty box when there was no label.
    GXGraphicBox DragLabel(POINT move, POINT release)
    {
        rectangle.Draw(canvas.Dc());
        const GXGraphicBox label = rectangle.GetLabelBox();
        // A zero width means no label was laid out, for example when no font was found, so no drag
        // is attempted.
        if (label.width <= 0)
            return label;
        const int x = label.x + label.width / 2, y = label.y + label.height / 2;
        // The press at the label's centre must hit the label itself, otherwise the move would drag
        // the body or a handle.
        EXPECT_TRUE(rectangle.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)));
        EXPECT_EQ(rectangle.GetHitKind(), HitLabel);
        EXPECT_TRUE(rectangle.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x + move.x, y + move.y)));
        EXPECT_TRUE(rectangle.OnMessage(WM_LBUTTONUP, 0, At(x + release.x, y + release.y)));
        return label;
    }
};

} // namespace

TEST_F(RectangleOnCanvas, OutlineIsGreenOverAShadow)
{
    rectangle.Draw(canvas.Dc());
    // (90, 60) lies on the top edge at window y 60, and (130, 90) lies on the right edge at window
    // x 130.
    EXPECT_EQ(canvas.At(90, 60), 0x00FF00u);   // top edge
    EXPECT_EQ(canvas.At(130, 90), 0x00FF00u);  // right edge
    // The pixel just below the top edge holds the half-transparent black shadow, 0x202020 within 3
    // per channel.
    EXPECT_TRUE(Near(canvas.At(90, 61), Over(0x000000, 0x80), 3));  // the shadow beside the line
    EXPECT_EQ(canvas.At(90, 90), Background);  // inside
    // (48, 58) falls where the top-left handle would be drawn.
    EXPECT_EQ(canvas.At(48, 58), Background);  // no handles while neither selected nor hovered
}

TEST_F(RectangleOnCanvas, SelectedGraphicShowsOrangeHandles)
{
    rectangle.SetSelected(true);
    rectangle.Draw(canvas.Dc());
    // Each handle is sampled 2 pixels inside its box origin.
    for (const GXGraphicBox& handle : rectangle.GetHandles())
        EXPECT_EQ(canvas.At(handle.x + 2, handle.y + 2), 0xFF7F00u);
    // Handle 3 is the bottom-right corner at window (130, 120). Its box origin sits 4 pixels up
    // and left of that corner.
    EXPECT_EQ(rectangle.GetHandles()[3].x, 130 - 4);
    EXPECT_EQ(rectangle.GetHandles()[3].y, 120 - 4);
}

TEST_F(RectangleOnCanvas, LabelHangsBelowTheBoxOnItsOwnBackground)
{
    rectangle.Draw(canvas.Dc());
    const GXGraphicBox& box = rectangle.GetLabelBox();
    ASSERT_GT(box.width, 0) << "no font for the label";
    // A height above two 14-pixel lines means at least three lines were laid out.
    EXPECT_GT(box.height, 2 * 14);  // three lines
    EXPECT_NEAR(box.x, 50, 3);
    // The box's bottom edge is at window y 120, and the label hangs a 10-pixel gap below it,
    // within 3 pixels.
    EXPECT_NEAR(box.y, 120 + 10, 3);
    // The label background is 0x800040 blended at alpha 0xDD over the grey.
    EXPECT_TRUE(Near(canvas.At(box.x + 1, box.y + 1), Over(0x800040, 0xDD), 4));
    // Some text is green.
    int green = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            green += canvas.At(x, y) == 0x00FF00u;
    EXPECT_GT(green, 20);
}

TEST_F(RectangleOnCanvas, DraggedLabelKeepsItsImagePlaceUntilTheBodyMoves)
{
    // The move and the release use the same offset, so the label should end up 40 pixels right and
    // 20 pixels down.
    const GXGraphicBox label = DragLabel(POINT{40, 20}, POINT{40, 20});
    ASSERT_GT(label.width, 0);
    EXPECT_EQ(rectangle.GetPoints().GetValue(0).x, 20.0f);  // the shape stays
    canvas.Clear();
    rectangle.Draw(canvas.Dc());
    // The box reflects the drag only after a new Draw lays the label out again.
    EXPECT_EQ(rectangle.GetLabelBox().x, label.x + 40);
    EXPECT_EQ(rectangle.GetLabelBox().y, label.y + 20);

    // Reshaping by a handle leaves the label where it is.
    ASSERT_TRUE(rectangle.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(130, 120)));
    ASSERT_EQ(rectangle.GetHitKind(), HitHandle);
    ASSERT_TRUE(rectangle.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(150, 140)));
    ASSERT_TRUE(rectangle.OnMessage(WM_LBUTTONUP, 0, At(150, 140)));
    rectangle.Draw(canvas.Dc());
    EXPECT_EQ(rectangle.GetLabelBox().x, label.x + 40);

    // Moving the body carries it along.
    ASSERT_TRUE(rectangle.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(50, 90)));
    ASSERT_EQ(rectangle.GetHitKind(), HitBody);
    ASSERT_TRUE(rectangle.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(60, 96)));
    rectangle.Draw(canvas.Dc());
    EXPECT_EQ(rectangle.GetLabelBox().x, label.x + 50);
    EXPECT_EQ(rectangle.GetLabelBox().y, label.y + 26);
}

TEST_F(RectangleOnCanvas, ALabelDragEndsWhereTheButtonIsReleased)
{
    // The last move offset (10, 4) differs from the release offset, and the label must settle at
    // the release offset (40, 20).
    const GXGraphicBox label = DragLabel(POINT{10, 4}, POINT{40, 20});
    ASSERT_GT(label.width, 0);
    canvas.Clear();
    rectangle.Draw(canvas.Dc());
    EXPECT_EQ(rectangle.GetLabelBox().x, label.x + 40);
    EXPECT_EQ(rectangle.GetLabelBox().y, label.y + 20);
}

TEST_F(RectangleOnCanvas, EmptyLabelCannotBeHitWhereItWas)
{
    rectangle.Draw(canvas.Dc());
    const GXGraphicBox label = rectangle.GetLabelBox();
    ASSERT_GT(label.width, 0);
    // A zero row spacing leaves nothing to measure. Both Calculate and UpdateText run so that the
    // label text is emptied before Draw.
    image.spacing[0] = 0.0;  // no longer measurable
    rectangle.Calculate();
    rectangle.UpdateText();
    rectangle.Draw(canvas.Dc());
    EXPECT_EQ(rectangle.GetLabelBox().width, 0);
    // Once the box is empty, a point inside the old label area must not report a label hit.
    rectangle.HitTest(label.x + 2, label.y + 2);
    EXPECT_NE(rectangle.GetHitKind(), HitLabel);
}

TEST_F(RectangleOnCanvas, TitleEndsLeftOfTheBox)
{
    rectangle.SetTitle("ROI");
    rectangle.Draw(canvas.Dc());
    // The anchor is 5 pixels left of the box's left edge at x 50. The strip from y 45 to 74
    // crosses the top edge at y 60, and columns 48 to 132 are excluded as outline and handles.
    // Green to the left counts title pixels, and green to the right must stay zero.
    EXPECT_EQ(rectangle.GetTitleAnchor().x, 45);
    int greenLeft = 0, greenRight = 0;
    for (int y = 45; y < 75; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) == 0x00FF00u && !(x >= 48 && x <= 132))
                ++(x < 48 ? greenLeft : greenRight);
    EXPECT_GT(greenLeft, 10);
    EXPECT_EQ(greenRight, 0);
}

TEST(GraphicDrawing, ManagerDrawsNothingWithoutAWindowAndNothingInvisible)
{
    Canvas canvas;
    FakeImage image(128, 128, 1.0, 1.0);
    GXGraphicMgr manager;
    manager.SetImageObject(&image);
    manager.AddRectangle(GXPointF{20, 20}, 40, 30);
    // Without a graphic window the manager draws nothing, so the canvas stays background.
    manager.Draw(canvas.Dc());
    EXPECT_TRUE(canvas.IsBlank());
    FakeWindow window;
    manager.SetGraphicWindow(&window);
    manager.GetGraphicAt(0);
    // Hiding the slices must not hide the rectangle.
    manager.SetSlicesVisible(false);  // a rectangle stays visible
    manager.Draw(canvas.Dc());
    EXPECT_FALSE(canvas.IsBlank());
}

TEST(GraphicDrawing, TheLabelBoxHoldsEveryLineOfTheLabel)
{
    // Large values make long statistics lines; pixel (x, y) holds 10000 + (37 x + 91 y) mod 4000.
    FakeImage image(128, 128, 0.7, 0.7);
    // The values range from 10000 to 13999, which fits in a short.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.pixels[size_t(y) * 128 + size_t(x)] = short(10000 + (37 * x + 91 * y) % 4000);
    FakeImage ramp(128, 128, 0.7, 0.7);
    ramp.FillRamp();
    FakeWindow window;
    // Each case owns its graphic and points at either the large-value image or the ramp.
    const struct
    {
        const char* name;
        std::unique_ptr<GXGraphic> graphic;
        FakeImage* image;
        std::vector<GXPointF> points;
    } cases[] = {
        {"length", std::make_unique<GXGraphicLength>(), &image, {{20, 20}, {90, 60}}},
        {"angle", std::make_unique<GXGraphicAngle>(), &image, {{20, 20}, {60, 60}, {100, 20}}},
        {"rectangle with large statistics", std::make_unique<GXGraphicRectangle>(), &image, {{20, 20}, {60, 50}}},
        {"ellipse with large statistics", std::make_unique<GXGraphicEllipse>(), &image, {{20, 20}, {60, 50}}},
        {"rectangle with small statistics", std::make_unique<GXGraphicRectangle>(), &ramp, {{20, 20}, {60, 50}}},
        {"ellipse with small statistics", std::make_unique<GXGraphicEllipse>(), &ramp, {{20, 20}, {60, 50}}},
        // Wholly outside the image: no pixel counts, only the area is shown.
        {"rectangle without statistics", std::make_unique<GXGraphicRectangle>(), &image, {{-60, 20}, {-20, 50}}},
        {"ellipse without statistics", std::make_unique<GXGraphicEllipse>(), &image, {{-60, 20}, {-20, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GXGraphic& graphic = *c.graphic;
        GXArray<GXPointF> points;
        for (const GXPointF& point : c.points)
            points.Add(point);
        ASSERT_TRUE(graphic.SetPoints(points));
        graphic.SetImageObject(c.image);
        graphic.SetWindow(&window);
        ASSERT_FALSE(graphic.GetLabel().empty());
        // Negative image x would fall off the canvas with offset 10. Offset 200 maps x -60 to 80
        // and x -20 to 160.
        if (c.points[0].x < 0)
            window.offsetX = 200;  // the shape outside the image is shown on the canvas
        Canvas canvas;
        // The canvas is cleared after Draw so that only DrawLabel's pixels are counted.
        graphic.Draw(canvas.Dc());  // lays the shape and its label out
        canvas.Clear();
        graphic.DrawLabel(canvas.Dc());
        // The window is shared across cases, so the offset is restored for the next one.
        window.offsetX = 10;
        const GXGraphicBox& box = graphic.GetLabelBox();
        ASSERT_GT(box.width, 0) << "no font for the label";
        const TextPixels text = CountText(canvas, box);
        EXPECT_GT(text.inside, 20);
        // No text pixel may fall outside the label box widened by one pixel.
        EXPECT_EQ(text.outside, 0) << "label box " << box.x << ", " << box.y << ", " << box.width << " x "
                                   << box.height;
    }
}
