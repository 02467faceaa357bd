/*
 * Tests the crop-box plug-in on the rendered cube: the fixture leaves GXPlugin3DBox as the
 * window's only plug-in, builds the volume and links the builder's image to the window. A test
 * turns the camera with Show, puts a visible box on the engine and finds a face centre on screen.
 * To do that it maps a patient point through the image's raster geometry (RasterGeometry) and then
 * through the whole-client DisplayMapping. It then sends mouse messages and reads the box and the
 * render counter back. Every engine access holds the builder's engine lock, and Travel reports the
 * millimetres that its rounded pixel travel really stands for, so expectations use that amount
 * rather than the asked one.
 */
#include "VRWindowScene.h"

#include "view3d/plugins3d/GXPlugin3DBox.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// An axis-aligned box in patient millimetres, indexed x, y, z, in the form the engine's box
// getters fill and its setter reads.
struct Box
{
    float min[3];
    float max[3];
};

// Face ids: x minimum 2, maximum 3; y minimum 4, maximum 5; z maximum 6, minimum 7.
int FaceId(int axis, bool maximum)
{
    // The z faces do not follow the x and y pattern (maximum 6, minimum 7), so they are answered
    // before the formula.
    if (axis == 2)
        return maximum ? 6 : 7;
    // For x and y the minimum face is 2 + 2 * axis and the maximum one above it; axis 1 maximum
    // gives 2 + 2 + 1 = 5.
    return 2 + 2 * axis + (maximum ? 1 : 0);
}

