/*
 * Drives the MPR cross-hair plug-in in real MPR windows and checks it against geometry worked out
 * independently. It covers where the centre lands, the gap and colours of the plane traces, which
 * hover kind each distance from the centre gives, and the cursors. It also covers what centre,
 * shift and rotate drags ask of the callback or do to the MPR engine. Expected screen and patient
 * points come from PlaneProjection, and the engine's normals, origin and parameters are read under
 * the builder's engine lock. Drags go through window messages, so button flags and mouse capture
 * take part.
 */
#include "MPRScene.h"
#include "PlaneProjection.h"

#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"
#include "view3d/mprplugins/GXPluginMPRCross.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

const double pi = 3.14159265358979323846;

// The spread between the largest and smallest channel of a 0xRRGGBB pixel: near 0 for greys, large
// for strong colours. For example, 0xFF3859 gives 255 - 56 = 199.
int Chroma(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b});
}

struct ScreenVector
{
    double x, y;
};

// A scene with its cross-hair and the expected screen geometry of its lines.
class CrossTest : public ::testing::Test
{
  protected:
    // A 200 x 200 axial window unless a subclass passes another size.
    explicit CrossTest(int size = 200, int type = V3MPRAxial) : scene(size, size, type) {}

    MPRScene scene;
    // Looked up by keyword in the window's plug-in manager, after the scene has painted once.
    GXPluginMPRCross* cross = scene.Find<GXPluginMPRCross>("MPRCROSS");

