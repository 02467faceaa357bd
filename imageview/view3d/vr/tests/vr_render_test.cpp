/*
 * Renders a small cube volume through the VR builder and checks the pictures against positions
 * worked out by hand: where the cube shows in the front view, the stored image geometry, render
 * sizes, projection values along voxel lines, the contour cut, and what happens before a build or
 * after a refused one. The fixture makes the window and registers the event recorder in SetUp, but
 * builds only when a test calls Build, so some tests can use an unbuilt builder. FrontViewPixel
 * turns patient coordinates into raster positions for the default view at zoom 1, while the
 * projection test reads each pixel's position back from the stored geometry.
 */
#include "VRTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The test window's client area of 130 x 98 pixels gives renders of 128 columns x 96 rows.
const int windowWidth = 130, windowHeight = 98;
// The client area is 2 pixels wider and higher than the render; FrontViewPixel and the pixel loops
// index with these render counts.
const int renderRows = 96, renderCols = 128;

// The engine's volume box lies 1.1 voxels inside the outer voxels; the default view looks
// from the front (+y), with +x to the right and +z up, and fits the box's diagonal into
// the smaller side of the raster.
const double boxCentre = 15.5;
// The box spans volumeSize - 1 - 2.2 voxels on each axis, so its diagonal is that length times
// sqrt(3); fitting it into the 96 rows gives one pixel's spacing at zoom 1.
const double boxDiagonal = (volumeSize - 1 - 2 * 1.1) * std::sqrt(3.0);

class VRRender : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(window.Create(nullptr, 0, 0, windowWidth, windowHeight), nullptr);
        // Registered before any build, so tests see the built and image events from the first
        // Build on.
        builder.RegisterCallback(&events);
    }

    void Build()
    {
        ASSERT_TRUE(builder.Build(volume.data, nullptr));
        // Set before Render, so the render takes its 128 x 96 size from this window.
        builder.GetImage()->hostWindow = &window;
        builder.Render();
    }

    CubeVolume volume;
    RenderWindow window;
    // Outlives the builder, which raises OnCleared when it is destroyed.
    VREvents events;
    VRBuilder builder;
};

// Pixel of a patient point (x, z) in the default front view at zoom 1.
void FrontViewPixel(double x, double z, double& row, double& column)
{
    // Rows are the smaller side, so both directions share boxDiagonal / 96. Example: x = boxCentre
    // gives column 64 and z = boxCentre gives row 48; a larger z gives a smaller row, because +z
    // is up.
    const double spacing = boxDiagonal / renderRows;
    column = (x - boxCentre) / spacing + renderCols / 2.0;
    row = (boxCentre - z) / spacing + renderRows / 2.0;
}

TEST_F(VRRender, FrontViewShowsTheCubeWhereItLies)
{
    Build();
    DcmImageInputData* record = builder.GetImage()->GetOriginalImagePixelData();
    ASSERT_EQ(record->kind, DcmImageARGB);
    ASSERT_EQ(record->rows, renderRows);
    ASSERT_EQ(record->columns, renderCols);
    const std::vector<int64_t> pixels = ImagePixels(builder);

    // Well inside the cube's outline every pixel shows it; 1.5 voxels outside it none does.
    double insideTop, insideLeft, insideBottom, insideRight, outsideTop, outsideLeft, outsideBottom,
        outsideRight;
    // Each call returns the row first. The inside rectangle shrinks the cube's outline by 1.5
    // voxels and the outside one grows it by 1.5; pixels in the band between are not checked,
    // because edges blend.
    FrontViewPixel(cube.low[0] + 1.5, cube.high[2] - 1.5, insideTop, insideLeft);
    FrontViewPixel(cube.high[0] - 1.5, cube.low[2] + 1.5, insideBottom, insideRight);
    FrontViewPixel(cube.low[0] - 1.5, cube.high[2] + 1.5, outsideTop, outsideLeft);
    FrontViewPixel(cube.high[0] + 1.5, cube.low[2] - 1.5, outsideBottom, outsideRight);
    int shown = 0, empty = 0;
    for (int r = 0; r < renderRows; ++r)
        for (int c = 0; c < renderCols; ++c) {
            const int64_t value = pixels[size_t(r) * renderCols + c];
            if (r >= insideTop && r <= insideBottom && c >= insideLeft && c <= insideRight) {
                ++shown;
                ASSERT_NE(value, 0) << r << ", " << c;
            } else if (r < outsideTop || r > outsideBottom || c < outsideLeft || c > outsideRight) {
                ++empty;
                ASSERT_EQ(value, 0) << r << ", " << c;
            }
        }
    // The counts prove that both rectangles held pixels, so the loop really checked something.
    EXPECT_GT(shown, 100);
    EXPECT_GT(empty, 5000);

    const KyImageParam g = StoredGeometry(builder);
    // The spacing matches FrontViewPixel; rowDir is +x because columns run right, and colDir is -z
    // because rows run down.
    EXPECT_NEAR(g.spacing[0], boxDiagonal / renderRows, 1e-4);
    EXPECT_NEAR(g.spacing[1], boxDiagonal / renderRows, 1e-4);
    const double right[3] = {1, 0, 0}, down[3] = {0, 0, -1};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(g.rowDir[a], right[a], 1e-6);
        EXPECT_NEAR(g.colDir[a], down[a], 1e-6);
    }
}

