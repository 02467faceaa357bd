/*
 * Tests the cut plug-in, which marks as cut the voxels whose projection falls inside an outline
 * drawn with the left button. The fixture makes CUT the only plug-in, binds the left button to it,
 * then builds, renders and shows the cube once. CutVoxels reads the engine's mark data under the
 * engine lock in x-fastest order. ProjectingInto and the slanted test compute the expected set on
 * their own by projecting every voxel through RasterGeometry, so the two vectors compare index by
 * index. Renders counts renders since the last reading of the counter, one being expected per
 * accepted outline.
 */
#include "VRWindowScene.h"

#include "view3d/plugins3d/GXPlugin3DCut.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

class Cut : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GXPluginMgr* plugins = scene.window.GetPluginMgr();
        plugins->Clear();
        cut = new GXPlugin3DCut;
        plugins->AddPlugin(cut);
        // The left button is bound to the plug-in by its name.
        plugins->SetLButtonPlugin("CUT");
        scene.window.SetUserData(&builder, 0);
        ASSERT_TRUE(builder.Build(volume.data, nullptr));
        builder.GetImage()->hostWindow = &scene.window;
        // Rendered and shown before any press, so presses land on an image; the counter is taken
        // after this render.
        builder.Render();
        scene.window.SetImageObject(builder.GetImage(), 0);
        rendersBefore = builder.GetRenderCounter();
    }

    HWND Window() { return scene.window.GetHWND(); }
    void Press(int x, int y) { SendMouse(Window(), WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
    void Move(int x, int y) { SendMouse(Window(), WM_MOUSEMOVE, x, y, MK_LBUTTON); }
    void Release(int x, int y) { SendMouse(Window(), WM_LBUTTONUP, x, y, 0); }

    // Whether each voxel is cut, x fastest.
    std::vector<bool> CutVoxels()
    {
        std::vector<bool> cutAway;
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        const V3VolumeMark* mark = builder.GetEngine().GetMarkData();
        // z outermost and x innermost, the same order as ProjectingInto, so equal indices are the
        // same voxel.
        for (int z = 0; z < volumeSize; ++z)
            for (int y = 0; y < volumeSize; ++y)
                for (int x = 0; x < volumeSize; ++x)
                    cutAway.push_back((mark->planes[z][y * volumeSize + x] & 0x40) != 0);
        return cutAway;
    }
    // The voxels whose centre projects, truncated, into the raster rectangle of columns
    // [left, right] and rows [top, bottom].
    std::vector<bool> ProjectingInto(int left, int top, int right, int bottom)
    {
        const RasterGeometry geometry(builder.GetImage());
        std::vector<bool> inside;
        for (int z = 0; z < volumeSize; ++z)
            for (int y = 0; y < volumeSize; ++y)
                for (int x = 0; x < volumeSize; ++x) {
                    // Voxel indices are taken directly as patient coordinates.
                    const double patient[3] = {double(x), double(y), double(z)};
                    double raster[2];
                    geometry.ToRaster(patient, raster);
                    // int() truncates towards zero, so a raster value of -0.5 lands in column 0
                    // rather than -1.
                    const int column = int(raster[0]), row = int(raster[1]);
                    // Points beyond the image's size are not counted even when inside the
                    // rectangle.
                    inside.push_back(column >= left && column <= right && row >= top && row <= bottom &&
                                     column < geometry.columns && row < geometry.rows);
                }
        return inside;
    }
    void ExpectCut(const std::vector<bool>& expected)
    {
        const std::vector<bool> actual = CutVoxels();
        // Sizes must agree before the vectors are indexed together.
        ASSERT_EQ(actual.size(), expected.size());
        int cutCount = 0, keptCount = 0, wrong = 0;
        for (size_t i = 0; i < actual.size(); ++i) {
            cutCount += expected[i];
            keptCount += !expected[i];
            wrong += actual[i] != expected[i];
        }
        EXPECT_EQ(wrong, 0);
        // Both sides must hold many voxels, so an expectation that cuts everything or nothing
        // cannot pass.
        EXPECT_GT(cutCount, 1000);
        EXPECT_GT(keptCount, 1000);
    }
    int CutCount()
    {
        int count = 0;
        for (bool c : CutVoxels())
            count += c;
        return count;
    }

    // Volume renders since rendersBefore was last taken.
    int Renders() const { return int(builder.GetRenderCounter() - rendersBefore); }

    CubeVolume volume;
    uint32_t rendersBefore = 0;
    VRBuilder builder;
    SceneWindow<GXImageWindow> scene;
    GXPlugin3DCut* cut = nullptr;
};

TEST_F(Cut, OutlineCutsExactlyTheVoxelsThatProjectInsideIt)
{
    // At zoom 1 the image fills the inner rectangle one to one: window (x, y) is raster (x - 1, y - 1).
    Press(21, 11);
    Move(61, 11);
    Move(61, 61);
    Move(21, 61);
    Release(21, 61);
    // Window corners (21, 11) and (61, 61) are raster (20, 10) and (60, 60).
    ExpectCut(ProjectingInto(20, 10, 60, 60));
    // The release renders once.
    EXPECT_EQ(Renders(), 1);
}

// Distance of a point from the segment a-b.
double DistanceToSegment(double x, double y, const GXPoint& a, const GXPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The point's position along a-b as a fraction, clamped to [0, 1] so that past an end the
    // distance is to that end; from a = (0, 0), b = (10, 0) to (13, 4): along 1.3 is clamped to 1
    // and the distance is hypot(3, 4) = 5.
    const double along = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (a.x + along * dx), y - (a.y + along * dy));
}

