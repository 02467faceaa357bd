/*
 * Checks the geometry helpers behind the cross-hair. One clips a ray to a rectangle given as left,
 * top, width and height, and returns the edge points in order along the ray. The other builds the
 * closed five-point band around a segment.
 */
#include "view3d/mprplugins/CrossGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ClipCase
{
    const char* name;
    GXPointF origin, direction;
    std::vector<GXPointF> expected;
};

// The rectangle x 10..30, y 20..60 (width 20, height 40).
const ClipCase clipCases[] = {
    {"from inside to the right edge", {15, 30}, {1, 0}, {{30, 30}}},
    {"from inside to the top edge", {15, 30}, {0, -1}, {{15, 20}}},
    {"diagonal from inside", {20, 40}, {0.6f, 0.8f}, {{30, 53.3333333f}}},
    {"from outside through both edges", {0, 30}, {1, 0}, {{10, 30}, {30, 30}}},
    {"from outside pointing away", {0, 30}, {-1, 0}, {}},
    {"parallel outside the slab", {0, 30}, {0, 1}, {}},
    {"passing beside the pane", {0, 0}, {1, 0.1f}, {}},
    {"starting on the edge going out", {30, 30}, {1, 0}, {{30, 30}}},
    {"through a corner and out the far one", {0, 10}, {0.5f, 0.5f}, {{10, 20}, {30, 40}}},
    {"pointing away from the corner side", {0, 30}, {-0.5f, -0.5f}, {}},
};

TEST(CrossGeometry, RaysAreClippedToThePaneEdgesInOrder)
{
    // Every case uses the same rectangle. A ray from inside yields only its exit, one from outside
    // its entry and then its exit, and a miss yields nothing. In the diagonal case from (20, 40)
    // along (0.6, 0.8), x reaches 30 at t = 16.67 while y reaches 60 only at t = 25, so the exit
    // is (30, 53.33) on the right edge.
    for (const ClipCase& c : clipCases) {
        const std::vector<GXPointF> points = ClipRayToRect(c.origin, c.direction, 10, 20, 20, 40);
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-4) << c.name;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-4) << c.name;
        }
    }
}

TEST(CrossGeometry, ARayThatOnlyTouchesACornerMeetsItOnce)
{
    // Enters and leaves at the same point: one point.
    const std::vector<GXPointF> points = ClipRayToRect({0, 30}, {1, -1}, 10, 20, 20, 40);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 10, 1e-4);
    EXPECT_NEAR(points[0].y, 20, 1e-4);
}

TEST(CrossGeometry, BandsLieFivePixelsEachSideOfTheSegment)
{
    POINT band[5];
    // For a segment along (1, 0) the offset is (0, 5). The band is start plus offset, end plus
    // offset, end minus offset, start minus offset, and then the first point again to close it.
    ASSERT_TRUE(SegmentBand({10, 20}, {40, 20}, band));
    const POINT expected[5] = {{10, 25}, {40, 25}, {40, 15}, {10, 15}, {10, 25}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(band[i].x, expected[i].x) << i;
        EXPECT_EQ(band[i].y, expected[i].y) << i;
    }
    // 3-4-5: the offset (-4, 3) after truncation of (-4, 3).
    ASSERT_TRUE(SegmentBand({0, 0}, {30, 40}, band));
    EXPECT_EQ(band[0].x, -4);
    EXPECT_EQ(band[0].y, 3);
    // A zero-length segment has no direction, so no band is made.
    EXPECT_FALSE(SegmentBand({7, 7}, {7, 7}, band));
}

} // namespace
