#include "core/graphics/MeasureMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;

struct LengthCase
{
    GXPointF a, b;
    double betweenRows, betweenColumns;
    double expectedMm;
};

struct AngleCase
{
    GXPointF first, vertex, second;
    double betweenRows, betweenColumns;
    double expectedDegrees;
};

GXPointF Polar(double degrees, double radius)
{
    return GXPointF{float(radius * std::cos(degrees * Pi / 180.0)), float(radius * std::sin(degrees * Pi / 180.0))};
}

} // namespace

TEST(MeasureMath, LengthScalesEachAxisByItsOwnSpacing)
{
    const LengthCase cases[] = {
        {{10, 20}, {20, 20}, 0.5, 0.7, 7.0},              // 10 columns x 0.7 mm
        {{10, 20}, {10, 30}, 0.5, 0.7, 5.0},              // 10 rows x 0.5 mm
        {{0, 0}, {3, 4}, 0.5, 2.0, std::sqrt(40.0)},      // (6 mm, 2 mm)
        {{7.5f, 1}, {1.5f, 9}, 1.0, 1.0, 10.0},           // 6-8-10 triangle
        {{4, 4}, {4, 4}, 0.5, 0.7, 0.0},
    };
    for (const LengthCase& c : cases) {
        const double spacing[2] = {c.betweenRows, c.betweenColumns};
        EXPECT_NEAR(SegmentLengthMm(c.a, c.b, spacing), c.expectedMm, 1e-9);
        EXPECT_NEAR(SegmentLengthMm(c.b, c.a, spacing), c.expectedMm, 1e-9);
    }
}

TEST(MeasureMath, AngleBetweenArmsInMillimetres)
{
    const GXPointF o{100, 100};
    const AngleCase cases[] = {
        {{110, 100}, o, {100, 90}, 1.0, 1.0, 90.0},    // right and straight up
        {{90, 100}, o, {110, 100}, 1.0, 1.0, 180.0},   // left and right
        {{110, 100}, o, {120, 100}, 1.0, 1.0, 0.0},    // the same direction
        {{100, 100}, o, {100, 110}, 1.0, 1.0, 90.0},   // a zero arm points along +x
        {{100, 100}, o, {100, 90}, 1.0, 1.0, 90.0},
        // Non-square pixels: the arm to (110, 110) is 10 mm right and 20 mm down, at
        // atan(2) from the first arm, not the 45 degrees it has in pixels.
        {{110, 100}, o, {110, 110}, 2.0, 1.0, std::atan(2.0) * 180.0 / Pi},
        // 30 degrees in mm: the arm runs sqrt(3) : 1 in mm, drawn over 0.5 mm columns and 2 mm rows.
        {{140, 100}, o, {100 + float(std::sqrt(3.0) * 10 / 0.5), 100 + 10 / 2.0f}, 2.0, 0.5, 30.0},
    };
    for (const AngleCase& c : cases) {
        const double spacing[2] = {c.betweenRows, c.betweenColumns};
        EXPECT_NEAR(AngleDegrees(c.first, c.vertex, c.second, spacing), c.expectedDegrees, 1e-3);
        EXPECT_NEAR(AngleDegrees(c.second, c.vertex, c.first, spacing), c.expectedDegrees, 1e-3);
    }
}

TEST(MeasureMath, AnglesAcrossTheZeroDirectionFoldBelow180)
{
    const double square[2] = {1.0, 1.0};
    const GXPointF o{0, 0};
    EXPECT_NEAR(AngleDegrees(Polar(10, 50), o, Polar(350, 50), square), 20.0, 1e-3);
    EXPECT_NEAR(AngleDegrees(Polar(170, 50), o, Polar(190, 50), square), 20.0, 1e-3);
    EXPECT_NEAR(AngleDegrees(Polar(5, 50), o, Polar(300, 50), square), 65.0, 1e-3);
}

TEST(MeasureMath, AreasOfBoxes)
{
    const double square[2] = {0.7, 0.7};
    EXPECT_NEAR(RectangleAreaMm2(10, 10, square), 49.0, 1e-9);
    const double oblong[2] = {0.5, 0.8};
    EXPECT_NEAR(RectangleAreaMm2(10, 20, oblong), 8.0 * 10.0, 1e-9);
    // Semi-axes 4 mm (10 columns x 0.8 / 2) and 5 mm (20 rows x 0.5 / 2).
    EXPECT_NEAR(EllipseAreaMm2(10, 20, oblong), Pi * 4.0 * 5.0, 1e-6);
    EXPECT_EQ(RectangleAreaMm2(0, 20, oblong), 0.0);
    EXPECT_EQ(EllipseAreaMm2(10, 0, oblong), 0.0);
}