class CropBox : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GXPluginMgr* plugins = scene.window.GetPluginMgr();
        // Emptying the manager first means no other plug-in can take the mouse messages the tests
        // send.
        plugins->Clear();
        box = new GXPlugin3DBox;
        // The fixture keeps only the raw pointer, to ask the plug-in for its hover and drag state.
        plugins->AddPlugin(box);
        box->SetEnable(true);
        scene.window.SetUserData(&builder, 0);
        // A fatal failure here skips the test body, which relies on the built image throughout.
        ASSERT_TRUE(builder.Build(volume.data, nullptr));
        // The image is linked back to the window it is shown in.
        builder.GetImage()->hostWindow = &scene.window;
    }

    // Turns the camera, renders and shows the image.
    void Show(float horizontal, float vertical)
    {
        {
            // The rotation is done under the engine lock, which the inner block releases before
            // Render is called.
            std::lock_guard<std::mutex> lock(builder.GetEngineLock());
            builder.GetEngine().RotateH(horizontal);
            builder.GetEngine().RotateV(vertical);
        }
        builder.Render();
        scene.window.SetImageObject(builder.GetImage(), 0);
        // Taken after the render, so Renders counts only renders caused by later input.
        rendersBefore = builder.GetRenderCounter();
    }

    Box VisibleBox()
    {
        Box b{};
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        // EXPECT rather than ASSERT because the helper returns a value; on failure the box stays
        // zero-filled.
        EXPECT_TRUE(builder.GetEngine().GetVisibleBox(b.min, b.max));
        return b;
    }
    Box BoundingBox()
    {
        Box b{};
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        EXPECT_TRUE(builder.GetEngine().GetBoundingBox(b.min, b.max));
        return b;
    }
    // Sets the box on the engine and repaints, without a render.
    void SetVisibleBox(const Box& b)
    {
        {
            std::lock_guard<std::mutex> lock(builder.GetEngineLock());
            builder.GetEngine().SetVisibleBox(b.min, b.max);
        }
        // Repainting lets the plug-in draw the new box; the tests rely on this adding nothing to
        // the render counter.
        scene.window.UpdateHostWnd();
    }

    // The mapping the pass before the image uses: the whole client area.
    DisplayMapping Mapping()
    {
        // For a 120 x 96 render in the 122 x 98 client: aspect 1.25 exceeds 122 / 98, so the
        // fitted height is trunc(97.6) = 97, scale is 122 / 120, tx is 61 - 60 * 122 / 120 = 0 and
        // ty is 49 - 48.8 = 0.2.
        return DisplayMapping(builder.GetImage()->GetColumns(), builder.GetImage()->GetRows(), 0, 0,
                              sceneWidth, sceneHeight);
    }
    void ToWindow(const double patient[3], double window[2])
    {
        double raster[2];
        // The geometry is read from the current image, whose orientation changes with every camera
        // turn.
        RasterGeometry(builder.GetImage()).ToRaster(patient, raster);
        Mapping().ToWindow(raster, window);
    }
    // Window pixels per mm along a patient axis.
    void AxisOnScreen(int axis, double v[2])
    {
        RasterGeometry geometry(builder.GetImage());
        const double scale = Mapping().scale;
        // One mm along the axis moves the raster column by rowDir / spacing[1] and the row by
        // colDir / spacing[0], matching RasterGeometry::ToRaster; times the display scale that is
        // window pixels.
        v[0] = scale * geometry.rowDir[axis] / geometry.spacing[1];
        v[1] = scale * geometry.colDir[axis] / geometry.spacing[0];
    }
    bool FacesViewer(int axis, bool maximum)
    {
        double n[3];
        RasterGeometry(builder.GetImage()).ViewDirection(n);
        // n points into the screen and a maximum face's outward normal is +axis, so that face
        // looks at the viewer when n[axis] < 0, a minimum face when n[axis] > 0; an axis seen
        // exactly edge-on shows neither.
        return maximum ? n[axis] < 0.0 : n[axis] > 0.0;
    }
    POINT FaceCentre(int axis, bool maximum)
    {
        // The centre is taken on the current visible box, so it moves with each SetVisibleBox.
        const Box b = VisibleBox();
        double patient[3], window[2];
        for (int a = 0; a < 3; ++a)
            patient[a] = (b.min[a] + b.max[a]) / 2.0;
        // The other two coordinates stay at the box's middle; only this axis is pushed to the
        // face.
        patient[axis] = maximum ? b.max[axis] : b.min[axis];
        ToWindow(patient, window);
        return POINT{LONG(std::lround(window[0])), LONG(std::lround(window[1]))};
    }
    // The pointer travel in whole pixels closest to mm along the axis, and the mm it stands for.
    POINT Travel(int axis, double mm, double& actualMm)
    {
        double v[2];
        AxisOnScreen(axis, v);
        const double length = std::hypot(v[0], v[1]);
        const POINT travel{LONG(std::lround(mm * v[0])), LONG(std::lround(mm * v[1]))};
        // The whole-pixel travel projected back onto v: with v = (1.3, 0) and 4 mm, travel is
        // (lround(5.2), 0) = (5, 0) and actualMm is 5 / 1.3, about 3.85.
        actualMm = (travel.x * v[0] + travel.y * v[1]) / (length * length);
        return travel;
    }
    // Press and held moves carry MK_LBUTTON, the release none; Hover is a move without a button,
    // which only updates the hover state.
    void Press(POINT p) { SendMouse(scene.window.GetHWND(), WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON); }
    void MoveHeld(POINT p) { SendMouse(scene.window.GetHWND(), WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON); }
    void Release(POINT p) { SendMouse(scene.window.GetHWND(), WM_LBUTTONUP, p.x, p.y, 0); }
    void Hover(POINT p) { SendMouse(scene.window.GetHWND(), WM_MOUSEMOVE, p.x, p.y, 0); }

    // Volume renders since rendersBefore was last taken.
    int Renders() const { return int(builder.GetRenderCounter() - rendersBefore); }

    // Declared first, so it is destroyed after the builder that was built from its data.
    CubeVolume volume;
    uint32_t rendersBefore = 0;
    VRBuilder builder;
    // Gone before the builder.
    SceneWindow<GXImageWindow> scene;
    // Set in SetUp.
    GXPlugin3DBox* box = nullptr;
};

// Turned so that three faces, one of each axis, look at the viewer.
const float turnH = -0.6f, turnV = 0.5f;

