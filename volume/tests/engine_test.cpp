/*
 * Exercises a volume renderer on test volumes. InitData places a view camera in front of the
 * volume's inner box, an endoscope at its middle and a default four-point palette. The imaging
 * calls then draw colour pictures (volume rendering, endoscopy) or value projections (maximum,
 * minimum, average), either through the whole depth or in slabs about a plane. Results are checked
 * against a processor renderer and a per-pixel reference, and cuts, crops, palette edits, attached
 * phase volumes and blended pictures must show in the renders. EngineScene pairs a test volume
 * with an engine: voxels are set first, Load comes before rendering, and direct mark edits need
 * UpdateMarkData.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine3D.h"
#include "RenderScene.h"
#include "V3ImageBuffer.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The volume is declared before the engine, so it is built first; tests fill its voxels before
// calling Load.
struct EngineScene
{
    TestVolume v;
    Engine3D engine;

    EngineScene(int x, int y, int z, float sx = 1, float sy = 1, float sz = 1) : v(x, y, z)
    {
        v.SetSpacing(sx, sy, sz);
    }
    // A failing ASSERT returns from Load only, so the test keeps running against an empty engine.
    void Load() { ASSERT_TRUE(engine.InitData(v.volume)); }

    // Renders into a prefilled buffer without an output record; EXPECT keeps a failed render from
    // ending the test. Index 0 is the main volume and the tests pass 1 for an attached one.
    std::vector<uint32_t> VR(int rows, int cols, int volumeIndex = 0)
    {
        std::vector<uint32_t> pixels(rows * cols, 0xDEADBEEF);
        EXPECT_TRUE(engine.ImagingVR(rows, cols, pixels.data(), false, nullptr, volumeIndex));
        return pixels;
    }
};

// Counts pixels whose lowest byte is non-zero; the tests use this count to tell whether anything
// was drawn.
int Opaque(const std::vector<uint32_t>& pixels)
{
    int n = 0;
    for (uint32_t p : pixels)
        n += (p & 0xFF) != 0;
    return n;
}

} // namespace

TEST(Engine3D, InitDataPlacesTheCamerasAndTheDefaultPalette)
{
    EngineScene s(64, 48, 30, 0.7f, 0.7f, 1.0f);
    s.Load();
    // The box of the inner corners, 1.1 voxels in on every side.
    const double extent[3] = {(64 - 3.2) * 0.7, (48 - 3.2) * 0.7, (30 - 3.2) * 1.0};
    const double centre[3] = {(1.1 + 64 - 2.1) / 2 * 0.7, (1.1 + 48 - 2.1) / 2 * 0.7, (1.1 + 30 - 2.1) / 2};
    // For 64 x 48 x 30 voxels at 0.7, 0.7 and 1 mm the extents are 42.56, 31.36 and 26.8 mm, a
    // diagonal of about 59.27 mm, so a 100-pixel view has pixels of about 0.593 mm.
    const double diagonal = std::sqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2]);
    KyImageParam param{};
    ASSERT_TRUE(s.engine.GetImageParams(100, 100, param));
    EXPECT_NEAR(param.spacing[0], diagonal / 100, 1e-4);
    EXPECT_NEAR(param.spacing[1], diagonal / 100, 1e-4);
    // Rows run along +x and columns down along -z, so the camera looks along +y.
    const double right[3] = {1, 0, 0}, down[3] = {0, 0, -1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(param.rowDir[i], right[i], 1e-9);
        EXPECT_NEAR(param.colDir[i], down[i], 1e-9);
    }
    // The plane's centre stands 1.2 diagonals in front (negative y) of the box centre.
    EXPECT_NEAR(param.position[0] + diagonal / 2, centre[0], 1e-3);
    // The position is the view's top-left corner: half a diagonal left of the centre and half
    // above it, and 1.2 diagonals back along -y.
    EXPECT_NEAR(param.position[1], centre[1] - 1.2 * diagonal, 1e-3);
    EXPECT_NEAR(param.position[2] - diagonal / 2, centre[2], 1e-3);
    // The endoscope stands at the centre.
    double eye[3];
    ASSERT_TRUE(s.engine.GetOrigin(eye));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(eye[i], centre[i], 1e-4);

    V3Palette palette{};
    ASSERT_TRUE(s.engine.GetPalette(palette));
    ASSERT_EQ(palette.count, 4);
    ASSERT_TRUE(palette.owned);
    // The default palette; its ambient, diffuse and specular values are checked below.
    const V3PalettePoint expected[4] = {
        {145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(palette.points[i].ctValue, expected[i].ctValue);
        EXPECT_EQ(palette.points[i].color, expected[i].color);
        EXPECT_FLOAT_EQ(palette.points[i].opacity, expected[i].opacity);
    }
    EXPECT_TRUE(palette.visible);
    EXPECT_FLOAT_EQ(palette.ambient, 0.11f);
    EXPECT_FLOAT_EQ(palette.diffuse, 0.816f);
    EXPECT_FLOAT_EQ(palette.specular, 0);
    // A second read frees the points the record owns.
    ASSERT_TRUE(s.engine.GetPalette(palette));
    delete[] palette.points;

    V3VolumeData copy{};
    // The copy holds the same slice pointer as the loaded volume.
    ASSERT_TRUE(s.engine.GetVolumeData(copy));
    EXPECT_EQ(copy.slices, s.v.volume.slices);
    EXPECT_EQ(copy.dimX, 64);
}

TEST(Engine3D, RefusesVolumesItCannotRender)
{
    EngineScene s(20, 20, 20);
    s.Load();
    V3VolumeData bad = s.v.volume;
    bad.dimZ = 0;
    EXPECT_FALSE(s.engine.InitData(bad));
    V3VolumeData copy{};
    EXPECT_FALSE(s.engine.GetVolumeData(copy)) << "the failed load cleared the engine";
    bad = s.v.volume;
    bad.spacing[2] = 0;
    // Zero spacing and null slices are refused as well.
    EXPECT_FALSE(s.engine.InitData(bad));
    bad = s.v.volume;
    bad.slices = nullptr;
    EXPECT_FALSE(s.engine.InitData(bad));
    float min[3], max[3];
    // With no volume loaded, the bounding box query and rendering fail.
    EXPECT_FALSE(s.engine.GetBoundingBox(min, max));
    std::vector<uint32_t> pixels(16, 7);
    EXPECT_FALSE(s.engine.ImagingVR(4, 4, pixels.data(), false, nullptr, 0));
}

TEST(Engine3D, ShortPalettesChangeNothing)
{
    EngineScene s(20, 20, 20);
    s.Load();
    V3PalettePoint one = {500, 0x00FF00, 1};
    // A one-point palette is accepted, yet the engine keeps its four default points and ambient
    // 0.11.
    V3Palette palette{true, 0.5f, 0.5f, 0.5f, 1, 1, &one, false};
    EXPECT_TRUE(s.engine.SetPalette(palette));
    V3Palette current{};
    s.engine.GetPalette(current);
    EXPECT_EQ(current.count, 4);
    EXPECT_FLOAT_EQ(current.ambient, 0.11f);
    delete[] current.points;
}

TEST(Engine3D, TheGPUSwitchStaysOffWithoutADevice)
{
    Engine3D engine;
    // With no GPU device, support reads false: turning it on fails, while turning it off succeeds.
    EXPECT_FALSE(engine.SupportGPU());
    EXPECT_FALSE(engine.SetGPUEnabled(true));
    EXPECT_FALSE(engine.IsGPUEnabled());
    EXPECT_TRUE(engine.SetGPUEnabled(false));
}

TEST(Engine3D, ZoomScalesTheBaseViewSize)
{
    EngineScene s(30, 30, 20);
    s.Load();
    KyImageParam before{}, after{};
    s.engine.GetImageParams(50, 50, before);
    // A zoom of 0 or below is ignored and the spacing stays put.
    for (float bad : {0.0f, -1.0f}) {
        s.engine.Zoom(bad);
        s.engine.GetImageParams(50, 50, after);
        EXPECT_DOUBLE_EQ(after.spacing[0], before.spacing[0]) << bad;
    }
    s.engine.Zoom(0.5f);
    s.engine.GetImageParams(50, 50, after);
    EXPECT_NEAR(after.spacing[0], before.spacing[0] / 2, 1e-9);
    // Zoom scales the base view size: 0.5 halves the spacing, then 2 doubles the base rather than
    // the halved value.
    s.engine.Zoom(2);
    s.engine.GetImageParams(50, 50, after);
    EXPECT_NEAR(after.spacing[1], before.spacing[1] * 2, 1e-9) << "the base size, not the last zoom";
}

TEST(Engine3D, ImagingFollowsTheRenderTypeWithTheStoredViewAngle)
{
    EngineScene s(34, 34, 30);
    FillBall(s.v);
    s.Load();
    // The endoscope sits low in the volume, at z = 3, below the ball.
    s.engine.SetOrigin(std::vector<double>{16, 18, 3}.data());
    s.engine.SetRenderType(V3RenderEndoscopy);
    s.engine.RotateToBack(); // now looking along +z, into the ball
    struct Case
    {
        float stored, used;
    };
    // When rendering, the stored angle is held between 5 and 175: 2 renders as 5, 200 as 175 and
    // 70 as it is.
    for (const Case& c : {Case{2, 5}, Case{200, 175}, Case{70, 70}}) {
        s.engine.SetViewAngle(c.stored);
        std::vector<uint32_t> byType(20 * 24), direct(20 * 24);
        KyImageRGB out{};
        // Imaging follows the render type, here endoscopy, and must equal ImagingVE at the held
        // angle pixel for pixel; the output record points at the caller's buffer.
        ASSERT_TRUE(s.engine.Imaging(20, 24, byType.data(), false, &out, 0));
        ASSERT_TRUE(s.engine.ImagingVE(20, 24, direct.data(), c.used, false, nullptr));
        EXPECT_EQ(byType, direct) << c.stored;
        EXPECT_EQ(out.pixels, byType.data());
        EXPECT_DOUBLE_EQ(out.param.spacing[0], 1) << "the endoscope's plane";
    }
    EXPECT_GT(Opaque(s.VR(20, 24)), 0) << "ImagingVR still renders volume rendering";
    // An unknown render type is ignored and endoscopy stays selected.
    s.engine.SetRenderType(static_cast<V3Render>(7));
    EXPECT_EQ(s.engine.GetRenderType(), V3RenderEndoscopy);
}

TEST(Engine3D, VolumeRenderingClearsThePixelsAndMatchesTheRenderer)
{
    EngineScene s(36, 34, 30);
    FillBall(s.v);
    s.Load();
    // The horizontal and vertical turns make the view oblique to the volume axes.
    s.engine.RotateH(0.4f);
    s.engine.RotateV(0.3f);
    KyImageRGB out{};
    std::vector<uint32_t> pixels(30 * 32, 0xDEADBEEF);
    ASSERT_TRUE(s.engine.ImagingVR(30, 32, pixels.data(), false, &out, 0));
    EXPECT_EQ(out.pixels, pixels.data());
    KyImageParam view{};
    // The geometry stored in the output record must equal what GetParamsOfVR reports for the same
    // size.
    s.engine.GetParamsOfVR(30, 32, view);
    EXPECT_EQ(std::memcmp(&out.param, &view, sizeof view), 0);
    // The same view through the processor renderer with the default palette.
    RenderScene r(36, 34, 30);
    FillBall(r.v);
    r.SetTissue(
        0, {{145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}},
        0.11f, 0.816f, 0);
    r.Load();
    // The processor renderer, given the same view and the default palette, must give identical
    // pixels.
    EXPECT_EQ(pixels, RenderVR(r, view));
    EXPECT_GT(Opaque(pixels), 30);
}

TEST(Engine3D, RastersThatCannotBeWrittenAreRefusedUntouched)
{
    EngineScene s(24, 24, 24);
    FillBall(s.v);
    s.Load();
    std::vector<uint32_t> rgb(16, 0xDEADBEEF);
    std::vector<int16_t> values(16, 777);
    struct Case
    {
        int rows, cols;
        bool null;
    };
    // Zero or negative rows or columns and null buffers are refused by all six forms, and the
    // buffers keep every prefilled value.
    for (const Case& c : {Case{0, 4, false}, Case{4, 0, false}, Case{-1, 4, false}, Case{4, 4, true}}) {
        uint32_t* p = c.null ? nullptr : rgb.data();
        int16_t* v = c.null ? nullptr : values.data();
        EXPECT_FALSE(s.engine.ImagingVR(c.rows, c.cols, p, false, nullptr, 0));
        EXPECT_FALSE(s.engine.ImagingVE(c.rows, c.cols, p, 60, false, nullptr));
        EXPECT_FALSE(s.engine.Imaging(c.rows, c.cols, p, false, nullptr, 0));
        EXPECT_FALSE(s.engine.ImagingMIP(c.rows, c.cols, v, false, nullptr));
        EXPECT_FALSE(s.engine.ImagingAIP(c.rows, c.cols, v, false, nullptr));
        EXPECT_FALSE(s.engine.ImagingMinIP(c.rows, c.cols, v, false, nullptr));
    }
    for (uint32_t p : rgb)
        EXPECT_EQ(p, 0xDEADBEEFu);
    for (int16_t v : values)
        EXPECT_EQ(v, 777);
}

TEST(Engine3D, WholeDepthProjectionsOfNothingAreMinus1024)
{
    EngineScene s(24, 24, 24);
    FillBall(s.v);
    std::vector<int16_t> pixels(20 * 20, 5);
    // Without a volume the call fails but still fills every pixel with -1024.
    EXPECT_FALSE(s.engine.ImagingMIP(20, 20, pixels.data(), false, nullptr)) << "no volume";
    for (int16_t p : pixels)
        ASSERT_EQ(p, -1024);
    s.Load();
    V3VolumeMark* mark = s.engine.GetMarkData();
    // Marking every voxel as cut and calling UpdateMarkData leaves nothing to project, so every
    // pixel is -1024 again.
    for (int z = 0; z < mark->dimZ; ++z)
        std::memset(mark->planes[z], V3MarkCut, 24 * 24);
    s.engine.UpdateMarkData();
    V3ImageVAL out{};
    ASSERT_TRUE(s.engine.ImagingMIP(20, 20, pixels.data(), false, &out));
    EXPECT_EQ(out.pixels, pixels.data());
    for (int16_t p : pixels)
        ASSERT_EQ(p, -1024);
}

TEST(Engine3D, PlaneSlabsSpanHalfTheThicknessOnEitherSide)
{
    EngineScene s(24, 24, 30);
    s.v.At(12, 10, 12) = 900; // 2 mm behind the plane at z = 10
    s.v.At(8, 10, 7) = 800;   // 3 mm in front of it
    s.v.At(4, 10, 15) = 700;  // 5 mm behind: outside a 6 mm slab
    s.Load();
    KyImageParam plane{};
    plane.rows = 24;
    plane.cols = 24;
    plane.spacing[0] = plane.spacing[1] = 1;
    plane.rowDir[0] = 1;
    plane.colDir[1] = 1;
    plane.position[2] = 10;
    V3ImageData out{};
    // A 6 mm slab spans 3 mm on each side of z = 10: the voxels at z = 12 and at exactly z = 7
    // count, the one at z = 15 does not.
    ASSERT_TRUE(s.engine.ImagingMIP(plane, 6, &out));
    ASSERT_TRUE(out.owned);
    ASSERT_EQ(out.count, 24 * 24);
    EXPECT_EQ(out.rows, 24);
    EXPECT_EQ(std::memcmp(&out.param, &plane, sizeof plane), 0) << "the image keeps the plane's geometry";
    // Pixels are indexed row * 24 + column, with rows along y and columns along x, so voxel (12,
    // 10) lands at 10 * 24 + 12.
    EXPECT_EQ(out.pixels[10 * 24 + 12], 900);
    EXPECT_EQ(out.pixels[10 * 24 + 8], 800);
    // The voxel 5 mm away lies outside, so its pixel shows -1000, not 700.
    EXPECT_EQ(out.pixels[10 * 24 + 4], -1000);
    ASSERT_TRUE(s.engine.ImagingAIP(plane, 12, &out)) << "again: the owned buffer is replaced";
    EXPECT_NE(out.pixels, nullptr);
    FreeImage(out);
}

TEST(Engine3D, SlabsOfTheViewersThicknessesSpanThatDepth)
{
    // Values rise by 10 per slice: a slab's minimum lies on its near face and
    // its maximum within a slice of its far face (rays end a hair before it),
    // half a thickness before and beyond the plane at z = 15.
    EngineScene s(20, 20, 32);
    for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                s.v.At(x, y, z) = static_cast<int16_t>(10 * z);
    s.Load();
    KyImageParam plane{};
    plane.rows = plane.cols = 20;
    plane.spacing[0] = plane.spacing[1] = 1;
    plane.rowDir[0] = 1;
    plane.colDir[1] = 1;
    plane.position[2] = 15;
    for (float thickness : {1.0f, 2.0f, 3.0f, 5.0f, 10.0f}) {
        V3ImageData maximum{}, minimum{};
        ASSERT_TRUE(s.engine.ImagingMIP(plane, thickness, &maximum));
        ASSERT_TRUE(s.engine.ImagingMinIP(plane, thickness, &minimum));
        const int pixel = 8 * 20 + 9;
        // With thickness 2 the far face lies at z = 16 and the near face at z = 14, so the maximum
        // must be from 150 to 160 and the minimum 140 within 5.
        EXPECT_GE(maximum.pixels[pixel], 10 * (15 + thickness / 2) - 10) << thickness;
        EXPECT_LE(maximum.pixels[pixel], 10 * (15 + thickness / 2)) << thickness;
        EXPECT_NEAR(minimum.pixels[pixel], 10 * (15 - thickness / 2), 5) << thickness;
        FreeImage(maximum);
        FreeImage(minimum);
    }
}

TEST(Engine3D, SliceSlabsAreSquareImagesOfTheFinestSpacing)
{
    EngineScene s(30, 30, 20, 0.5f, 0.5f, 1.0f);
    // A bright block around patient (7, 8, 10).
    for (int z = 9; z <= 11; ++z)
        for (int y = 15; y <= 17; ++y)
            for (int x = 13; x <= 15; ++x)
                s.v.At(x, y, z) = 1500;
    s.Load();
    V3SliceParam slice{};
    slice.origin[0] = 2;
    slice.origin[1] = 3;
    slice.origin[2] = 10.4;
    slice.rowDir[0] = 1;
    slice.colDir[1] = 1;
    // 9.8 mm over the finest spacing 0.5 is 19.6, rounded up to 20 rows and columns; the 2 mm slab
    // covers z from 9.4 to 11.4, reaching into the block.
    slice.size = 9.8;
    V3ImageData out{};
    ASSERT_TRUE(s.engine.ImagingMIP(slice, 2, &out));
    EXPECT_EQ(out.rows, 20);
    EXPECT_EQ(out.cols, 20);
    EXPECT_DOUBLE_EQ(out.param.spacing[0], 0.5);
    EXPECT_DOUBLE_EQ(out.param.position[2], 10.4);
    int brightest = 0;
    for (int i = 0; i < out.count; ++i)
        if (out.pixels[i] > out.pixels[brightest])
            brightest = i;
    EXPECT_GT(out.pixels[brightest], 1000);
    // Near pixel (row 10, column 10) of the image: (2 + 5, 3 + 5).
    EXPECT_NEAR(brightest % 20, 10, 1);
    EXPECT_NEAR(brightest / 20, 10, 1);
    FreeImage(out);
    V3SliceParam empty = slice;
    empty.size = 0;
    // A slice of size 0 is refused.
    EXPECT_FALSE(s.engine.ImagingMinIP(empty, 2, &out));
}

TEST(Engine3D, CutAppendCutsWhatTheMarkSelects)
{
    EngineScene s(24, 24, 24);
    FillBall(s.v);
    s.Load();
    TestVolume other(24, 24, 23);
    // A mark one slice short is refused, and so is CutSubtract with the volume's own mark.
    EXPECT_FALSE(s.engine.CutAppend(other.mark));
    EXPECT_FALSE(s.engine.CutSubtract(s.v.mark));
    TestVolume cut(24, 24, 24, 0, 0);
    for (int z = 0; z < 24; ++z)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 12; ++x)
                cut.MarkAt(x, y, z) = 1;
    const std::vector<uint32_t> whole = s.VR(24, 24);
    // Appending marks each voxel with x below 12 as cut: (4, 3) on slice 5 is cut and (14, 3) is
    // not, and the render then shows less of the ball but not nothing.
    ASSERT_TRUE(s.engine.CutAppend(cut.mark));
    const V3VolumeMark* mark = s.engine.GetMarkData();
    EXPECT_EQ(mark->planes[5][3 * 24 + 4], V3MarkCut);
    EXPECT_EQ(mark->planes[5][3 * 24 + 14], 0);
    const std::vector<uint32_t> half = s.VR(24, 24);
    EXPECT_LT(Opaque(half), Opaque(whole));
    EXPECT_GT(Opaque(half), 0);
}

TEST(Engine3D, CutFillSelectsTheVisibleVoxelsThatProjectIntoTheMask)
{
    EngineScene s(20, 18, 16, 0.8f, 0.8f, 1.2f);
    // The tilt keeps the voxel axes out of line with the screen.
    s.v.SetOrientation(0.3, 0.1);
    s.Load();
    s.engine.RotateH(0.5f);
    KyImageParam screen{};
    s.engine.GetImageParams(30, 40, screen);
    std::vector<uint8_t> mask(30 * 40, 0);
    // The mask record points into the vector, so the pixels set later are seen by the second
    // CutFill.
    V3ImageMark screenMask{mask.data(), screen};
    // The output mark starts filled with 9, so the first call shows that CutFill rewrites every
    // byte.
    TestVolume out(20, 18, 16, 0, 9);
    ASSERT_TRUE(s.engine.CutFill(screenMask, out.mark, 3));
    for (const auto& plane : out.markBytes)
        for (uint8_t b : plane)
            ASSERT_EQ(b, 0) << "an empty mask selects nothing";

    for (int r = 8; r < 22; ++r)
        for (int c = 5; c < 25; ++c)
            mask[r * 40 + c] = 1;
    // Voxels with x below 4 are cut already.
    TestVolume cut(20, 18, 16, 0, 0);
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 4; ++x)
                cut.MarkAt(x, y, z) = 1;
    ASSERT_TRUE(s.engine.CutAppend(cut.mark));
    // Voxels already cut by the appended mark are skipped; each other voxel whose screen pixel is
    // set gets 3, all others 0.
    ASSERT_TRUE(s.engine.CutFill(screenMask, out.mark, 3));
    int selected = 0;
    reference::Frame f(s.v.volume);
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 20; ++x) {
                // Column and row of the voxel on the screen, truncated toward zero.
                const reference::Vec d =
                    f.ToPatient({double(x), double(y), double(z)}) - reference::ToVec(screen.position);
                // The column uses spacing[1] along the row direction and the row uses spacing[0]
                // along the column direction; truncation maps values between -1 and 0 to index 0,
                // so those count as inside.
                const double column = reference::Dot(d, reference::ToVec(screen.rowDir)) / screen.spacing[1];
                const double row = reference::Dot(d, reference::ToVec(screen.colDir)) / screen.spacing[0];
                const int c = int(column), r = int(row);
                const bool inMask = column > -1 && row > -1 && c < 40 && r < 30 && mask[r * 40 + c] != 0;
                const uint8_t expected = inMask && x >= 4 ? 3 : 0;
                ASSERT_EQ(out.MarkAt(x, y, z), expected) << x << ", " << y << ", " << z;
                selected += expected != 0;
            }
    EXPECT_GT(selected, 100);
    TestVolume wrong(20, 18, 15);
    // An output mark one slice short is refused.
    EXPECT_FALSE(s.engine.CutFill(screenMask, wrong.mark, 3));
}

TEST(Engine3D, PaletteEditsReachTheRendering)
{
    EngineScene s(30, 30, 26);
    FillBall(s.v);
    s.Load();
    const std::vector<uint32_t> bone = s.VR(24, 24);
    ASSERT_GT(Opaque(bone), 0);
    // Hiding tissue 0 leaves nothing drawn, and showing it again restores the picture exactly.
    s.engine.SetVisible(false, 0);
    EXPECT_EQ(Opaque(s.VR(24, 24)), 0);
    s.engine.SetVisible(true, 0);
    EXPECT_EQ(s.VR(24, 24), bone);
    // Other shading changes the picture; the defaults 0.11, 0.816 and 0 bring it back.
    s.engine.SetShading(0.5f, 0.2f, 0.7f, 0);
    EXPECT_NE(s.VR(24, 24), bone);
    s.engine.SetShading(0.11f, 0.816f, 0, 0);
    EXPECT_EQ(s.VR(24, 24), bone);

    // Shifting the palette past the ball's highest value hides it.
    ASSERT_TRUE(s.engine.AdjustColor(1200));
    V3Palette palette{};
    s.engine.GetPalette(palette);
    // AdjustColor moves the palette values by its argument: the first point goes from 145 to 1345,
    // above the ball's highest value.
    EXPECT_EQ(palette.points[0].ctValue, 145 + 1200);
    EXPECT_EQ(Opaque(s.VR(24, 24)), 0);
    delete[] palette.points;
    // Shifting back by -1200 restores the picture exactly.
    ASSERT_TRUE(s.engine.AdjustColor(-1200));
    EXPECT_EQ(s.VR(24, 24), bone);
}

TEST(Engine3D, ClearKeepsThePaletteAndTheCameras)
{
    EngineScene s(30, 30, 26);
    s.Load();
    s.engine.RotateH(0.7f);
    V3PalettePoint points[2] = {{0, 0xFF0000, 0.2f}, {100, 0x00FF00, 0.4f}};
    s.engine.SetPalette(V3Palette{true, 0.3f, 0.6f, 0.1f, 1, 2, points, false});
    KyImageParam before{}, after{};
    s.engine.GetImageParams(10, 10, before);
    // Clear keeps the cameras byte for byte and the two-point palette, but drops the mark planes.
    s.engine.Clear();
    s.engine.GetImageParams(10, 10, after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    V3Palette palette{};
    s.engine.GetPalette(palette);
    EXPECT_EQ(palette.count, 2);
    EXPECT_FLOAT_EQ(palette.ambient, 0.3f);
    delete[] palette.points;
    EXPECT_EQ(s.engine.GetMarkData()->planes, nullptr);
}

TEST(Engine3D, AttachedVolumesAndBlendPictures)
{
    EngineScene s(30, 30, 26);
    FillBall(s.v);
    s.Load();
    TestVolume phase(30, 30, 26);
    TestVolume other(30, 30, 27);
    // A volume of other sizes is refused with 0; a matching one gets index 1.
    EXPECT_EQ(s.engine.AttachVolumeData(other.volume), 0);
    EXPECT_EQ(s.engine.AttachVolumeData(phase.volume), 1);
    EXPECT_EQ(Opaque(s.VR(20, 20, 1)), 0) << "the phase is air";
    const std::vector<uint32_t> main = s.VR(20, 20);
    // An index with no attached volume renders the main volume, and so does index 1 once the
    // attachments are cleared.
    EXPECT_EQ(s.VR(20, 20, 2), main);
    s.engine.ClearAttachVolume();
    EXPECT_EQ(s.VR(20, 20, 1), main);

    std::vector<uint32_t> picture(20 * 20, 0x336699FF);
    V3BlendImage blend{};
    // With corner 0 left at (0, 0) the corners span the 20 x 20 picture, which is placed on the
    // camera plane of the same size and must cover every pixel.
    blend.corners[1] = {19, 0};
    blend.corners[2] = {19, 19};
    blend.corners[3] = {0, 19};
    blend.image.pixels = picture.data();
    blend.image.param.rows = blend.image.param.cols = 20;
    s.engine.GetImageParams(20, 20, blend.plane);
    s.engine.SetBlendImage(&blend, 1);
    for (uint32_t p : s.VR(20, 20))
        ASSERT_EQ(p, 0x336699FFu) << "the picture on the camera plane covers everything";
    // Removing the blend images restores the main picture.
    s.engine.SetBlendImage(nullptr, 0);
    EXPECT_EQ(s.VR(20, 20), main);
}

namespace {

// A gentle wave with broad bright and dark blobs that fades to a flat 100 over the
// outer voxels of the volume: the largest and smallest values along a ray lie
// inside it, where they barely change with where its steps fall.
void FillWaveAndBlobs(TestVolume& v, const std::vector<std::array<int, 4>>& blobs)
{
    const int dims[3] = {v.volume.dimX, v.volume.dimY, v.volume.dimZ};
    // Smoothstep of the distance from the nearer face: voxels within 3 of a face get 0 and those 7
    // or more in get 1; for i = 5 of 30 the input is 0.5 and the weight 0.5.
    auto fade = [&](int i, int axis) {
        const double inside = std::clamp((std::min(i, dims[axis] - 1 - i) - 3) / 4.0, 0.0, 1.0);
        return inside * inside * (3 - 2 * inside);
    };
    for (int z = 0; z < dims[2]; ++z)
        for (int y = 0; y < dims[1]; ++y)
            for (int x = 0; x < dims[0]; ++x) {
                double value = 150 * std::sin(x / 4.0 + y / 9.0) * std::cos(z / 5.0);
                for (const auto& b : blobs) {
                    // Each blob adds its height times a Gaussian of the squared distance over 32,
                    // so 4 voxels away it adds e^-0.5, about 0.61 of its height.
                    const double d2 =
                        (x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) + (z - b[2]) * (z - b[2]);
                    value += b[3] * std::exp(-d2 / 32.0);
                }
                // The three fade weights multiply, so the outer shell of voxels holds exactly 100.
                v.At(x, y, z) =
                    static_cast<int16_t>(std::lround(100 + value * fade(x, 0) * fade(y, 1) * fade(z, 2)));
            }
}

} // namespace

TEST(Engine3D, WholeDepthProjectionsOfTurnedViewsMatchEveryStepOfTheRay)
{
    EngineScene s(30, 34, 26, 0.9f, 0.9f, 1.3f);
    // The tilt and origin offsets make every view oblique in patient space.
    s.v.SetOrientation(0.3, 0.12);
    s.v.volume.origin[0] = -12;
    s.v.volume.origin[2] = 40;
    const std::vector<std::array<int, 4>> blobs = {
        {9, 10, 8, 900}, {20, 23, 16, 700}, {7, 17, 12, 800}, {15, 26, 18, -900}, {22, 8, 7, -700}};
    FillWaveAndBlobs(s.v, blobs);
    // A bright core, cut away with a margin of two voxels: no sample whose nearest
    // voxel counts reaches it.
    for (int z = 12; z <= 14; ++z)
        for (int y = 16; y <= 18; ++y)
            for (int x = 13; x <= 15; ++x)
                s.v.At(x, y, z) = 3000;
    s.Load();
    V3VolumeMark* mark = s.engine.GetMarkData();
    // The cut box runs from 11 to 17 around the core's 13 to 15, a margin of two voxels.
    for (int z = 10; z <= 16; ++z)
        for (int y = 14; y <= 20; ++y)
            for (int x = 11; x <= 17; ++x)
                mark->planes[z][y * mark->dimX + x] = V3MarkCut;
    s.engine.UpdateMarkData();
    // A voxel counts for the reference when its mark is below V3MarkCut.
    auto counts = [mark](int x, int y, int z) { return mark->planes[z][y * mark->dimX + x] < V3MarkCut; };
    float cropMin[3], cropMax[3];
    // The visible box bounds the reference rays as the crop bounds the engine's.
    ASSERT_TRUE(s.engine.GetVisibleBox(cropMin, cropMax));

    using Form = bool (Engine3D::*)(int, int, int16_t*, bool, V3ImageVAL*);
    // Pairs each projection form, called through a member pointer, with the reference kind it must
    // match.
    const struct
    {
        const char* name;
        Form form;
        reference::Projection kind;
    } kinds[] = {
        {"MIP", &Engine3D::ImagingMIP, reference::Projection::Maximum},
        {"MinIP", &Engine3D::ImagingMinIP, reference::Projection::Minimum},
        {"AIP", &Engine3D::ImagingAIP, reference::Projection::Average},
    };
    // Turns applied one after another: every view is oblique to all three axes.
    const float turns[][2] = {{0.6f, 0.35f}, {-1.7f, 0.8f}, {2.4f, -1.1f}};
    const int rows = 36, cols = 44;
    s.engine.Zoom(0.7f); // the volume fills most of the view
    // Turns accumulate: each pair of rotations applies on top of the previous view.
    for (const auto& turn : turns) {
        s.engine.RotateH(turn[0]);
        s.engine.RotateV(turn[1]);
        for (const auto& kind : kinds) {
            std::vector<int16_t> pixels(rows * cols, 12345);
            V3ImageVAL out{};
            ASSERT_TRUE((s.engine.*kind.form)(rows, cols, pixels.data(), false, &out)) << kind.name;
            int hits = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) {
                    // The reference walks every step of the ray and gives the range from low to
                    // high that the pixel may take; the pixel may fall up to one outside that
                    // range.
                    const reference::Projected expected =
                        reference::ProjectionPixel(s.v.volume, out.param, reference::ToVec(cropMin),
                                                   reference::ToVec(cropMax), kind.kind, x, y, counts);
                    const int actual = pixels[y * cols + x];
                    hits += expected.value != -1024;
                    // One off for rounding in single precision.
                    ASSERT_GE(actual, expected.low - 1) << kind.name << " turn " << turn[0] << " pixel " << x
                                                        << ", " << y << " every step " << expected.value;
                    ASSERT_LE(actual, expected.high + 1) << kind.name << " turn " << turn[0] << " pixel " << x
                                                         << ", " << y << " every step " << expected.value;
                }
            // More than half the pixels must have a reference value other than -1024, so most of
            // the view meets counted voxels.
            EXPECT_GT(hits, rows * cols / 2) << kind.name;
        }
    }
}

// A phase rendered as an attached volume shows what the phase shows when it is
// the main volume.
TEST(Engine3D, AttachedVolumesAreCroppedAndCutAsTheMainVolume)
{
    // Each case renders the ball once as the main volume of its own engine and once as a phase
    // attached to an engine holding fog, with the same cuts and crop in both.
    for (const AttachedPhaseCase& c : AttachedPhaseCases) {
        SCOPED_TRACE(c.name);
        EngineScene phase(30, 30, 26);
        FillBall(phase.v);
        phase.Load();
        EngineScene s(30, 30, 26);
        FillFog(s.v);
        s.Load();
        const std::vector<uint32_t> whole = phase.VR(24, 24);
        for (Engine3D* engine : {&s.engine, &phase.engine}) {
            if (c.cut) {
                V3VolumeMark* mark = engine->GetMarkData();
                // The first AttachedCutSlices planes, 30 x 30 bytes each, are cut in both engines.
                for (int z = 0; z < AttachedCutSlices; ++z)
                    std::memset(mark->planes[z], V3MarkCut, 30 * 30);
                engine->UpdateMarkData();
            }
            // The phase engine is always cropped here; the fog engine is cropped here or, in the
            // other cases, right after attaching, so both orders are covered.
            if (c.crop && (c.cropBeforeAttaching || engine == &phase.engine))
                engine->SetVisibleBox(AttachedCropA, AttachedCropB);
        }
        ASSERT_EQ(s.engine.AttachVolumeData(phase.v.volume), 1);
        if (c.crop && !c.cropBeforeAttaching)
            s.engine.SetVisibleBox(AttachedCropA, AttachedCropB);
        const std::vector<uint32_t> still = phase.VR(24, 24);
        // The cut or crop must change the phase's own picture, or the comparison would show
        // nothing.
        ASSERT_NE(still, whole) << "the crop or the cut takes something away";
        // The phase attached at index 1 must render exactly as its own engine renders it.
        EXPECT_EQ(s.VR(24, 24, 1), still);
    }
}