TEST_F(VRRender, BuildCopiesThePatientHeaderAndRaisesBuiltOnce)
{
    GXDcmFile source;
    GXDcmDataset& d = *source.GetDataset();
    d.SetString(0x00100010, "Phantom^Cube");
    d.SetString(0x00100020, "PID-7");
    d.SetString(0x00080060, "CT");
    // Only this element, as its comment says, is left out by CopyHeader; the test checks that two
    // of the other three are carried.
    d.SetString(0x0020000D, "1.2.826.0.1.3680043.2.1143.9.1"); // study: not carried
    ASSERT_TRUE(builder.Build(volume.data, &source));
    EXPECT_EQ(events.Count("built"), 1);
    EXPECT_GE(events.Count("image"), 1);
    // built comes last: the build's image events come before it.
    EXPECT_EQ(events.events.back(), "built");

    GXDcmFile target;
    ASSERT_TRUE(VRBuilder::CopyHeader(&source, &target));
    std::string value;
    EXPECT_TRUE(target.GetDataset()->GetString(0x00100010, value, 0));
    EXPECT_EQ(value, "Phantom^Cube");
    EXPECT_TRUE(target.GetDataset()->GetString(0x00080060, value, 0));
    EXPECT_EQ(value, "CT");
    EXPECT_FALSE(target.GetDataset()->GetString(0x0020000D, value, 0));
    // CopyHeader fails if either argument is null.
    EXPECT_FALSE(VRBuilder::CopyHeader(nullptr, &target));
    EXPECT_FALSE(VRBuilder::CopyHeader(&source, nullptr));
}

TEST_F(VRRender, RenderSizeFollowsTheWindowAndShrinksWhileInteractingOnTheProcessor)
{
    struct Case
    {
        int clientWidth, clientHeight; // 0: no window
        bool interacting;
        int rows, cols;
    };
    const Case cases[] = {
        {0, 0, false, 1024, 1024},
        {802, 602, true, 150, 200},
        {2, 2, true, 256, 256},
    };
    ASSERT_TRUE(builder.Build(volume.data, nullptr));
    // The shrink while interacting is expected only when the engine renders on the processor, so
    // the test stops if the GPU is on.
    ASSERT_FALSE(builder.GetEngine().IsGPUEnabled());
    for (const Case& c : cases) {
        RenderWindow sized;
        if (c.clientWidth > 0) {
            ASSERT_NE(sized.Create(nullptr, 0, 0, c.clientWidth, c.clientHeight), nullptr);
            builder.GetImage()->hostWindow = &sized;
        }
        builder.SetInteracting(c.interacting);
        builder.Render();
        EXPECT_EQ(builder.GetImage()->GetRows(), c.rows) << c.clientWidth;
        EXPECT_EQ(builder.GetImage()->GetColumns(), c.cols) << c.clientWidth;
        // sized is destroyed at the end of each pass, so the image must not keep pointing at it;
        // this also leaves the next case without a window.
        builder.GetImage()->hostWindow = nullptr;
    }
}

