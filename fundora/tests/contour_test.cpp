/*
 * Tests GXContour::FillContour, which sets every pixel that a polygon covers, its outline
 * included, in a width by height byte mask to a given value. GuardedMask surrounds the mask with
 * guard bytes so that writes past either end are caught. Small shapes are checked pixel by pixel.
 * Larger concave and self-crossing shapes are checked against an even-odd reference away from the
 * outline. Further tests cover clipping, short point lists and invalid masks.
 */
#include "GXContour.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A mask with guard bytes on both sides that must survive every fill.
class GuardedMask
{
  public:
    GuardedMask(int width, int height, unsigned char fill = 0)
        : m_width(width), m_height(height), m_bytes(size_t(width) * height + 2 * kGuard, kGuardByte)
    {
        for (int i = 0; i < width * height; ++i)
            Data()[i] = fill;
    }

    unsigned char* Data() { return m_bytes.data() + kGuard; }
    // The mask is row-major: pixel (x, y) sits y*width + x bytes after the front guard.
    unsigned char At(int x, int y) const { return m_bytes[kGuard + size_t(y) * m_width + x]; }
    int Count(unsigned char value) const
    {
        int count = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                count += At(x, y) == value;
        return count;
    }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (m_bytes[i] != kGuardByte || m_bytes[m_bytes.size() - 1 - i] != kGuardByte)
                return false;
        return true;
    }

  private:
    static constexpr size_t kGuard = 64;
    static constexpr unsigned char kGuardByte = 0xA5;
    int m_width;
    int m_height;
    std::vector<unsigned char> m_bytes;
};

// Even-odd inside test of a point, and its distance to the outline: the reference that
// the fill is checked against away from the outline.
bool InsideEvenOdd(const std::vector<GXPoint>& polygon, double x, double y)
{
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is included. An edge
    // counts when it straddles the horizontal line through y and crosses it right of x, and an odd
    // count means inside. The straddle check excludes horizontal edges, which rules out a division
    // by zero.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double xi = polygon[i].x, yi = polygon[i].y, xj = polygon[j].x, yj = polygon[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

double DistanceToOutline(const std::vector<GXPoint>& polygon, double x, double y)
{
    double best = 1e300;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const GXPoint& a = polygon[i];
        const GXPoint& b = polygon[(i + 1) % polygon.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        // t projects the point onto the edge and is clamped to [0,1], so the nearest point stays
        // on the segment. A zero-length edge falls back to its start point.
        double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return best;
}

} // namespace

TEST(GXContour, FillsARectangleWithItsOutline)
{
    GuardedMask mask(10, 8, 7);
    // Corners are inclusive: the rectangle covers columns 2..6 and rows 1..4, which is 5*4 = 20
    // pixels. Everywhere else the starting value 7 must remain.
    GXContour::FillContour(mask.Data(), 10, 8, {{2, 1}, {6, 1}, {6, 4}, {2, 4}}, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(mask.At(x, y), (x >= 2 && x <= 6 && y >= 1 && y <= 4) ? 1 : 7) << x << "," << y;
    EXPECT_TRUE(mask.GuardsIntact());
}

TEST(GXContour, FillsATriangleIncludingItsSlantedSide)
{
    // The closed triangle holds the 55 pixels with x + y <= 9.
    GuardedMask mask(12, 12);
    GXContour::FillContour(mask.Data(), 12, 12, {{0, 0}, {9, 0}, {0, 9}}, 255);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(mask.At(x, y), x + y <= 9 ? 255 : 0) << x << "," << y;
}

TEST(GXContour, AConcaveShapeMatchesTheEvenOddRuleAwayFromItsOutline)
{
    const std::vector<GXPoint> shapes[] = {
        {{5, 5}, {55, 5}, {55, 45}, {40, 45}, {40, 15}, {20, 15}, {20, 45}, {5, 45}}, // a U
        {{30, 2}, {37, 20}, {58, 20}, {41, 31}, {48, 48}, {30, 37}, {12, 48}, {19, 31}, {2, 20}, {23, 20}},
        {{5, 5}, {55, 45}, {55, 5}, {5, 45}}, // crossed edges: two triangles
    };
    for (const std::vector<GXPoint>& shape : shapes) {
        GuardedMask mask(60, 50);
        GXContour::FillContour(mask.Data(), 60, 50, shape, 1);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 60; ++x) {
                // Pixels within one unit of the outline are skipped because rounding may go either
                // way there; the reference decides all other pixels.
                if (DistanceToOutline(shape, x, y) <= 1.0)
                    continue;
                EXPECT_EQ(mask.At(x, y), InsideEvenOdd(shape, x, y) ? 1 : 0) << x << "," << y;
            }
        }
        // The outline itself is covered: every pixel it passes through the middle of is set.
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (DistanceToOutline(shape, x, y) < 0.01) {
                    EXPECT_EQ(mask.At(x, y), 1) << "outline " << x << "," << y;
                }
            }
        }
    }
}

TEST(GXContour, ClipsToTheMask)
{
    struct Case
    {
        const char* name;
        std::vector<GXPoint> polygon;
        int expectedSet;
    };
    // The huge and INT_MIN/INT_MAX corners check that edge arithmetic survives extreme values
    // while still covering all 16*9 = 144 pixels. The left-half case keeps columns 0..3 over rows
    // 0..8, which is 36 pixels.
    const Case cases[] = {
        {"covers the mask", {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}}, 16 * 9},
        {"huge coordinates",
         {{-(1 << 30), -(1 << 30)}, {1 << 30, -(1 << 30)}, {1 << 30, 1 << 30}, {-(1 << 30), 1 << 30}},
         16 * 9},
        {"extreme coordinates",
         {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}},
         16 * 9},
        {"left half outside", {{-5, 0}, {3, 0}, {3, 8}, {-5, 8}}, 4 * 9},
        {"all outside", {{20, 20}, {30, 20}, {30, 30}}, 0},
        {"all above", {{0, -10}, {15, -10}, {15, -1}, {0, -1}}, 0},
    };
    for (const Case& c : cases) {
        GuardedMask mask(16, 9);
        GXContour::FillContour(mask.Data(), 16, 9, c.polygon, 1);
        EXPECT_EQ(mask.Count(1), c.expectedSet) << c.name;
        EXPECT_TRUE(mask.GuardsIntact()) << c.name;
    }
}

TEST(GXContour, FewPointsDrawTheirOutlineAndBadMasksAreIgnored)
{
    GuardedMask mask(8, 8);
    // A two-point list draws its segment, columns 1..5 on row 1, which is 5 pixels. A single point
    // sets just that pixel.
    GXContour::FillContour(mask.Data(), 8, 8, {{1, 1}, {5, 1}}, 1);
    EXPECT_EQ(mask.Count(1), 5);
    GXContour::FillContour(mask.Data(), 8, 8, {{7, 7}}, 2);
    EXPECT_EQ(mask.At(7, 7), 2);
    GXContour::FillContour(mask.Data(), 8, 8, {}, 3);
    EXPECT_EQ(mask.Count(3), 0);
    // A zero or negative size and a null mask must write nothing.
    GXContour::FillContour(mask.Data(), 0, 8, {{0, 0}, {7, 0}, {7, 7}}, 4);
    GXContour::FillContour(mask.Data(), 8, -1, {{0, 0}, {7, 0}, {7, 7}}, 4);
    GXContour::FillContour(nullptr, 8, 8, {{0, 0}, {7, 0}, {7, 7}}, 4);
    EXPECT_EQ(mask.Count(4), 0);
    EXPECT_TRUE(mask.GuardsIntact());
}