    void Normal(V3MPRType type, double n[3])
    {
        std::lock_guard<std::mutex> lock(scene.builder.GetEngineLock());
        // An ASSERT here returns only from this helper, not from the test, so a failure leaves n
        // as the caller left it.
        ASSERT_TRUE(scene.builder.GetEngine().GetDirect(type, n));
    }
    void Centre(double c[3])
    {
        std::lock_guard<std::mutex> lock(scene.builder.GetEngineLock());
        ASSERT_TRUE(scene.builder.GetEngine().GetOrigin(c));
    }
    V3MPRParam Params()
    {
        V3MPRParam params{};
        std::lock_guard<std::mutex> lock(scene.builder.GetEngineLock());
        // EXPECT rather than ASSERT because the helper returns a value; on failure the
        // zero-initialised params come back.
        EXPECT_TRUE(scene.builder.GetEngine().GetParams(params));
        return params;
    }
    // The on-screen direction of the trace of the plane of that type: across the
    // projection of its normal.
    ScreenVector LineDirection(V3MPRType type)
    {
        double c[3], n[3], behind[3];
        Centre(c);
        Normal(type, n);
        // A point 100 mm behind the centre along the plane's normal; its screen offset from the
        // centre is the projected normal.
        for (int a = 0; a < 3; ++a)
            behind[a] = c[a] - 100.0 * n[a];
        const PlaneProjection projection(*scene.Plane(), scene.Inner());
        const GXPointF s0 = projection.ToWindow(c), s1 = projection.ToWindow(behind);
        const double length = std::hypot(s0.x - s1.x, s0.y - s1.y);
        // Turning the unit projected normal (x, y) a quarter turn to (-y, x) gives the trace's
        // direction. A normal that projects to (0, 1) gives a trace along (-1, 0).
        return ScreenVector{-(s0.y - s1.y) / length, (s0.x - s1.x) / length};
    }
    POINT Along(ScreenVector d, double distance)
    {
        // Measured from the centre the plug-in itself reports, rounded to the nearest pixel.
        const POINT c = cross->GetCentreOnScreen();
        return POINT{int(std::lround(c.x + distance * d.x)), int(std::lround(c.y + distance * d.y))};
    }
    // The point at radius from c in the direction of angle (radians, from the x axis).
    static POINT OnCircle(POINT c, double radius, double angle)
    {
        return POINT{int(std::lround(c.x + radius * std::cos(angle))),
                     int(std::lround(c.y + radius * std::sin(angle)))};
    }
    // Goes straight to the plug-in, not through the window, and with no button flags, so only the
    // hover is updated.
    bool Hover(POINT p) { return cross->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
    HCURSOR CursorAt(POINT p)
    {
        // The pointer moves through the window first, then WM_SETCURSOR is sent as for the client
        // area, and the cursor that was set is read back.
        SendMouse(scene.Hwnd(), WM_MOUSEMOVE, p.x, p.y);
        SendMessageW(scene.Hwnd(), WM_SETCURSOR, WPARAM(scene.Hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }
};

TEST(MPRCrossCentre, TheCentreIsDrawnWhereThePlaneGeometryPutsItInEachPlane)
{
    // A centre away from the middle of the volume, in a pane wider than high.
    const double centre[3] = {-11.0 + 0.7 * 10.3, -20.0 + 0.7 * 20.6, 40.0 + 2.5 * 12.2};
    for (int type : {V3MPRAxial, V3MPRSagittal, V3MPRCoronal}) {
        MPRScene scene(220, 180, type);
        ASSERT_TRUE(scene.builder.SetOrigin(float(centre[0]), float(centre[1]), float(centre[2]), false));
        scene.Paint();
        const GXPointF expected = PlaneProjection(*scene.Plane(), scene.Inner()).ToWindow(centre);
        const POINT actual = scene.Find<GXPluginMPRCross>("MPRCROSS")->GetCentreOnScreen();
        // One pixel of slack covers rounding the centre to a POINT.
        EXPECT_NEAR(actual.x, expected.x, 1.0) << "plane " << type;
        EXPECT_NEAR(actual.y, expected.y, 1.0) << "plane " << type;
    }
}

TEST_F(CrossTest, TheLinesLeaveAGapOfRAroundTheCentreAndTakeThePlanesColours)
{
    const Capture capture = scene.Paint();
    const POINT c = cross->GetCentreOnScreen();
    // The gap radius r is the 198-pixel inner side divided by 14, giving 14. Checking only 2
    // pixels inside it keeps the square's own edge out of the grey test.
    const int r = 198 / 14;
    for (int y = c.y - r + 2; y <= c.y + r - 2; ++y)
        for (int x = c.x - r + 2; x <= c.x + r - 2; ++x)
            ASSERT_LT(Chroma(capture.At(x, y)), 30) << x << "," << y;

    // Three r out on both sides of each line, the most coloured pixel across it.
    const struct
    {
        V3MPRType type;
        bool reddish; // coronal 0xFF3859, else sagittal 0x00AAFF
    } lines[] = {{V3MPRCoronal, true}, {V3MPRSagittal, false}};
    for (const auto& line : lines) {
        const ScreenVector d = LineDirection(line.type);
        // Samples at 3r = 42 pixels on each side of the centre, well beyond the gap.
        for (double side : {3.0 * r, -3.0 * r}) {
            const POINT p = Along(d, side);
            uint32_t best = 0;
            // Three pixels across the line, at offsets -1, 0 and 1 along (-d.y, d.x), so a line
            // one pixel off its computed place is still found.
            for (int k = -1; k <= 1; ++k) {
                const uint32_t pixel = capture.At(int(p.x - k * d.y), int(p.y + k * d.x));
                if (Chroma(pixel) > Chroma(best))
                    best = pixel;
            }
            EXPECT_GT(Chroma(best), 60) << line.type << " at " << side;
            const int red = (best >> 16) & 0xFF, blue = best & 0xFF;
            // Red above blue tells the coronal 0xFF3859 from the sagittal 0x00AAFF.
            EXPECT_EQ(red > blue, line.reddish) << line.type << " at " << side;
        }
    }
}

TEST_F(CrossTest, CentreSquareShiftBandsAndRotateBandsByDistanceFromTheCentre)
{
    const ScreenVector a = LineDirection(V3MPRCoronal), b = LineDirection(V3MPRSagittal);
    // Half of each half-line is the shift band: from r to the middle between r and the edge.
    const struct
    {
        POINT at;
        int kind;
    } cases[] = {
        {Along(a, 0), GXPluginMPRCross::HoverCentre},   {Along(a, 5), GXPluginMPRCross::HoverCentre},
        {Along(a, 25), GXPluginMPRCross::HoverShift},   {Along(a, -25), GXPluginMPRCross::HoverShift},
        {Along(b, 30), GXPluginMPRCross::HoverShift},   {Along(a, 80), GXPluginMPRCross::HoverRotate},
        {Along(b, -80), GXPluginMPRCross::HoverRotate}, {{20, 20}, GXPluginMPRCross::HoverNone}};
    // With r = 14 and the edge about 99 pixels from the centre, the shift band ends near (14 + 99)
    // / 2 = 56. So 0 and 5 are centre, 25 and 30 are shift, and 80 is rotate. The point (20, 20)
    // lies on neither trace.
    for (const auto& c : cases) {
        // The move is claimed in just the cases where it lands on some part of the cross.
        EXPECT_EQ(Hover(c.at), c.kind != GXPluginMPRCross::HoverNone) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cross->GetHoveredKind(), c.kind) << c.at.x << "," << c.at.y;
    }
    // With a button held the hover stays.
    EXPECT_FALSE(cross->OnMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Along(a, 0).x, Along(a, 0).y)));
    EXPECT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverNone);
}

