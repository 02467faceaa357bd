// The measurement tools driven by mouse messages in a real image window over a real CT:
// drawn, edited by their handles and body, removed, read back through the graphic manager.
#include "PluginFixtures.h"

#include "core/graphics/GXGraphic.h"
#include "view2d/ImagoraModule.h"
#include "view2d/plugins2d/GXPluginGraphic.h"

#include "GXGraphicMgr.h"
#include "resources/ImagoraCursors.h"

#include <cmath>
#include <vector>

namespace {

// CT_small: 128 x 128 pixels of 0.661468 mm. In a 258 x 258 window the image fills the inner
// 256 x 256 square from (1, 1), two window pixels per image pixel.
const double Spacing = 0.661468;
const double Pi = 3.14159265358979323846;

GXPointF ImageAt(int x, int y)
{
    return GXPointF{(x - 1) / 2.0f, (y - 1) / 2.0f};
}

bool IsGreen(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) < 90 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) < 90;
}

// The anti-aliased line crosses the column at y or next to it.
bool GreenNear(const Capture& capture, int x, int y)
{
    return IsGreen(capture.At(x, y - 1)) || IsGreen(capture.At(x, y)) || IsGreen(capture.At(x, y + 1));
}

bool IsOrange(uint32_t rgb)
{
    return rgb == 0xFF7F00;
}

// A real file in a 258 x 258 image window with its own plug-ins, and the mouse on it.
class GraphicsFixture : public ::testing::Test
{
  protected:
    explicit GraphicsFixture(const char* file) : ct(TestFile(file)) {}

    void SetUp() override
    {
        ASSERT_TRUE(ct.loaded);
        shown.Show(&ct.image);
        graphics = dynamic_cast<GXPluginGraphic*>(shown.window.GetPluginMgr()->GetPlugin("GRAPHICS"));
        ASSERT_NE(graphics, nullptr);
    }

    HWND hwnd() { return shown.window.GetHWND(); }
    IGXGraphicMgr& manager() { return *ct.image.GetGraphicMgr(); }