// Each face that looks at the viewer is hovered, then dragged 4 mm inwards from the full bounding
// box, and only that face may move.
TEST_F(CropBox, DraggedFaceFollowsThePointerTravelAlongItsAxis)
{
    Show(turnH, turnV);
    const Box bound = BoundingBox();
    int dragged = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (bool maximum : {false, true}) {
            if (!FacesViewer(axis, maximum))
                continue;
            ++dragged;
            // Reset for every face, so an earlier drag neither moves this face's centre nor its
            // expected start.
            SetVisibleBox(bound);
            const POINT centre = FaceCentre(axis, maximum);
            Hover(centre);
            // The streamed axis and side name the failing face.
            EXPECT_EQ(box->GetHoverState(), FaceId(axis, maximum)) << axis << maximum;
            // 4 mm inwards.
            double movedMm = 0.0;
            // Inwards is towards smaller values for a maximum face and larger ones for a minimum
            // face.
            const POINT travel = Travel(axis, maximum ? -4.0 : 4.0, movedMm);
            Press(centre);
            MoveHeld(POINT{centre.x + travel.x, centre.y + travel.y});
            Release(POINT{centre.x + travel.x, centre.y + travel.y});
            const Box after = VisibleBox();
            for (int a = 0; a < 3; ++a) {
                const float expectedMin =
                    a == axis && !maximum ? float(bound.min[a] + movedMm) : bound.min[a];
                const float expectedMax = a == axis && maximum ? float(bound.max[a] + movedMm) : bound.max[a];
                EXPECT_NEAR(after.min[a], expectedMin, 1e-3) << axis << maximum;
                EXPECT_NEAR(after.max[a], expectedMax, 1e-3) << axis << maximum;
            }
        }
    }
    // With turnH and turnV exactly one face per axis looks at the viewer.
    EXPECT_EQ(dragged, 3);
    // Hovering and SetVisibleBox do not render, so the three drags account for one render each.
    EXPECT_EQ(Renders(), 3);
}

// The minimum-x face dragged from a given box: refused steps change nothing.
TEST_F(CropBox, FaceKeepsTwentyMillimetresAndNeverPassesTheBoundingBox)
{
    Show(turnH, turnV);
    // The cases drag the minimum-x face, so it has to be reachable at this camera turn.
    ASSERT_TRUE(FacesViewer(0, false));
    const Box bound = BoundingBox();
    const float lowX = bound.min[0];
    struct Case
    {
        const char* name;
        float boxMin;   // x
        float boxMax;   // x
        double inwards; // mm; negative grows the box
        bool accepted;
    };
    // A 20 mm thick box cannot shrink but may grow; a step past the bounding box is refused, not
    // clamped, even when part of it would fit; a thick box may shrink.
    const Case cases[] = {
        {"twenty thick cannot shrink", lowX + 5.0f, lowX + 25.0f, 1.0, false},
        {"twenty thick still grows", lowX + 5.0f, lowX + 25.0f, -2.0, true},
        {"growing past the bound is refused whole", lowX + 1.0f, bound.max[0], -3.0, false},
        {"shrinking above twenty", lowX + 1.0f, bound.max[0], 2.0, true},
    };
    for (const Case& c : cases) {
        Box start = bound;
        start.min[0] = c.boxMin;
        start.max[0] = c.boxMax;
        SetVisibleBox(start);
        const POINT centre = FaceCentre(0, false);
        double movedMm = 0.0;
        const POINT travel = Travel(0, c.inwards, movedMm);
        // Counted per case, so each case sees only its own render.
        rendersBefore = builder.GetRenderCounter();
        Press(centre);
        MoveHeld(POINT{centre.x + travel.x, centre.y + travel.y});
        Release(POINT{centre.x + travel.x, centre.y + travel.y});
        const Box after = VisibleBox();
        // An accepted step moves the face by the rounded amount, whose sign follows inwards; a
        // refused one leaves it at boxMin.
        EXPECT_NEAR(after.min[0], c.accepted ? c.boxMin + movedMm : c.boxMin, 1e-3) << c.name;
        // The opposite face never moves.
        EXPECT_FLOAT_EQ(after.max[0], c.boxMax) << c.name;
        EXPECT_EQ(Renders(), c.accepted ? 1 : 0) << c.name;
    }
}