TEST_F(CrossTest, ASwitchedOffCrossDrawsNothingAndTakesNoInput)
{
    scene.window.EnablePlugin("MPRCROSS", false, false);
    // The info labels are switched off too, as their cyan would count as line colour below.
    scene.window.EnablePlugin("OVERINFO", false, false);
    const Capture capture = scene.Paint();
    const RECT inner = scene.Inner();
    // Coronal red or sagittal blue; the orientation letters are yellow, the ruler on the
    // right is left out.
    int lineColoured = 0;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right - 20; ++x) {
            const uint32_t p = capture.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Counts reddish pixels (red 60 above green and above blue) and bluish ones (blue 60
            // above red). Yellow, with red and green close and little blue, counts as neither.
            lineColoured += (r > g + 60 && r > b) || b > r + 60;
        }
    EXPECT_EQ(lineColoured, 0);
    const POINT c = cross->GetCentreOnScreen();
    // While disabled neither the hover nor the press is claimed.
    EXPECT_FALSE(cross->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y)));
    EXPECT_FALSE(cross->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y)));
}

TEST_F(CrossTest, CursorsFollowWhatThePointerIsOver)
{
    const ScreenVector a = LineDirection(V3MPRCoronal), b = LineDirection(V3MPRSagittal);
    // In the axial window the coronal trace runs across, the sagittal one up and down.
    ASSERT_LT(std::fabs(a.y), 0.01);
    ASSERT_LT(std::fabs(b.x), 0.01);
    EXPECT_EQ(CursorAt(Along(a, 0)), LoadCursor(nullptr, IDC_SIZEALL));
    EXPECT_EQ(CursorAt(Along(a, 25)), LoadCursor(nullptr, IDC_SIZENS));
    EXPECT_EQ(CursorAt(Along(b, 25)), LoadCursor(nullptr, IDC_SIZEWE));
    // Asserting the rotate cursor loaded keeps two null handles from comparing equal below.
    ASSERT_NE(LoadImagoraCursor(IDC_IMAGORA_ROTATE), nullptr);
    EXPECT_EQ(CursorAt(Along(b, 80)), LoadImagoraCursor(IDC_IMAGORA_ROTATE));
}

TEST_F(CrossTest, ACentreDragAsksToMoveTheCrossToThePatientPointUnderThePointer)
{
    const POINT c = cross->GetCentreOnScreen();
    Drag(scene.Hwnd(), WM_LBUTTONDOWN, {c, {c.x + 13, c.y - 7}});
    ASSERT_EQ(scene.callback.moves.size(), 1u);
    EXPECT_EQ(scene.callback.moves[0].window, &scene.window);
    double expected[3];
    // The target is the patient point under the release position, found by inverting the
    // projection.
    PlaneProjection(*scene.Plane(), scene.Inner()).ToPatient(c.x + 13, c.y - 7, expected);
    const GXPoint3F& moved = scene.callback.moves[0].position;
    EXPECT_NEAR(moved.x, expected[0], 0.02);
    EXPECT_NEAR(moved.y, expected[1], 0.02);
    EXPECT_NEAR(moved.z, expected[2], 0.02);
    // The hover is cleared once the drag is over.
    EXPECT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverNone);
}