    void Press(int x, int y) { SendMouse(hwnd(), WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
    // A move with the button held, then the release where the last move ended.
    void DragTo(int x, int y)
    {
        SendMouse(hwnd(), WM_MOUSEMOVE, x, y, MK_LBUTTON);
        SendMouse(hwnd(), WM_LBUTTONUP, x, y);
    }
    void Click(int x, int y)
    {
        Press(x, y);
        SendMouse(hwnd(), WM_LBUTTONUP, x, y);
    }
    void Hover(int x, int y) { SendMouse(hwnd(), WM_MOUSEMOVE, x, y); }
    // Posted to the window as input arrives, then handled: a press, one move with the button
    // held, and the release at another point.
    void PostDrag(POINT press, POINT move, POINT release)
    {
        ::PostDrag(hwnd(), WM_LBUTTONDOWN, press, move, release);
    }
    void Delete() { SendMessageW(hwnd(), WM_KEYDOWN, VK_DELETE, 0); }

    void ExpectPoints(IGXGraphic* graphic, std::initializer_list<GXPointF> expected)
    {
        const GXArray<GXPointF>& points = graphic->GetPoints();
        ASSERT_EQ(points.GetLength(), int(expected.size()));
        int i = 0;
        for (const GXPointF& point : expected) {
            EXPECT_FLOAT_EQ(points.GetValue(i).x, point.x) << "point " << i;
            EXPECT_FLOAT_EQ(points.GetValue(i).y, point.y) << "point " << i;
            ++i;
        }
    }

    FileImage ct;
    ShownWindow shown{258, 258, true};
    GXPluginGraphic* graphics = nullptr;
};

class GraphicsPluginTest : public GraphicsFixture
{
  protected:
    GraphicsPluginTest() : GraphicsFixture("CT_small.dcm") {}
};

TEST_F(GraphicsPluginTest, ALengthIsDrawnEditedByAHandleAndItsBodyAndDeleted)
{
    shown.window.SetMouseMode2D(GXMouseLength);
    Press(41, 61);
    DragTo(121, 91);
    ASSERT_EQ(manager().GetCount(), 1);
    EXPECT_EQ(graphics->GetPending(), nullptr);
    IGXGraphic* length = manager().GetGraphicAt(0);
    EXPECT_EQ(length->GetType(), "LENGTH");
    EXPECT_EQ(manager().GetSelected(), length);
    ExpectPoints(length, {ImageAt(41, 61), ImageAt(121, 91)});
    EXPECT_NEAR(length->GetResult().length, std::hypot(40.0, 15.0) * Spacing, 1e-3);

    // The line is green along its middle; the selected graphic shows its handles.
    Capture drawn = shown.Paint();
    EXPECT_TRUE(GreenNear(drawn, 81, 76));
    EXPECT_TRUE(IsOrange(drawn.At(123, 93)));

    // The second end's handle drags that end alone; no new length is made.
    Press(121, 91);
    DragTo(161, 91);
    ASSERT_EQ(manager().GetCount(), 1);
    ExpectPoints(length, {ImageAt(41, 61), ImageAt(161, 91)});
    EXPECT_NEAR(length->GetResult().length, std::hypot(60.0, 15.0) * Spacing, 1e-3);

    // The body moves both ends by the pointer's way.
    Press(101, 76);
    DragTo(111, 96);
    ExpectPoints(length, {ImageAt(51, 81), ImageAt(171, 111)});

    Delete();
    EXPECT_EQ(manager().GetCount(), 0);
    EXPECT_FALSE(IsOrange(shown.Paint().At(173, 113)));
}

TEST_F(GraphicsPluginTest, GraphicsFollowTheImageWhenItIsFlipped)
{
    GXArray<GXPointF> points;
    points.Add(GXPointF{10, 40});
    points.Add(GXPointF{50, 40});
    ASSERT_NE(manager().AddGraphic("LENGTH", points, false), nullptr);
    // Window x = 1 + 2 x column, y = 1 + 2 x row: the line runs along y = 81 from x = 21 to 101.
    Capture plain = shown.Paint();
    EXPECT_TRUE(GreenNear(plain, 61, 81));
    EXPECT_FALSE(GreenNear(plain, 197, 81));
    // Mirrored: column c at window x = 1 + 2 x (128 - c), so from 237 to 157.
    ct.image.FlipX();
    Capture flipped = shown.Paint();
    EXPECT_TRUE(GreenNear(flipped, 197, 81));
    EXPECT_FALSE(GreenNear(flipped, 61, 81));
}

TEST_F(GraphicsPluginTest, AClickWithoutMovingMakesNoLength)
{
    shown.window.SetMouseMode2D(GXMouseLength);
    Click(60, 60);
    EXPECT_EQ(manager().GetCount(), 0);
    EXPECT_EQ(graphics->GetPending(), nullptr);
}

TEST_F(GraphicsPluginTest, AnAngleTakesADragToTheVertexAndAClickAtTheSecondEnd)
{
    shown.window.SetMouseMode2D(GXMouseAngle);
    Press(41, 41);
    DragTo(101, 101);
    ASSERT_NE(graphics->GetPending(), nullptr) << "the second arm is still to be placed";
    EXPECT_EQ(manager().GetCount(), 0);
    Hover(131, 71);
    Hover(161, 41);
    Click(161, 41);
    ASSERT_EQ(manager().GetCount(), 1);
    EXPECT_EQ(graphics->GetPending(), nullptr);
    IGXGraphic* angle = manager().GetGraphicAt(0);
    // First end, vertex, second end: arms up-left and up-right of the vertex.
    ExpectPoints(angle, {ImageAt(41, 41), ImageAt(101, 101), ImageAt(161, 41)});
    EXPECT_NEAR(angle->GetResult().angle, 90.0, 1e-3);

    // Handle 2 drags the vertex down: arms (-30, -60) and (30, -60) in image pixels.
    Press(101, 101);
    DragTo(101, 161);
    ExpectPoints(angle, {ImageAt(41, 41), ImageAt(101, 161), ImageAt(161, 41)});
    EXPECT_NEAR(angle->GetResult().angle, 2.0 * std::atan(30.0 / 60.0) * 180.0 / Pi, 1e-3);

    manager().DeleteAt(0);
    EXPECT_EQ(manager().GetCount(), 0);
}

TEST_F(GraphicsPluginTest, AnAngleOfClicksAloneHasItsVertexAtTheFirstClick)
{
    shown.window.SetMouseMode2D(GXMouseAngle);
    Click(101, 101); // vertex and first end together: the second end follows the mouse
    Hover(161, 101);
    Click(161, 101); // the first end now follows the mouse
    EXPECT_EQ(manager().GetCount(), 0);
    Hover(101, 41);
    Click(101, 41);
    ASSERT_EQ(manager().GetCount(), 1);
    IGXGraphic* angle = manager().GetGraphicAt(0);
    ExpectPoints(angle, {ImageAt(101, 41), ImageAt(101, 101), ImageAt(161, 101)});
    EXPECT_NEAR(angle->GetResult().angle, 90.0, 1e-3);
}

TEST_F(GraphicsPluginTest, ADrawnShapeEndsWhereTheButtonIsReleased)
{
    const struct
    {
        GXMouseMode2D mode;
        const char* type;
    } shapes[] = {{GXMouseLength, "LENGTH"}, {GXMouseRectangle, "RECTANGLE"}, {GXMouseEllipse, "ELLIPSE"}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.type);
        shown.window.SetMouseMode2D(shape.mode);
        PostDrag({41, 61}, {81, 71}, {121, 91});
        ASSERT_EQ(manager().GetCount(), 1);
        IGXGraphic* graphic = manager().GetGraphicAt(0);
        EXPECT_EQ(graphic->GetType(), shape.type);
        ExpectPoints(graphic, {ImageAt(41, 61), ImageAt(121, 91)});
        manager().ClearAll();
    }
}

TEST_F(GraphicsPluginTest, AnAnglesVertexIsWhereTheButtonIsReleasedAndTheSecondArmFollowsThePointer)
{
    shown.window.SetMouseMode2D(GXMouseAngle);
    PostDrag({41, 41}, {71, 101}, {101, 101});
    GXGraphic* pending = graphics->GetPending();
    ASSERT_NE(pending, nullptr);
    // The second arm's end is where the pointer is.
    Hover(161, 41);
    ExpectPoints(pending, {ImageAt(41, 41), ImageAt(101, 101), ImageAt(161, 41)});
    Click(161, 41);
    ASSERT_EQ(manager().GetCount(), 1);
    ExpectPoints(manager().GetGraphicAt(0), {ImageAt(41, 41), ImageAt(101, 101), ImageAt(161, 41)});
    EXPECT_NEAR(manager().GetGraphicAt(0)->GetResult().angle, 90.0, 1e-3);
}

TEST_F(GraphicsPluginTest, AHandleOrBodyDragEndsWhereTheButtonIsReleased)
{
    // Window point = 1 + 2 x image point; a release (dx, dy) window pixels from the press moves
    // the dragged points by (dx / 2, dy / 2).
    const struct
    {
        const char* what;
        const char* type;
        std::vector<GXPointF> points;
        POINT press, move, release;
        std::vector<GXPointF> expected;
    } cases[] = {
        {"length, handle 1", "LENGTH", {{10, 30}, {60, 30}}, {121, 61}, {131, 71}, {141, 91}, {{10, 30}, {70, 45}}},
        {"length, body", "LENGTH", {{10, 30}, {60, 30}}, {71, 61}, {75, 65}, {91, 81}, {{20, 40}, {70, 40}}},
        {"angle, vertex", "ANGLE", {{10, 10}, {40, 60}, {70, 10}}, {81, 121}, {81, 141}, {81, 161},
         {{10, 10}, {40, 80}, {70, 10}}},
        {"angle, first end", "ANGLE", {{10, 10}, {40, 60}, {70, 10}}, {21, 21}, {11, 31}, {31, 51},
         {{15, 25}, {40, 60}, {70, 10}}},
        {"rectangle, handle 3", "RECTANGLE", {{20, 20}, {60, 50}}, {121, 101}, {131, 111}, {161, 121},
         {{20, 20}, {80, 60}}},
        {"rectangle, handle 1", "RECTANGLE", {{20, 20}, {60, 50}}, {121, 41}, {125, 35}, {141, 21},
         {{20, 10}, {70, 50}}},
        {"rectangle, body", "RECTANGLE", {{20, 20}, {60, 50}}, {81, 41}, {85, 45}, {101, 61}, {{30, 30}, {70, 60}}},
        {"ellipse, handle 0", "ELLIPSE", {{20, 20}, {60, 50}}, {41, 41}, {35, 35}, {21, 31}, {{10, 15}, {60, 50}}},
        {"ellipse, body", "ELLIPSE", {{20, 20}, {60, 50}}, {81, 41}, {85, 45}, {101, 61}, {{30, 30}, {70, 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GXArray<GXPointF> points;
        for (const GXPointF& point : c.points)
            points.Add(point);
        IGXGraphic* graphic = manager().AddGraphic(c.type, points, false);
        ASSERT_NE(graphic, nullptr);
        shown.Paint(); // lays out the handles and the body
        PostDrag(c.press, c.move, c.release);
        ASSERT_EQ(manager().GetCount(), 1);
        const GXArray<GXPointF>& moved = graphic->GetPoints();
        ASSERT_EQ(moved.GetLength(), int(c.expected.size()));
        for (int i = 0; i < moved.GetLength(); ++i) {
            EXPECT_FLOAT_EQ(moved.GetValue(i).x, c.expected[size_t(i)].x) << "point " << i;
            EXPECT_FLOAT_EQ(moved.GetValue(i).y, c.expected[size_t(i)].y) << "point " << i;
        }
        manager().ClearAll();
    }
}

// Brute-force mean in Hounsfield units (CT_small: Rescale Slope 1, Intercept -1024) of the
// pixels in columns [x0, x0 + w) and rows [y0, y0 + h).
double MeanOf(GXImageObject& image, int x0, int y0, int w, int h)
{
    const short* pixels = image.GetPixelData();
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            sum += pixels[y * 128 + x];
    return sum / (w * h) - 1024;
}

TEST_F(GraphicsPluginTest, ARectangleMeasuresItsPixelsAndFollowsItsCornerHandle)
{
    shown.window.SetMouseMode2D(GXMouseRectangle);
    Press(61, 81);
    DragTo(101, 121); // image columns 30..49, rows 40..59
    ASSERT_EQ(manager().GetCount(), 1);
    IGXGraphic* rectangle = manager().GetGraphicAt(0);
    EXPECT_EQ(rectangle->GetType(), "RECTANGLE");
    ExpectPoints(rectangle, {ImageAt(61, 81), ImageAt(101, 121)});
    const GXGraphicResult& result = rectangle->GetResult();
    EXPECT_EQ(result.pixelCount, 20 * 20);
    EXPECT_NEAR(result.mean, MeanOf(ct.image, 30, 40, 20, 20), 1e-2);
    EXPECT_NEAR(result.area, 20 * Spacing * 20 * Spacing, 1e-2);
    // The outline runs along the box's top edge.
    EXPECT_TRUE(IsGreen(shown.Paint().At(80, 81)));

    // Handle 1 (top right) moves the right edge and the top edge.
    Press(101, 81);
    DragTo(121, 61);
    ExpectPoints(rectangle, {ImageAt(61, 61), ImageAt(121, 121)});
    EXPECT_EQ(rectangle->GetResult().pixelCount, 30 * 30);
    EXPECT_NEAR(rectangle->GetResult().mean, MeanOf(ct.image, 30, 30, 30, 30), 1e-2);

    EXPECT_TRUE(manager().DeleteSelected());
    EXPECT_EQ(manager().GetCount(), 0);
}

TEST_F(GraphicsPluginTest, AnEllipseIsMadeOfItsBoxAndResizedByItsFarCorner)
{
    shown.window.SetMouseMode2D(GXMouseEllipse);
    Press(41, 41);
    DragTo(121, 81); // a box of 40 x 20 image pixels
    ASSERT_EQ(manager().GetCount(), 1);
    IGXGraphic* ellipse = manager().GetGraphicAt(0);
    EXPECT_EQ(ellipse->GetType(), "ELLIPSE");
    EXPECT_NEAR(ellipse->GetResult().area, Pi * (20 * Spacing) * (10 * Spacing), 1e-2);
    const int inside = ellipse->GetResult().pixelCount;
    // About the ellipse's share of its box.
    EXPECT_NEAR(inside, Pi / 4 * 40 * 20, 40);

    Press(121, 81);
    DragTo(161, 121);
    ExpectPoints(ellipse, {ImageAt(41, 41), ImageAt(161, 121)});
    EXPECT_NEAR(ellipse->GetResult().area, Pi * (30 * Spacing) * (20 * Spacing), 1e-2);

    Delete();
    EXPECT_EQ(manager().GetCount(), 0);
}

TEST_F(GraphicsPluginTest, ASlicesClickMakesAStackOfOneSlice)
{
    shown.window.SetMouseMode2D(GXMouseSlices);
    Click(101, 101);
    ASSERT_EQ(manager().GetCount(), 1);
    IGXGraphic* stack = manager().GetGraphicAt(0);
    EXPECT_EQ(stack->GetType(), "SLICES");
    EXPECT_EQ(stack->GetData().params.count, 1);
}

TEST_F(GraphicsPluginTest, APressOnEmptySpaceWithoutAShapeDeselectsAndLeavesTheButtonToItsTool)
{
    GXArray<GXPointF> points;
    points.Add(GXPointF{10, 10});
    points.Add(GXPointF{30, 10});
    IGXGraphic* length = manager().AddGraphic("LENGTH", points, true);
    ASSERT_NE(length, nullptr);
    shown.window.SetMouseMode2D(GXMouseWindowLevel);
    const double width = ct.image.GetImagePresentationState().windowWidth;
    Press(150, 200);
    EXPECT_EQ(manager().GetSelected(), nullptr);
    DragTo(180, 200);
    EXPECT_GT(ct.image.GetImagePresentationState().windowWidth, width);
    EXPECT_EQ(manager().GetCount(), 1);
}

TEST_F(GraphicsPluginTest, AnotherImageDropsAHalfDrawnAngleAndTakesTheWindowFromTheFirst)
{
    GXArray<GXPointF> points;
    points.Add(GXPointF{10, 10});
    points.Add(GXPointF{30, 10});
    auto* kept = static_cast<GXGraphic*>(manager().AddGraphic("LENGTH", points, false));
    EXPECT_EQ(kept->GetWindow(), static_cast<IGXGraphicWindow*>(graphics));

    shown.window.SetMouseMode2D(GXMouseAngle);
    Press(41, 41);
    DragTo(101, 101);
    ASSERT_NE(graphics->GetPending(), nullptr);
    FileImage other(TestFile("CT_small.dcm"));
    shown.Show(&other.image);
    EXPECT_EQ(graphics->GetPending(), nullptr);
    EXPECT_EQ(kept->GetWindow(), nullptr);
    EXPECT_EQ(manager().GetCount(), 1);
    EXPECT_EQ(other.image.GetGraphicMgr()->GetCount(), 0);
    shown.Show(nullptr);
}

TEST_F(GraphicsPluginTest, TheCursorIsTheShapesAndOverAGraphicItsHoverCursor)
{
    const struct
    {
        GXMouseMode2D mode;
        int cursor;
    } shapes[] = {{GXMouseRectangle, IDC_IMAGORA_RECTANGLE},
                  {GXMouseEllipse, IDC_IMAGORA_ELLIPSE},
                  {GXMouseLength, IDC_IMAGORA_LENGTH},
                  {GXMouseAngle, IDC_IMAGORA_ANGLE},
                  {GXMouseSlices, IDC_IMAGORA_SLICES}};
    for (const auto& shape : shapes) {
        shown.window.SetMouseMode2D(shape.mode);
        EXPECT_EQ(graphics->GetCursor(), LoadImagoraCursor(shape.cursor)) << shape.mode;
    }
    shown.window.SetMouseMode2D(GXMouseWindowLevel);
    EXPECT_EQ(graphics->GetShape(), "");
    EXPECT_EQ(graphics->GetCursor(), LoadCursor(nullptr, IDC_ARROW));

    GXArray<GXPointF> points;
    points.Add(GXPointF{20, 20});
    points.Add(GXPointF{60, 20});
    ASSERT_NE(manager().AddGraphic("LENGTH", points, false), nullptr);
    shown.Paint();
    Hover(41, 41); // the first end's handle
    SendMessageW(hwnd(), WM_SETCURSOR, WPARAM(hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    Hover(41, 200); // off the graphic: the tool's cursor
    SendMessageW(hwnd(), WM_SETCURSOR, WPARAM(hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadImagoraCursor(IDC_IMAGORA_WINDOW_LEVEL));
}

// image_dfl.dcm: a 512 x 512 grey image without Pixel Spacing, so that only an angle measures
// on it. It fills the inner 256 x 256 square from (1, 1), two image pixels per window pixel.
class GraphicsWithoutSpacingTest : public GraphicsFixture
{
  protected:
    GraphicsWithoutSpacingTest() : GraphicsFixture("image_dfl.dcm") {}
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        ASSERT_EQ(ct.image.GetColumns(), 512);
        ASSERT_FALSE(ct.object.AttributeExists(0x00280030)); // Pixel Spacing
    }
    static GXPointF At(int x, int y) { return GXPointF{(x - 1) * 2.0f, (y - 1) * 2.0f}; }
    GXGraphic* Only()
    {
        return manager().GetCount() == 1 ? static_cast<GXGraphic*>(manager().GetGraphicAt(0)) : nullptr;
    }
};

TEST_F(GraphicsWithoutSpacingTest, DraggedLengthsRectanglesAndEllipsesStayWithoutTextAndCanBeEdited)
{
    const struct
    {
        GXMouseMode2D mode;
        const char* type;
        POINT body;
    } kinds[] = {
        {GXMouseLength, "LENGTH", {101, 91}},       // the segment's middle
        {GXMouseRectangle, "RECTANGLE", {101, 61}}, // the top edge
        {GXMouseEllipse, "ELLIPSE", {101, 61}},     // the frame follows the box
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        shown.window.SetMouseMode2D(kind.mode);
        Press(61, 61);
        DragTo(141, 121);
        GXGraphic* graphic = Only();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->GetType(), kind.type);
        ExpectPoints(graphic, {At(61, 61), At(141, 121)});
        EXPECT_TRUE(graphic->GetLabel().empty());

        // The body moves both points, the handle on the last point moves that point alone.
        Press(kind.body.x, kind.body.y);
        DragTo(kind.body.x + 10, kind.body.y + 20);
        ExpectPoints(graphic, {At(71, 81), At(151, 141)});
        Press(151, 141);
        DragTo(171, 161);
        ExpectPoints(graphic, {At(71, 81), At(171, 161)});
        EXPECT_TRUE(graphic->GetLabel().empty());

        Delete();
        EXPECT_EQ(manager().GetCount(), 0);
    }
}

TEST_F(GraphicsWithoutSpacingTest, ADrawnAngleShowsItsDegreesAndCanBeEdited)
{
    // An angle needs no spacing: the arms are measured in the square pixels shown.
    shown.window.SetMouseMode2D(GXMouseAngle);
    Press(41, 41);
    DragTo(101, 101);
    Hover(161, 41);
    Click(161, 41);
    GXGraphic* angle = Only();
    ASSERT_NE(angle, nullptr);
    ExpectPoints(angle, {At(41, 41), At(101, 101), At(161, 41)});
    EXPECT_EQ(std::wstring(angle->GetLabel().c_wstr()), L"90.0\u00B0");

    // The first arm's middle moves the whole angle, handle 2 the vertex.
    Press(71, 71);
    DragTo(81, 91);
    ExpectPoints(angle, {At(51, 61), At(111, 121), At(171, 61)});
    Press(111, 121);
    DragTo(111, 181);
    ExpectPoints(angle, {At(51, 61), At(111, 181), At(171, 61)});
    // Arms of 60 window pixels across and 120 up from the vertex: 2 atan(1/2).
    EXPECT_NEAR(angle->GetResult().angle, 2 * std::atan(0.5) * 180 / Pi, 1e-3);
    EXPECT_EQ(std::wstring(angle->GetLabel().c_wstr()), L"53.1\u00B0");

    Delete();
    EXPECT_EQ(manager().GetCount(), 0);
}

TEST_F(GraphicsWithoutSpacingTest, AClickOrABoxWithoutHeightStillLeavesNothing)
{
    for (GXMouseMode2D mode : {GXMouseLength, GXMouseRectangle, GXMouseEllipse}) {
        shown.window.SetMouseMode2D(mode);
        Click(60, 60);
        EXPECT_EQ(manager().GetCount(), 0) << mode;
        EXPECT_EQ(graphics->GetPending(), nullptr) << mode;
    }
    shown.window.SetMouseMode2D(GXMouseRectangle);
    Press(61, 61);
    DragTo(141, 61);
    EXPECT_EQ(manager().GetCount(), 0);
}

TEST(GraphicsPluginLifetime, AClosedWindowLeavesItsImagesGraphicsWithoutAWindow)
{
    FileImage ct(TestFile("CT_small.dcm"));
    ASSERT_TRUE(ct.loaded);
    GXArray<GXPointF> points;
    points.Add(GXPointF{10, 10});
    points.Add(GXPointF{30, 10});
    auto* length = static_cast<GXGraphic*>(ct.image.GetGraphicMgr()->AddGraphic("LENGTH", points, false));
    {
        ShownWindow shown(130, 130, true);
        shown.Show(&ct.image);
        EXPECT_NE(length->GetWindow(), nullptr);
    }
    EXPECT_EQ(length->GetWindow(), nullptr);
}

TEST(GraphicsPluginAlone, WithoutAHostOrAnImageItTakesNothing)
{
    GXPluginGraphic graphics;
    graphics.SetShape("LENGTH");
    EXPECT_FALSE(graphics.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)));
    EXPECT_EQ(graphics.GetPending(), nullptr);
    GXPointF out{7, 7};
    EXPECT_FALSE(graphics.ScreenToImageCoords(GXPointF{1, 1}, out));
    EXPECT_FALSE(graphics.ImageToScreenCoords(GXPointF{1, 1}, out));
    graphics.UpdateWindow();
    graphics.Draw(nullptr, RECT{});
}

} // namespace