// The minimum-x face pressed at its centre, moved 3 mm out of the bounding box (refused), then
// 2 mm back in: by a move and a release there, or by the release alone.
TEST_F(CropBox, ARefusedStepIsNotCarriedIntoTheNextMoveNorIntoTheRelease)
{
    Show(turnH, turnV);
    const Box bound = BoundingBox();
    for (bool movedBack : {true, false}) {
        SCOPED_TRACE(movedBack ? "moved back and released there" : "released away from the last move");
        SetVisibleBox(bound);
        const POINT centre = FaceCentre(0, false);
        double outMm = 0.0, inMm = 0.0;
        // From the full bounding box, 3 mm outwards takes the face past the bound, so that step is
        // refused.
        const POINT out = Travel(0, -3.0, outMm);
        const POINT in = Travel(0, 2.0, inMm);
        const POINT outside{centre.x + out.x, centre.y + out.y};
        // back lies about 1 mm outside the press point on screen, yet the expected face ends 2 mm
        // inside the bound: the refused 3 mm is dropped and only the step from outside to back
        // counts.
        const POINT back{outside.x + in.x, outside.y + in.y};
        if (movedBack) {
            Press(centre);
            MoveHeld(outside);
            // The refused move left the box unchanged.
            EXPECT_FLOAT_EQ(VisibleBox().min[0], bound.min[0]);
            MoveHeld(back);
            Release(back);
        } else {
            // Here no move reaches back; the release there has to carry the 2 mm step by itself.
            PostDrag(scene.window.GetHWND(), WM_LBUTTONDOWN, centre, outside, back);
        }
        EXPECT_NEAR(VisibleBox().min[0], bound.min[0] + inMm, 1e-3);
        // The drag is over after either sequence.
        EXPECT_FALSE(box->IsDragging());
    }
}

TEST_F(CropBox, AFaceDragWhoseReleaseIsLostStopsThere)
{
    Show(turnH, turnV);
    const Box bound = BoundingBox();
    double mm = 0.0;
    // Computed once: the camera does not turn during the test, so the step is the same for both
    // cases.
    const POINT step = Travel(0, 2.0, mm);
    for (bool captureTaken : {true, false}) {
        SCOPED_TRACE(captureTaken ? "capture taken" : "move without the button");
        SetVisibleBox(bound);
        const POINT centre = FaceCentre(0, false);
        const POINT first{centre.x + step.x, centre.y + step.y};
        Press(centre);
        MoveHeld(first);
        const Box dragged = VisibleBox();
        // The later comparison is against this first step, so the test stops if it did not land.
        ASSERT_NEAR(dragged.min[0], bound.min[0] + mm, 1e-3);
        // Giving the capture to the host window takes it away from the image window, as if the
        // release had gone elsewhere.
        if (captureTaken)
            SetCapture(scene.host.hwnd());
        else
            Hover(first);
        MoveHeld(POINT{first.x + step.x, first.y + step.y});
        // The held move after the lost release leaves the face where the first step put it.
        EXPECT_FLOAT_EQ(VisibleBox().min[0], dragged.min[0]);
    }
}

TEST_F(CropBox, EdgeShowsTheHandAndConsumesTheMoveButDraggingItMovesNothing)
{
    Show(turnH, turnV);
    const Box before = VisibleBox();
    // The edge where the minimum-x and minimum-y faces meet, both facing the viewer.
    ASSERT_TRUE(FacesViewer(0, false));
    ASSERT_TRUE(FacesViewer(1, false));
    // The midpoint of that edge along z.
    const double middle[3] = {before.min[0], before.min[1], (before.min[2] + before.max[2]) / 2.0};
    double window[2];
    ToWindow(middle, window);
    const LPARAM at = MAKELPARAM(int(std::lround(window[0])), int(std::lround(window[1])));
    // Called directly to see that the plug-in consumes the move.
    EXPECT_TRUE(box->OnMessage(WM_MOUSEMOVE, 0, at));
    EXPECT_EQ(box->GetHoverState(), GXPlugin3DBox::HoverEdge);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));

    const POINT p{LONG(std::lround(window[0])), LONG(std::lround(window[1]))};
    Press(p);
    // A press on the edge starts a drag although nothing will move.
    EXPECT_TRUE(box->IsDragging());
    MoveHeld(POINT{p.x + 6, p.y + 3});
    Release(POINT{p.x + 6, p.y + 3});
    const Box after = VisibleBox();
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(after.min[a], before.min[a]);
        EXPECT_FLOAT_EQ(after.max[a], before.max[a]);
    }
    // The edge drag renders nothing.
    EXPECT_EQ(Renders(), 0);
}