TEST_F(CrossTest, AShiftDragMovesTheCentreOnlyAlongTheHoveredPlanesNormal)
{
    double centre[3], normal[3];
    Centre(centre);
    Normal(V3MPRCoronal, normal);
    const POINT c = cross->GetCentreOnScreen();
    // 25 pixels out on the coronal trace, inside its shift band.
    const POINT start = Along(LineDirection(V3MPRCoronal), 25);
    ASSERT_TRUE(Hover(start));
    ASSERT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverShift);
    Drag(scene.Hwnd(), WM_LBUTTONDOWN, {start, {start.x + 6, start.y + 30}});
    ASSERT_EQ(scene.callback.moves.size(), 1u);

    // The pointer moved by (6, 30): the centre's point moved alike, then kept only along n.
    double pointed[3], along = 0;
    // The centre's screen point, moved by the same (6, 30) as the pointer, is mapped back to
    // patient space. Its offset from the centre, dotted with the coronal normal, is the signed
    // distance the plane should move.
    PlaneProjection(*scene.Plane(), scene.Inner()).ToPatient(c.x + 6, c.y + 30, pointed);
    for (int a = 0; a < 3; ++a)
        along += (pointed[a] - centre[a]) * normal[a];
    // The move along n must exceed 1 mm, so the checks below cannot pass with the centre left
    // where it was.
    ASSERT_GT(std::fabs(along), 1.0);
    const GXPoint3F& moved = scene.callback.moves[0].position;
    EXPECT_NEAR(moved.x, centre[0] + along * normal[0], 0.02);
    EXPECT_NEAR(moved.y, centre[1] + along * normal[1], 0.02);
    EXPECT_NEAR(moved.z, centre[2] + along * normal[2], 0.02);
}

TEST_F(CrossTest, ARotateDragTurnsTheOtherPlanesAndAFullCircleRestoresThem)
{
    const V3MPRParam before = Params();
    const POINT c = cross->GetCentreOnScreen();
    const ScreenVector d = LineDirection(V3MPRCoronal);
    // The press is 80 pixels out along the coronal trace, in its rotate band. The drag then walks
    // that circle in twelve steps of pi / 6, a full turn.
    const double start = std::atan2(d.y, d.x), radius = 80;
    auto onCircle = [&](double turn) { return OnCircle(c, radius, start + turn); };
    const POINT down = onCircle(0);
    const HWND hwnd = scene.Hwnd();
    SendMouse(hwnd, WM_MOUSEMOVE, down.x, down.y);
    ASSERT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverRotate);
    SendMouse(hwnd, WM_LBUTTONDOWN, down.x, down.y, MK_LBUTTON);
    for (int step = 1; step <= 12; ++step) {
        const POINT p = onCircle(step * pi / 6);
        SendMouse(hwnd, WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
        if (step != 3)
            continue;
        // A quarter turn on screen: the coronal normal turned by the angle between the
        // pointer's positions, about the axial normal, which stays.
        const double ax = down.x - c.x, ay = down.y - c.y, bx = p.x - c.x, by = p.y - c.y;
        // The signed angle from the press to the pointer, from atan2 of the cross and dot
        // products. Rounding the points to pixels puts it near pi / 2 rather than on it, hence the
        // bound of 1.4 below.
        const double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
        const V3MPRParam now = Params();
        double dot = 0, axialMoved = 0;
        for (int a = 0; a < 3; ++a) {
            dot += now.coronalNormal[a] * before.coronalNormal[a];
            axialMoved += std::fabs(now.axialNormal[a] - before.axialNormal[a]);
        }
        // For unit normals, the dot product of the old and new coronal normals is the cosine of
        // the turn.
        EXPECT_NEAR(dot, std::cos(angle), 1e-5);
        EXPECT_LT(axialMoved, 1e-9);
        EXPECT_GT(std::fabs(angle), 1.4);
    }
    SendMouse(hwnd, WM_LBUTTONUP, down.x, down.y);
    const V3MPRParam after = Params();
    // Compares 30 doubles from center onward, so after the full turn the whole parameter block
    // must come back, not just the normals.
    const double* b = &before.center[0];
    const double* a = &after.center[0];
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-9) << i;
    // The rotation changed the engine's parameters but asked the callback for no cross move.
    EXPECT_TRUE(scene.callback.moves.empty());
}