// The value each projection shows along a line of voxels.
int16_t MaximumOf(const std::vector<int16_t>& line)
{
    // The line must not be empty; each caller fills it with volumeSize values.
    return *std::max_element(line.begin(), line.end());
}
int16_t MinimumOf(const std::vector<int16_t>& line)
{
    return *std::min_element(line.begin(), line.end());
}

TEST_F(VRRender, ProjectionsAlongAxisViewsEqualTheDirectExtremeOfEachVoxelLine)
{
    struct Case
    {
        int mode;
        std::function<int16_t(const std::vector<int16_t>&)> reduce;
        bool axialView; // along z instead of along y
    };
    const Case cases[] = {
        {VRBuilder::MaximumProjection, MaximumOf, false},
        {VRBuilder::MinimumProjection, MinimumOf, false},
        {VRBuilder::MaximumProjection, MaximumOf, true},
    };
    Build();
    for (const Case& c : cases) {
        // The rotation stays on the engine for the cases after it, so the axial case comes last;
        // it takes the engine lock because the engine is changed directly.
        if (c.axialView) {
            std::lock_guard<std::mutex> lock(builder.GetEngineLock());
            builder.GetEngine().RotateToAxial();
        }
        builder.SetImagingMode(c.mode);
        builder.Render();
        DcmImageInputData* record = builder.GetImage()->GetOriginalImagePixelData();
        // Projections store signed 16-bit grey values, unlike the ARGB record of volume imaging.
        ASSERT_EQ(record->kind, DcmImageSigned16);
        ASSERT_EQ(record->rows, renderRows);
        ASSERT_EQ(record->columns, renderCols);
        const std::vector<int64_t> pixels = ImagePixels(builder);
        const KyImageParam g = StoredGeometry(builder);
        const int depthAxis = c.axialView ? 2 : 1;
        int judged = 0, cubeLines = 0;
        for (int r = 0; r < g.rows; ++r)
            for (int col = 0; col < g.cols; ++col) {
                double p[3];
                // Reads this pixel's patient point from the stored geometry, so the same check
                // works for either view.
                PixelPosition(g, r, col, p);
                // Judge lines well inside the volume and away from the cube's sides.
                bool judge = true;
                for (int a = 0; a < 3; ++a) {
                    if (a == depthAxis)
                        continue;
                    // Keeps both in-plane coordinates at least 2.5 from the low edge and at most
                    // volumeSize - 3.5, and more than 1.5 from each cube face; the faces lie half
                    // a voxel outside the cube's outer voxels.
                    judge = judge && p[a] >= 2.5 && p[a] <= volumeSize - 3.5;
                    judge = judge && std::fabs(p[a] - (cube.low[a] - 0.5)) > 1.5 &&
                            std::fabs(p[a] - (cube.high[a] + 0.5)) > 1.5;
                }
                if (!judge)
                    continue;
                // Rounds to the nearest voxel, then walks the whole line along the depth axis; the
                // tolerance of 1 allows for rounding in the render.
                int voxel[3] = {int(std::lround(p[0])), int(std::lround(p[1])), int(std::lround(p[2]))};
                std::vector<int16_t> line;
                for (int d = 0; d < volumeSize; ++d) {
                    voxel[depthAxis] = d;
                    line.push_back(volume.At(voxel[0], voxel[1], voxel[2]));
                }
                const int16_t expected = c.reduce(line);
                cubeLines += expected == cubeValue;
                ++judged;
                ASSERT_NEAR(pixels[size_t(r) * g.cols + col], expected, 1)
                    << c.mode << " " << r << ", " << col;
            }
        EXPECT_GT(judged, 1000) << c.mode;
        // Only the maximum picks the cube over air, so only then must lines through the cube
        // appear; for the minimum, cubeLines stays 0.
        if (c.reduce(std::vector<int16_t>{airValue, cubeValue}) == cubeValue) {
            EXPECT_GT(cubeLines, 100) << c.mode;
        }
    }
}