TEST_F(Cut, SlantedOutlineCutsWhatProjectsInsideAndKeepsWhatProjectsOutside)
{
    const std::vector<POINT> window = {{30, 10}, {100, 35}, {70, 85}, {20, 60}};
    Press(window[0].x, window[0].y);
    for (size_t i = 1; i < window.size(); ++i)
        Move(window[i].x, window[i].y);
    Release(window.back().x, window.back().y);
    // Raster points at zoom 1: one pixel up and left of the window points.
    std::vector<GXPoint> outline;
    for (const POINT& p : window)
        outline.push_back(GXPoint{int(p.x) - 1, int(p.y) - 1});

    const RasterGeometry geometry(builder.GetImage());
    const std::vector<bool> actual = CutVoxels();
    int checkedInside = 0, checkedOutside = 0, wrong = 0;
    // i follows the loop order of CutVoxels.
    size_t i = 0;
    for (int z = 0; z < volumeSize; ++z)
        for (int y = 0; y < volumeSize; ++y)
            for (int x = 0; x < volumeSize; ++x, ++i) {
                const double patient[3] = {double(x), double(y), double(z)};
                double raster[2];
                geometry.ToRaster(patient, raster);
                // Truncated as in ProjectingInto, so both read the same pixel.
                const double column = int(raster[0]), row = int(raster[1]);
                bool inside = false, onOutline = false;
                // j trails k and starts at the last point, so the closing edge is included.
                for (size_t k = 0, j = outline.size() - 1; k < outline.size(); j = k++) {
                    const GXPoint& a = outline[k];
                    const GXPoint& b = outline[j];
                    onOutline = onOutline || DistanceToSegment(column, row, a, b) < 1.0;
                    // Even-odd rule: each edge crossing the row to the right of the column flips
                    // inside; the strict > on both ends counts a vertex shared by two edges once.
                    if ((a.y > row) != (b.y > row) &&
                        column < double(b.x - a.x) * (row - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                }
                if (onOutline)
                    continue; // the outline's own pixels are drawn by a line rule
                checkedInside += inside;
                checkedOutside += !inside;
                wrong += actual[i] != inside;
            }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checkedInside, 1000);
    EXPECT_GT(checkedOutside, 1000);
}

TEST_F(Cut, OutlineIsConvertedWithTheZoomAndPanOfTheRelease)
{
    Press(21, 11);
    Move(61, 11);
    Move(61, 61);
    Move(21, 61);
    const float zoom = 2.0f, panX = 0.25f, panY = -0.125f;
    // Zoom and pan change after the moves but before the release, and the expected cut follows the
    // values at the release.
    builder.GetImage()->SetZoom(zoom, false);
    builder.GetImage()->SetPan(panX, panY, false);
    Release(21, 61);
    const int columns = builder.GetImage()->GetColumns(), rows = builder.GetImage()->GetRows();
    // The inner rectangle: at zoom 2 a 120 x 96 image has scale 2, tx = 1 + 60 + 30 - 120 = -29
    // and ty = 1 + 48 - 12 - 96 = -59, so (21, 11) is raster (25, 35) and (61, 61) is (45, 60).
    const DisplayMapping mapping(columns, rows, 1, 1, sceneWidth - 2, sceneHeight - 2, zoom, panX, panY);
    double topLeft[2], bottomRight[2];
    mapping.ToRaster(21, 11, topLeft);
    mapping.ToRaster(61, 61, bottomRight);
    ExpectCut(ProjectingInto(int(topLeft[0]), int(topLeft[1]), int(bottomRight[0]), int(bottomRight[1])));
}

TEST_F(Cut, FourPointsAreNeededAndTheFirstMoveMustLeaveThePressPoint)
{
    struct Case
    {
        const char* name;
        std::vector<POINT> moves; // after a press at (30, 30)
        size_t points;
    };
    const Case cases[] = {
        {"press and release", {}, 1},
        {"first move of two pixels", {{32, 30}}, 1},
        {"small moves after the second point", {{32, 30}, {33, 30}, {33, 31}}, 3},
        {"four points", {{40, 30}, {40, 40}, {30, 40}}, 4},
    };
    for (const Case& c : cases) {
        // Counted per case.
        rendersBefore = builder.GetRenderCounter();
        Press(30, 30);
        for (const POINT& p : c.moves)
            Move(p.x, p.y);
        EXPECT_TRUE(cut->IsDrawing()) << c.name;
        // The release adds no point: in the first case it is 10 pixels from the press, yet the
        // outline keeps one point.
        Release(30, 40);
        EXPECT_FALSE(cut->IsDrawing()) << c.name;
        EXPECT_EQ(cut->GetOutline().size(), c.points) << c.name;
        // Fewer than four points neither cut nor render.
        const bool cuts = c.points >= 4;
        EXPECT_EQ(Renders(), cuts ? 1 : 0) << c.name;
        EXPECT_EQ(CutCount() > 0, cuts) << c.name;
    }
}

TEST_F(Cut, OnlyThePressIsConsumedAndMovesWithoutAPressAreIgnored)
{
    const LPARAM at = MAKELPARAM(50, 50);
    // Before a press, moves and releases are not consumed and start nothing.
    EXPECT_FALSE(cut->OnMessage(WM_MOUSEMOVE, MK_LBUTTON, at));
    EXPECT_FALSE(cut->OnMessage(WM_LBUTTONUP, 0, at));
    EXPECT_FALSE(cut->IsDrawing());
    EXPECT_TRUE(cut->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, at));
    // The press takes the mouse capture for the image window.
    EXPECT_EQ(GetCapture(), Window());
    EXPECT_FALSE(cut->OnMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 50)));
    EXPECT_FALSE(cut->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 50)));
    // The release frees the capture even though the plug-in does not consume it.
    EXPECT_NE(GetCapture(), Window());
    // The press point and the move 10 pixels away.
    EXPECT_EQ(cut->GetOutline().size(), 2u);
}