TEST_F(CropBox, LookingAlongAnAxisOnlyTheNearFaceIsGrabbedAndItCannotMove)
{
    // No turn: the test requires the view to look straight along one patient axis.
    Show(0.0f, 0.0f);
    double n[3];
    RasterGeometry(builder.GetImage()).ViewDirection(n);
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(n[a]) > std::fabs(n[axis]))
            axis = a;
    // The axis with the largest share of the view direction has to be almost all of it.
    ASSERT_GT(std::fabs(n[axis]), 0.999);
    // n points into the screen, so a negative component puts the maximum face nearest the viewer.
    const bool nearIsMaximum = n[axis] < 0.0;
    // The far face covers the same middle of the box on screen.
    const POINT centre = FaceCentre(axis, nearIsMaximum);
    Hover(centre);
    // The hover goes to the near face, not the far one behind it.
    EXPECT_EQ(box->GetHoverState(), FaceId(axis, nearIsMaximum));
    const Box before = VisibleBox();
    Press(centre);
    // The face's axis is perpendicular to the screen, so no pointer travel has a component along
    // it.
    MoveHeld(POINT{centre.x + 7, centre.y + 5});
    Release(POINT{centre.x + 7, centre.y + 5});
    const Box after = VisibleBox();
    EXPECT_FLOAT_EQ(after.min[axis], before.min[axis]);
    EXPECT_FLOAT_EQ(after.max[axis], before.max[axis]);
    // The box is unchanged and nothing was rendered.
    EXPECT_EQ(Renders(), 0);
}

// Pixels of a capture within a few steps of a colour.
int CountNear(const Capture& capture, uint32_t rgb)
{
    int count = 0;
    for (uint32_t pixel : capture.pixels) {
        bool matches = true;
        // A pixel matches when each of its three low bytes is within 12 of the same byte of rgb.
        for (int shift : {0, 8, 16})
            matches = matches && std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= 12;
        // A bool adds 0 or 1.
        count += matches;
    }
    return count;
}

TEST_F(CropBox, DrawsTheFrontEdgesAndTheHoveredFaceOnlyWhenEnabledAndOutsideEndoscopy)
{
    const uint32_t edge = 0x60C8A9, hovered = 0xDBB70F;
    Show(turnH, turnV);
    Hover(FaceCentre(0, false));
    // 2 is FaceId(0, false), the minimum-x face.
    ASSERT_EQ(box->GetHoverState(), 2);
    scene.window.UpdateHostWnd();
    const Capture shown = CaptureClient(scene.window.GetHWND());
    // More than 40 pixels of each colour must be drawn, not a stray few.
    EXPECT_GT(CountNear(shown, edge), 40);
    EXPECT_GT(CountNear(shown, hovered), 40);

    // In endoscopy rendering the plug-in neither draws nor takes the press.
    builder.SetRenderType(V3RenderEndoscopy);
    scene.window.UpdateHostWnd();
    const Capture endoscopy = CaptureClient(scene.window.GetHWND());
    EXPECT_EQ(CountNear(endoscopy, edge), 0);
    EXPECT_EQ(CountNear(endoscopy, hovered), 0);
    EXPECT_FALSE(box->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                                MAKELPARAM(FaceCentre(0, false).x, FaceCentre(0, false).y)));

    // The volume render type is restored so that only the disabling is tested below.
    builder.SetRenderType(V3RenderVolume);
    box->SetEnable(false);
    scene.window.UpdateHostWnd();
    const Capture disabled = CaptureClient(scene.window.GetHWND());
    EXPECT_EQ(CountNear(disabled, edge), 0);
    EXPECT_EQ(CountNear(disabled, hovered), 0);
}

} // namespace
