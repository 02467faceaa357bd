/*
 * Checks ImagingVE, the endoscopic view from an eye point, against a reference renderer, from
 * inside a tube and from outside the volume. Further checks: the call replaces the image's
 * geometry with its own image plane, ignores the crop box and writes every pixel. RenderVE
 * pre-fills the output so that unwritten pixels stand out. ReferenceVE sets the reference's crop
 * box to the whole volume box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RenderScene.h"

namespace {

// A tube along z around an axis through (cx, cy): a wall whose values fall
// off on both sides of radius 9, air inside and outside.
void FillTube(TestVolume& v)
{
    const double cx = v.volume.dimX / 2.0, cy = v.volume.dimY / 2.0;
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x) {
                const double r = std::hypot(x - cx, y - cy);
                // The wall peaks at radius 9, at 1300 plus 6 per slice, and falls by 180 per voxel
                // of distance. On slice 0 it reaches the floor of -1000 about 2300 / 180 = 12.8
                // voxels from radius 9.
                const double wall = 1300 - 180 * std::fabs(r - 9) + 6 * z;
                v.At(x, y, z) = static_cast<int16_t>(wall > -1000 ? wall : -1000);
            }
}

struct TubeScene : RenderScene
{
    TubeScene() : RenderScene(34, 34, 40)
    {
        FillTube(v);
        SetTissue(0, SoftBone, 0.15f, 0.75f, 0.4f);
    }
};

std::vector<uint32_t> RenderVE(RenderScene& s, const V3ViewPoint& eye, float angle, int rows, int cols,
                               KyImageParam* geometry = nullptr)
{
    // Every rendered pixel is expected to differ from this fill value, so any pixel left unwritten
    // is detectable.
    std::vector<uint32_t> pixels(rows * cols, 0xDEADBEEF);
    KyImageRGB image{pixels.data(), {}};
    image.param.rows = rows;
    image.param.cols = cols;
    EXPECT_TRUE(s.renderer.ImagingVE(eye, angle, &image));
    if (geometry != nullptr)
        *geometry = image.param;
    return pixels;
}

std::vector<uint32_t> ReferenceVE(RenderScene& s, const V3ViewPoint& eye, double angle, int rows, int cols)
{
    reference::Scene scene = s.Reference();
    // The crop box is widened to the whole volume box, because the renderer under test does not
    // apply the crop box.
    reference::VolumeBox(s.v.volume, scene.cropMin, scene.cropMax);
    std::vector<uint32_t> pixels(rows * cols);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            pixels[y * cols + x] = reference::EndoscopyPixel(scene, eye, angle, rows, cols, x, y);
    return pixels;
}

struct Eye
{
    V3ViewPoint eye;
    float angle;      // handed in
    double usedAngle; // after the limits
};

} // namespace

TEST(Endoscopy, AgreesWithTheReferenceFromInsideTheTube)
{
    TubeScene s;
    s.v.SetSpacing(0.8f, 0.8f, 1.1f);
    s.Load();
    // The tube's axis lies at voxel 17 of 34 in x and y, which is 17 voxels of 0.8 mm.
    const float c = 17 * 0.8f;
    // The last eye asks for 2 degrees but is rendered with 5, so the reference gets the limited
    // angle. Angles of 60 and 120 pass unchanged.
    const Eye eyes[] = {
        {{{c, c, 4}, {0, 0, 1}, {0, -1, 0}}, 60, 60},
        {{{c + 1, c - 2, 10}, {0.2f, 0.1f, 0.9747f}, {0, -0.9950f, 0.0995f}}, 120, 120},
        {{{c, c, 30}, {0, 0.6f, -0.8f}, {0, 0.8f, 0.6f}}, 2, 5},
    };
    for (const Eye& e : eyes) {
        const std::vector<uint32_t> pixels = RenderVE(s, e.eye, e.angle, 26, 30);
        const Comparison cmp = Compare(pixels, ReferenceVE(s, e.eye, e.usedAngle, 26, 30), 30, 6);
        EXPECT_GT(cmp.drawn, 26 * 30 / 4) << e.angle;
        // Over a quarter of the image must be drawn, and at most one drawn pixel in 50 may be
        // over.
        EXPECT_LE(cmp.over, cmp.drawn / 50) << e.angle << ": " << cmp.first;
        EXPECT_LE(cmp.worst, 16) << e.angle;
    }
}

TEST(Endoscopy, ReplacesTheImageGeometryWithItsImagePlane)
{
    TubeScene s;
    s.v.SetSpacing(0.5f, 0.5f, 2);
    s.Load();
    const V3ViewPoint eye = {{8, 8, 30}, {0, 0, 1}, {0, -1, 0}};
    KyImageParam plane;
    RenderVE(s, eye, 90, 11, 21, &plane);
    // Square pixels of the finest spacing, the plane's centre on the view
    // axis at (rows - 1) / 2 pixels for a 90 degree view.
    EXPECT_DOUBLE_EQ(plane.spacing[0], 0.5);
    EXPECT_DOUBLE_EQ(plane.spacing[1], 0.5);
    EXPECT_NEAR(plane.rowDir[0], 1, 1e-5);
    EXPECT_NEAR(plane.colDir[1], 1, 1e-5);
    // With 21 columns the eye is 10 pixels from the left edge, and with 11 rows 5 pixels from the
    // top. At 90 degrees the plane lies 5 pixels ahead. With 0.5 mm pixels that gives x = 8 - 5 =
    // 3, y = 8 - 2.5 = 5.5 and z = 30 + 2.5 = 32.5.
    EXPECT_NEAR(plane.position[0], 8 - 10 * 0.5 / 2 * 2, 1e-4);
    EXPECT_NEAR(plane.position[1], 8 - 5 * 0.5 / 2 * 2, 1e-4);
    EXPECT_NEAR(plane.position[2], 30 + 5 * 0.5 / 2 * 2, 1e-3);
}

TEST(Endoscopy, TheCropBoxDoesNotApply)
{
    TubeScene s;
    s.Load();
    const V3ViewPoint eye = {{17, 17, 6}, {0, 0, 1}, {0, -1, 0}};
    const std::vector<uint32_t> before = RenderVE(s, eye, 70, 20, 20);
    const float a[3] = {0, 0, 0}, b[3] = {3, 3, 3};
    // A box of 3 units at one corner would remove almost the whole view if the crop box applied.
    ASSERT_TRUE(s.renderer.SetVisibleBox(a, b));
    EXPECT_EQ(RenderVE(s, eye, 70, 20, 20), before);
    for (uint32_t p : before)
        EXPECT_NE(p, 0xDEADBEEFu) << "every pixel is written";
}

TEST(Endoscopy, AnEyeOutsideTheVolumeLooksIn)
{
    TubeScene s;
    s.Load();
    const V3ViewPoint eye = {{17, 17, -25}, {0, 0, 1}, {0, -1, 0}};
    // The eye sits 25 units below the first slice and looks along +z into the tube.
    const Comparison cmp = Compare(RenderVE(s, eye, 50, 20, 20), ReferenceVE(s, eye, 50, 20, 20), 20, 6);
    EXPECT_GT(cmp.drawn, 20);
    EXPECT_LE(cmp.over, cmp.drawn / 50) << cmp.first;
}
