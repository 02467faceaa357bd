/*
 * Tests GXImageProc::Perspective, which maps the part of a source image inside one four-corner
 * shape onto another four-corner shape in a destination image. Colour ramps let sampled values be
 * checked against a hand-solved inverse map, and a fill value shows which pixels were written. The
 * tests cover copy, mirror, a known projective map, exact coverage of a square, clipping to the
 * destination, and refusal of degenerate corners or bad images without writing anything.
 */
#include "GXImageProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// A marker value filled into destinations, so any pixel that Perspective does not write keeps it.
constexpr uint32_t kUntouched = 0x12345678;

uint32_t Argb(int a, int r, int g, int b)
{
    // Packs the channels as 0xAARRGGBB. Red is in bits 16–23 and green in bits 8–15, which is
    // where Red and Green read them.
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

int Red(uint32_t p)
{
    return int(p >> 16 & 0xFF);
}
int Green(uint32_t p)
{
    return int(p >> 8 & 0xFF);
}

// Red grows by 4 per column and green by 4 per row: bilinear sampling reproduces such
// a ramp exactly, so the expected colour at a source point is known in closed form.
std::vector<uint32_t> Ramp(int width, int height)
{
    // 4·x and 4·y fit in a byte only up to 64 columns and rows. The largest ramp used here, 41 ×
    // 41, peaks at 160.
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = Argb(255, 4 * x, 4 * y, 32);
    return pixels;
}

} // namespace

TEST(GXImageProc, CornersOntoTheSameCornersCopyTheImage)
{
    const std::vector<uint32_t> src = Ramp(8, 6);
    std::vector<uint32_t> dst(src.size(), kUntouched);
    // The corners sit on the centres of the corner pixels, so the map is the identity and each
    // sample falls on a whole pixel. The copy is expected to be exact.
    const double quad[4][2] = {{0, 0}, {7, 0}, {7, 5}, {0, 5}};
    ASSERT_TRUE(GXImageProc::Perspective(src.data(), 8, 6, dst.data(), 8, 6, quad, quad));
    EXPECT_EQ(dst, src);
}

TEST(GXImageProc, ReversedCornersMirrorTheImage)
{
    const std::vector<uint32_t> src = Ramp(8, 6);
    std::vector<uint32_t> dst(src.size(), kUntouched);
    const double from[4][2] = {{0, 0}, {7, 0}, {7, 5}, {0, 5}};
    // Swapping the left and right corners mirrors the image, so destination column x takes source
    // column 7 − x.
    const double to[4][2] = {{7, 0}, {0, 0}, {0, 5}, {7, 5}};
    ASSERT_TRUE(GXImageProc::Perspective(src.data(), 8, 6, dst.data(), 8, 6, from, to));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dst[size_t(y) * 8 + x], src[size_t(y) * 8 + 7 - x]) << x << "," << y;
}

// The map (x, y) -> (2x, 2y) / (1 + x / 40) takes the square (0,0) (40,0) (40,40) (0,40)
// onto (0,0) (40,0) (40,40) (0,80). Its inverse, solved by hand:
// x = u / (2 - u / 40), y = v (1 + x / 40) / 2.
TEST(GXImageProc, FollowsAKnownProjectiveMap)
{
    const std::vector<uint32_t> src = Ramp(41, 41);
    // The destination is 81 rows high so that the mapped shape, which reaches y = 80, fits.
    const int width = 41, height = 81;
    std::vector<uint32_t> dst(size_t(width) * height, kUntouched);
    const double from[4][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    const double to[4][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 80}};
    ASSERT_TRUE(GXImageProc::Perspective(src.data(), 41, 41, dst.data(), width, height, from, to));

    int checked = 0;
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            const uint32_t pixel = dst[size_t(v) * width + u];
            const double slantedEdge = 80.0 - u; // the side from (40,40) to (0,80)
            // Pixels within half a pixel of the slanted edge may or may not be covered, so they
            // are skipped. Pixels clearly beyond it must keep the marker.
            if (v > slantedEdge + 0.5) {
                EXPECT_EQ(pixel, kUntouched) << u << "," << v;
                continue;
            }
            if (v < slantedEdge - 0.5) {
                // For example, u = 20 and v = 20 give x = 20 / 1.5 ≈ 13.33 and y = 20 · 1.333 / 2
                // ≈ 13.33, so red and green should both be about 53.
                const double x = u / (2.0 - u / 40.0);
                const double y = v * (1.0 + x / 40.0) / 2.0;
                EXPECT_NEAR(Red(pixel), 4 * x, 1.0) << u << "," << v;
                EXPECT_NEAR(Green(pixel), 4 * y, 1.0) << u << "," << v;
                ++checked;
            }
        }
    }
    // The test requires that enough interior pixels were checked, so the loop cannot pass by
    // skipping nearly everything.
    EXPECT_GT(checked, 2000);
}

