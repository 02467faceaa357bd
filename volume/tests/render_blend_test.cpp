/*
 * Renders a ball through the volume renderer with pictures set by SetBlendImage, and compares the
 * result with the reference renderer given the same list. Cases cover pictures in front of the
 * volume, through it and behind it, a front picture over pixels where rays miss the volume, and
 * pictures that must be skipped or cleared. Each Picture owns its pixels, and its V3BlendImage
 * record points into them, so a record is usable only while its Picture lives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderScene.h"

namespace {

// A picture on a plane through `point` spanned by rowDir and colDir, drawn on
// a raster of rows x cols in a pattern of its own, over the screen quad given.
struct Picture
{
    std::vector<uint32_t> pixels;
    V3BlendImage record{};

    Picture(int rows, int cols, const KyPoint quad[4], reference::Vec point, reference::Vec rowDir,
            reference::Vec colDir, uint32_t seed)
        : pixels(static_cast<size_t>(rows) * cols)
    {
        // An integer recurrence seeded per picture fills the pixels, so each picture's pattern
        // depends only on its seed.
        for (size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = (seed & 0xFFFFFF00u) | 0x80; // the picture's own alpha is not used
        }
        for (int k = 0; k < 4; ++k)
            record.corners[k] = quad[k];
        // The record holds a raw pointer into pixels, so every copy of the record, such as those
        // in the test lists, relies on this Picture staying alive.
        record.image.pixels = pixels.data();
        record.image.param.rows = rows;
        record.image.param.cols = cols;
        for (int i = 0; i < 3; ++i) {
            record.plane.position[i] = point[i];
            record.plane.rowDir[i] = rowDir[i];
            record.plane.colDir[i] = colDir[i];
        }
    }
};

struct BlendScene : RenderScene
{
    KyImageParam raster;
    reference::Vec centre, right, down, direction;
    double diagonal;

    BlendScene() : RenderScene(36, 34, 30)
    {
        FillBall(v);
        SetTissue(0, SoftBone);
        Load();
        raster = View(32, 32, 0.5f, 0.3f);
        reference::Vec min, max;
        reference::VolumeBox(v.volume, min, max);
        centre = 0.5 * (min + max);
        diagonal = reference::Norm(max - min);
        right = reference::ToVec(raster.rowDir);
        down = reference::ToVec(raster.colDir);
        // The cross product of the raster's row and column directions is the plane normal.
        // Pictures are moved along it from the ball's centre; in the tests, negative distances are
        // the pictures in front.
        direction = reference::Cross(right, down);
    }

    Picture Make(const KyPoint quad[4], double along, reference::Vec colDir, uint32_t seed, int rows = 32,
                 int cols = 32) const
    {
        // Every picture shares the raster's row direction. colDir can tilt it, as the picture
        // through the ball does.
        return Picture(rows, cols, quad, centre + along * direction, right, colDir, seed);
    }
};

const KyPoint LeftQuad[4] = {{2, 3}, {17, 1}, {19, 28}, {0, 25}};
const KyPoint RightQuad[4] = {{12, 6}, {31, 9}, {29, 31}, {15, 24}};
// Corners are in screen pixels. WholeQuad reaches past the 32 x 32 raster on every side, so it
// covers every pixel.
const KyPoint WholeQuad[4] = {{-5, -5}, {40, -5}, {40, 40}, {-5, 40}};

} // namespace

TEST(BlendPictures, PicturesInFrontInsideAndBehindAgreeWithTheReference)
{
    BlendScene s;
    const Picture front = s.Make(LeftQuad, -0.4 * s.diagonal, s.down, 11);
    // Tilted through the ball: part of each ray's volume lies before it.
    const Picture through = s.Make(RightQuad, 0, reference::Unit(s.down + 0.8 * s.direction), 12);
    const Picture behind = s.Make(WholeQuad, 0.45 * s.diagonal, s.down, 13);
    std::vector<V3BlendImage> list = {front.record, through.record, behind.record};
    s.renderer.SetBlendImage(list.data(), 3);
    const Comparison c = Compare(RenderVR(s, s.raster), ReferenceVR(s, s.raster, list), s.raster.cols, 6);
    EXPECT_LE(c.over, 8) << c.first;
    EXPECT_LE(c.worst, 16);
}

TEST(BlendPictures, APictureInFrontShowsOpaqueEvenWhereTheRayMissesTheVolume)
{
    BlendScene s;
    const Picture front = s.Make(WholeQuad, -0.4 * s.diagonal, s.down, 7);
    s.renderer.SetBlendImage(const_cast<V3BlendImage*>(&front.record), 1);
    const std::vector<uint32_t> pixels = RenderVR(s, s.raster);
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], (front.pixels[i] & 0xFFFFFF00u) | 0xFF) << i;
}

TEST(BlendPictures, PicturesOfAnotherSizeAreSkipped)
{
    BlendScene s;
    const std::vector<uint32_t> plain = RenderVR(s, s.raster);
    // Drawn for a 1024 x 1024 rendering while this one is 32 x 32, and one
    // without pixels.
    const Picture large = s.Make(WholeQuad, -0.4 * s.diagonal, s.down, 3, 1024, 1024);
    Picture empty = s.Make(LeftQuad, -0.4 * s.diagonal, s.down, 4);
    empty.record.image.pixels = nullptr;
    V3BlendImage list[2] = {large.record, empty.record};
    s.renderer.SetBlendImage(list, 2);
    // Neither skipped picture may change a single pixel.
    EXPECT_EQ(RenderVR(s, s.raster), plain);
}

TEST(BlendPictures, AnEmptyListDropsThePictures)
{
    BlendScene s;
    const std::vector<uint32_t> plain = RenderVR(s, s.raster);
    const Picture front = s.Make(LeftQuad, -0.4 * s.diagonal, s.down, 5);
    for (int count : {0, -1}) {
        // Each round first sets the picture and confirms that it changes the output, so the
        // following clear is seen to remove it. Counts 0 and -1 both clear.
        s.renderer.SetBlendImage(const_cast<V3BlendImage*>(&front.record), 1);
        ASSERT_NE(RenderVR(s, s.raster), plain);
        s.renderer.SetBlendImage(const_cast<V3BlendImage*>(&front.record), count);
        EXPECT_EQ(RenderVR(s, s.raster), plain) << count;
    }
    s.renderer.SetBlendImage(const_cast<V3BlendImage*>(&front.record), 1);
    // A null list clears the pictures even when the count is positive.
    s.renderer.SetBlendImage(nullptr, 1);
    EXPECT_EQ(RenderVR(s, s.raster), plain) << "null list";
}