TEST_F(VRRender, AverageProjectionLiesBetweenAirAndCube)
{
    Build();
    builder.SetImagingMode(VRBuilder::AverageProjection);
    builder.Render();
    const std::vector<int64_t> pixels = ImagePixels(builder);
    double centreRow, centreColumn, airRow, airColumn;
    FrontViewPixel((cube.low[0] + cube.high[0]) / 2.0, (cube.low[2] + cube.high[2]) / 2.0, centreRow,
                   centreColumn);
    FrontViewPixel(6.0, 6.0, airRow, airColumn);
    // size_t cuts the fractional row and column toward zero, which picks the pixel holding the
    // point.
    const int64_t throughCube = pixels[size_t(centreRow) * renderCols + size_t(centreColumn)];
    const int64_t throughAir = pixels[size_t(airRow) * renderCols + size_t(airColumn)];
    EXPECT_NEAR(throughAir, airValue, 1);
    // A ray through the cube also crosses air in front of it and behind it, so its mean lies more
    // than 100 away from both values.
    EXPECT_GT(throughCube, airValue + 100);
    EXPECT_LT(throughCube, cubeValue - 100);
}

TEST_F(VRRender, CutByContourRemovesWhatProjectsInsideIt)
{
    Build();
    double row, middle;
    // Only the column is used here; z = 0 just fills the argument.
    FrontViewPixel((cube.low[0] + cube.high[0]) / 2.0, 0.0, row, middle);
    const std::vector<GXPoint> leftOfMiddle = {
        {0, 0}, {int(middle), 0}, {int(middle), renderRows - 1}, {0, renderRows - 1}};
    // Cleared so the count shows that one cut raises exactly one image event.
    events.events.clear();
    builder.CutByContour(leftOfMiddle);
    EXPECT_EQ(events.Count("image"), 1);
    const std::vector<int64_t> pixels = ImagePixels(builder);
    double top, left, bottom, right;
    FrontViewPixel(cube.low[0] + 1.5, cube.high[2] - 1.5, top, left);
    FrontViewPixel(cube.high[0] - 1.5, cube.low[2] + 1.5, bottom, right);
    int cutAway = 0, kept = 0;
    // Walks the pixels well inside the cube; columns within 3 of the contour's edge are not
    // judged, because the cut boundary may blend.
    for (int r = int(std::ceil(top)); r <= bottom; ++r)
        for (int c = int(std::ceil(left)); c <= right; ++c) {
            const int64_t value = pixels[size_t(r) * renderCols + c];
            if (c < middle - 3) {
                ++cutAway;
                ASSERT_EQ(value, 0) << r << ", " << c;
            } else if (c > middle + 3) {
                ++kept;
                ASSERT_NE(value, 0) << r << ", " << c;
            }
        }
    EXPECT_GT(cutAway, 20);
    EXPECT_GT(kept, 20);
}

TEST_F(VRRender, NothingHappensBeforeBuild)
{
    builder.Render();
    // Without a build, each of these must leave no image and raise no event.
    builder.CutByContour({{0, 0}, {10, 0}, {10, 10}});
    builder.ZoomStep(1.0f);
    EXPECT_FALSE(builder.Show4DFrame(0));
    EXPECT_EQ(builder.GetImage(), nullptr);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(VRRender, RefusedVolumeLeavesNoImageAndRaisesNoBuilt)
{
    V3VolumeData noSlices = volume.data;
    noSlices.slices = nullptr;
    V3VolumeData noDepth = volume.data;
    noDepth.dimZ = 0;
    Build();
    // Build succeeded first, so the first refusal clears an image and raises one cleared event;
    // the second finds no image left and raises none.
    for (const V3VolumeData& refused : {noSlices, noDepth}) {
        events.events.clear();
        const bool hadImage = builder.GetImage() != nullptr;
        EXPECT_FALSE(builder.Build(refused, nullptr));
        EXPECT_EQ(builder.GetImage(), nullptr);
        EXPECT_EQ(events.Count("built"), 0);
        EXPECT_EQ(events.Count("cleared"), hadImage ? 1 : 0);
        EXPECT_FALSE(builder.Show4DFrame(0));
    }
}

} // namespace