TEST_F(CrossTest, ACentreOrRotateDragEndsWhereTheButtonIsReleased)
{
    const HWND hwnd = scene.Hwnd();
    const POINT c = cross->GetCentreOnScreen();
    PostDrag(hwnd, WM_LBUTTONDOWN, c, {c.x + 5, c.y + 3}, {c.x + 13, c.y - 7});
    // Intermediate moves may be recorded too; the last one must match the release point (13, -7)
    // from the centre, not the passing (5, 3).
    ASSERT_FALSE(scene.callback.moves.empty());
    double expected[3];
    PlaneProjection(*scene.Plane(), scene.Inner()).ToPatient(c.x + 13, c.y - 7, expected);
    const GXPoint3F& moved = scene.callback.moves.back().position;
    EXPECT_NEAR(moved.x, expected[0], 0.02);
    EXPECT_NEAR(moved.y, expected[1], 0.02);
    EXPECT_NEAR(moved.z, expected[2], 0.02);

    // A rotate drag on a circle around the centre: a sixth of a half turn, released at a
    // quarter turn; the coronal normal turns by the angle between press and release.
    double before[3];
    Normal(V3MPRCoronal, before);
    const ScreenVector d = LineDirection(V3MPRCoronal);
    const double start = std::atan2(d.y, d.x);
    const POINT down = OnCircle(c, 80, start), turned = OnCircle(c, 80, start + pi / 6),
                released = OnCircle(c, 80, start + pi / 2);
    SendMouse(hwnd, WM_MOUSEMOVE, down.x, down.y);
    ASSERT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverRotate);
    PostDrag(hwnd, WM_LBUTTONDOWN, down, turned, released);
    const double ax = down.x - c.x, ay = down.y - c.y, bx = released.x - c.x, by = released.y - c.y;
    const double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    double after[3];
    Normal(V3MPRCoronal, after);
    // Again the dot of unit normals equals the cosine of the press-to-release angle, so the
    // passing point adds no turn of its own.
    EXPECT_NEAR(after[0] * before[0] + after[1] * before[1] + after[2] * before[2], std::cos(angle), 1e-5);
}

TEST_F(CrossTest, ARotateDragWhoseReleaseIsLostStopsTurning)
{
    const HWND hwnd = scene.Hwnd();
    // The release is lost in two ways: another window takes the capture, or a move arrives with no
    // button flag. After either, a later move with the button flag must not turn the planes.
    for (bool captureTaken : {true, false}) {
        SCOPED_TRACE(captureTaken ? "capture taken" : "move without the button");
        // On a circle around the centre, from the coronal line as it lies now.
        const POINT c = cross->GetCentreOnScreen();
        const ScreenVector d = LineDirection(V3MPRCoronal);
        const double start = std::atan2(d.y, d.x), radius = 80;
        auto onCircle = [&](double turn) { return OnCircle(c, radius, start + turn); };
        const POINT down = onCircle(0), turned = onCircle(pi / 6), further = onCircle(pi / 2);
        SendMouse(hwnd, WM_MOUSEMOVE, down.x, down.y);
        ASSERT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverRotate);
        const V3MPRParam before = Params();
        SendMouse(hwnd, WM_LBUTTONDOWN, down.x, down.y, MK_LBUTTON);
        SendMouse(hwnd, WM_MOUSEMOVE, turned.x, turned.y, MK_LBUTTON);
        const V3MPRParam dragged = Params();
        // The drag has already turned the planes before the release is lost, so the final
        // comparison shows turning stopped rather than never started.
        ASSERT_NE(std::memcmp(&before, &dragged, sizeof dragged), 0) << "the planes turn";
        if (captureTaken)
            SetCapture(scene.host.hwnd());
        else
            SendMouse(hwnd, WM_MOUSEMOVE, turned.x, turned.y, 0);
        SendMouse(hwnd, WM_MOUSEMOVE, further.x, further.y, MK_LBUTTON);
        const V3MPRParam after = Params();
        EXPECT_EQ(std::memcmp(&dragged, &after, sizeof after), 0);
        // Repainted so the next round reads the centre and traces as they now lie.
        scene.Paint();
    }
}