TEST_F(Cut, NoBuilderDiscardsTheOutline)
{
    // With no builder at key 0 the finished outline cuts nothing and renders nothing.
    scene.window.SetUserData(nullptr, 0);
    Press(21, 11);
    Move(61, 11);
    Move(61, 61);
    Move(21, 61);
    Release(21, 61);
    EXPECT_EQ(CutCount(), 0);
    EXPECT_EQ(Renders(), 0);
}

// A pixel seen through the outline's fill: 0x1874CD at alpha 0x7F over what lay below.
bool ShowsFillOver(uint32_t seen, uint32_t below)
{
    const double alpha = 127.0 / 255.0;
    for (int shift : {0, 8, 16}) {
        const double fill = (0x1874CD >> shift) & 0xFF;
        // Alpha blending per channel: a fill channel f over a channel b below is expected as f *
        // 0.498 + b * 0.502, within 3.
        const double expected = fill * alpha + double((below >> shift) & 0xFF) * (1.0 - alpha);
        if (std::fabs(double((seen >> shift) & 0xFF) - expected) > 3.0)
            return false;
    }
    return true;
}

TEST_F(Cut, OutlineIsFilledWhileDrawingFromTheFourthPoint)
{
    const Capture before = CaptureClient(Window());
    Press(20, 20);
    Move(80, 20);
    Move(80, 70);
    const Capture threePoints = CaptureClient(Window());
    // With three points nothing is drawn yet.
    EXPECT_EQ(threePoints.pixels, before.pixels);
    Move(20, 70);
    const Capture fourPoints = CaptureClient(Window());
    // Inside the outline, away from its pen.
    for (POINT p : {POINT{50, 45}, POINT{30, 30}, POINT{70, 60}})
        EXPECT_TRUE(ShowsFillOver(fourPoints.At(p.x, p.y), before.At(p.x, p.y))) << p.x << ", " << p.y;
    // Outside it nothing changes.
    EXPECT_EQ(fourPoints.At(100, 85), before.At(100, 85));
    // Ends the drawing at the last point so the capture is freed.
    SendMouse(Window(), WM_LBUTTONUP, 20, 70, 0);
}

} // namespace