// The orientation cube's face seen straight on: a 55-pixel texture inset by one pixel onto
// the square from 22.5 to 77.5 of a 100 x 100 picture fills exactly pixels 23 to 77.
TEST(GXImageProc, AFaceSquareFillsExactlyThePixelsItCovers)
{
    // The texture is one colour, so every covered pixel must equal texture[0] however it was
    // sampled.
    const std::vector<uint32_t> texture(55 * 55, Argb(255, 0x2A, 0x82, 0x2A));
    std::vector<uint32_t> picture(100 * 100, Argb(255, 0, 0, 0));
    const double from[4][2] = {{1, 1}, {54, 1}, {54, 54}, {1, 54}};
    const double to[4][2] = {{22.5, 22.5}, {77.5, 22.5}, {77.5, 77.5}, {22.5, 77.5}};
    ASSERT_TRUE(GXImageProc::Perspective(texture.data(), 55, 55, picture.data(), 100, 100, from, to));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Pixels 23 to 77 are 55 pixels on each side, matching the 55-pixel face.
            const bool face = x >= 23 && x <= 77 && y >= 23 && y <= 77;
            EXPECT_EQ(picture[size_t(y) * 100 + x], face ? texture[0] : Argb(255, 0, 0, 0)) << x << "," << y;
        }
}

TEST(GXImageProc, ATargetReachingPastTheImageIsClipped)
{
    const std::vector<uint32_t> src = Ramp(8, 8);
    const size_t guard = 32;
    // Marker pixels are placed before and after the 10 × 10 target. The target corners reach far
    // outside, out to 1e9, and the warp must stay within the 100 pixels handed to it.
    std::vector<uint32_t> buffer(guard + 10 * 10 + guard, kUntouched);
    const double from[4][2] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    const double to[4][2] = {{-50, -40}, {1e9, -1e9}, {60, 70}, {-1e9, 1e9}};
    ASSERT_TRUE(GXImageProc::Perspective(src.data(), 8, 8, buffer.data() + guard, 10, 10, from, to));
    for (size_t i = 0; i < guard; ++i) {
        EXPECT_EQ(buffer[i], kUntouched);
        EXPECT_EQ(buffer[buffer.size() - 1 - i], kUntouched);
    }
}

TEST(GXImageProc, RefusesDegenerateCornersAndMissingImages)
{
    const std::vector<uint32_t> src = Ramp(8, 8);
    std::vector<uint32_t> dst(64, kUntouched);
    const double good[4][2] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[][4][2] = {
        {{0, 0}, {0, 0}, {7, 7}, {0, 7}},   // a corner repeated
        {{0, 0}, {3, 3}, {7, 7}, {0, 7}},   // three corners on a line
        {{0, 0}, {7, 7}, {7, 0}, {0, 7}},   // crossed edges
        {{0, 0}, {7, 0}, {2, 2}, {0, 7}},   // a corner pushed inside
        {{0, 0}, {7, 0}, {7, 7}, {nan, 7}}, // not a number
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},   // a point
    };
    for (const auto& quad : bad) {
        // Each bad shape is tried as the destination and as the source, and both must be refused.
        EXPECT_FALSE(GXImageProc::Perspective(src.data(), 8, 8, dst.data(), 8, 8, good, quad));
        EXPECT_FALSE(GXImageProc::Perspective(src.data(), 8, 8, dst.data(), 8, 8, quad, good));
    }
    EXPECT_FALSE(GXImageProc::Perspective(nullptr, 8, 8, dst.data(), 8, 8, good, good));
    EXPECT_FALSE(GXImageProc::Perspective(src.data(), 8, 8, nullptr, 8, 8, good, good));
    // A zero width and a negative height are refused, just as null pixel pointers are.
    EXPECT_FALSE(GXImageProc::Perspective(src.data(), 0, 8, dst.data(), 8, 8, good, good));
    EXPECT_FALSE(GXImageProc::Perspective(src.data(), 8, 8, dst.data(), 8, -1, good, good));
    // None of the refused calls may have written to the destination.
    for (uint32_t pixel : dst)
        EXPECT_EQ(pixel, kUntouched);
}