TEST_F(CrossTest, WithoutACallbackADragIsConsumedAndChangesNothing)
{
    scene.window.SetMPRCallback(nullptr);
    const V3MPRParam before = Params();
    const POINT c = cross->GetCentreOnScreen();
    // 80 pixels along the coronal trace, in its rotate band.
    const POINT down = Along(LineDirection(V3MPRCoronal), 80);
    ASSERT_TRUE(Hover(down));
    EXPECT_TRUE(cross->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y)));
    EXPECT_TRUE(cross->OnMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y + 80)));
    EXPECT_TRUE(cross->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y + 80)));
    const V3MPRParam after = Params();
    // Press, move and release were all claimed above, yet the engine's parameters stay byte for
    // byte the same.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(CrossTest, WithTheCentreRightOfThePaneOnlyTheLineThatCrossesItIsDrawn)
{
    // 20 mm beyond the volume's right side, in the middle otherwise.
    double centre[3];
    Centre(centre);
    // The volume's last column, index 31, plus 20 mm, so the centre projects right of the pane.
    centre[0] = -11.0 + 0.7 * 31 + 20.0;
    ASSERT_TRUE(scene.builder.SetOrigin(float(centre[0]), float(centre[1]), float(centre[2]), false));
    scene.window.EnablePlugin("OVERINFO", false, false); // its labels are cyan too
    const Capture capture = scene.Paint();
    const PlaneProjection projection(*scene.Plane(), scene.Inner());
    const GXPointF s0 = projection.ToWindow(centre);
    const RECT inner = scene.Inner();
    ASSERT_GT(s0.x, float(inner.right));

    // The coronal trace runs from the right edge to the left edge; its shift band ends
    // halfway between centre + r and the left edge.
    const int r = 198 / 14;
    // Halfway between the left end of the gap (centre x minus r) and the left edge of the pane.
    const double middle = (s0.x - r + inner.left) / 2.0;
    const int y = int(s0.y);
    const struct
    {
        int x, kind;
    } cases[] = {{int(middle) + 10, GXPluginMPRCross::HoverShift},
                 {inner.right - 3, GXPluginMPRCross::HoverShift},
                 {int(middle) - 10, GXPluginMPRCross::HoverRotate},
                 {inner.left + 3, GXPluginMPRCross::HoverRotate}};
    // Ten pixels either side of that middle separates the shift band from the rotate band; points
    // 3 pixels inside either edge lie well within each.
    for (const auto& c : cases) {
        Hover(POINT{c.x, y});
        EXPECT_EQ(cross->GetHoveredKind(), c.kind) << c.x;
    }
    // The sagittal trace misses the pane: nothing of it to hit or see.
    Hover(POINT{inner.right - 3, y - 40});
    EXPECT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverNone);
    for (int py = inner.top; py < inner.bottom; ++py)
        for (int px = inner.left; px < inner.right; ++px) {
            const uint32_t pixel = capture.At(px, py);
            // No bluish pixel (strong colour with blue above red) anywhere: the sagittal trace is
            // not drawn at all.
            ASSERT_FALSE(Chroma(pixel) > 60 && (pixel & 0xFF) > ((pixel >> 16) & 0xFF)) << px << "," << py;
        }
}

class SmallPaneCrossTest : public CrossTest
{
  protected:
    // A 14 x 14 pane.
    SmallPaneCrossTest() : CrossTest(14) {}
};

TEST_F(SmallPaneCrossTest, BelowFourteenPixelsTheCentreSquareIsEmptyAndLineAWins)
{
    // 12 x 12 inside the border: r is 0, so the lines start at the centre.
    const POINT c = cross->GetCentreOnScreen();
    ASSERT_TRUE(Hover(c));
    // With no centre square left, the centre itself already hovers as Shift.
    EXPECT_EQ(cross->GetHoveredKind(), GXPluginMPRCross::HoverShift);

    // Right by the centre both lines' shift bands overlap: the coronal line (A) acts.
    double centre[3], normal[3];
    Centre(centre);
    Normal(V3MPRCoronal, normal);
    const POINT start{c.x + 1, c.y + 1};
    ASSERT_TRUE(Hover(start));
    Drag(scene.Hwnd(), WM_LBUTTONDOWN, {start, {start.x + 3, start.y + 4}});
    ASSERT_EQ(scene.callback.moves.size(), 1u);
    double pointed[3], along = 0;
    // The checks below match a move along the coronal normal only, which shows the coronal line
    // won the overlap.
    PlaneProjection(*scene.Plane(), scene.Inner()).ToPatient(c.x + 3, c.y + 4, pointed);
    for (int a = 0; a < 3; ++a)
        along += (pointed[a] - centre[a]) * normal[a];
    const GXPoint3F& moved = scene.callback.moves[0].position;
    EXPECT_NEAR(moved.x, centre[0] + along * normal[0], 0.05);
    EXPECT_NEAR(moved.y, centre[1] + along * normal[1], 0.05);
    EXPECT_NEAR(moved.z, centre[2] + along * normal[2], 0.05);
}

} // namespace
