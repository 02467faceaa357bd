#include "core/graphics/RegionStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An image whose pixel (x, y) holds x + 100 y.
std::vector<short> Ramp(int columns, int rows)
{
    std::vector<short> pixels(size_t(columns) * size_t(rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            pixels[size_t(y) * size_t(columns) + size_t(x)] = short(x + 100 * y);
    return pixels;
}

} // namespace

TEST(RegionStatistics, RectangleOverARamp)
{
    // Columns 5..8 and rows 7..9: x and y are independent uniform grids, so the mean is
    // 6.5 + 100 x 8 and the variance (4^2 - 1) / 12 + 100^2 x (3^2 - 1) / 12.
    const std::vector<short> pixels = Ramp(20, 12);
    const RegionStatistics s = MeasureRegion(pixels.data(), 20, 12, {5, 7, 4, 3}, RegionShape::Rectangle);
    EXPECT_EQ(s.count, 12u);
    EXPECT_DOUBLE_EQ(s.mean, 806.5);
    EXPECT_NEAR(s.standardDeviation, std::sqrt(15.0 / 12.0 + 10000.0 * 8.0 / 12.0), 1e-9);
    EXPECT_EQ(s.maximum, 8 + 900);
    EXPECT_EQ(s.minimum, 5 + 700);
}

TEST(RegionStatistics, TwoPixelsGiveThePopulationDeviation)
{
    const short pixels[] = {0, 10, 3, 3};
    const RegionStatistics s = MeasureRegion(pixels, 2, 2, {0, 0, 2, 1}, RegionShape::Rectangle);
    EXPECT_EQ(s.count, 2u);
    EXPECT_DOUBLE_EQ(s.mean, 5.0);
    EXPECT_DOUBLE_EQ(s.standardDeviation, 5.0);
    EXPECT_EQ(s.maximum, 10);
    EXPECT_EQ(s.minimum, 0);
}

TEST(RegionStatistics, WholeImageOf256By256CountsEveryPixel)
{
    const std::vector<short> pixels(256 * 256, -1000);
    const RegionStatistics s =
        MeasureRegion(pixels.data(), 256, 256, {0, 0, 256, 256}, RegionShape::Rectangle);
    EXPECT_EQ(s.count, 65536u);
    EXPECT_DOUBLE_EQ(s.mean, -1000.0);
    EXPECT_DOUBLE_EQ(s.standardDeviation, 0.0);
    EXPECT_EQ(s.maximum, -1000);
    EXPECT_EQ(s.minimum, -1000);
}

TEST(RegionStatistics, RowStrideIsTheColumnCount)
{
    // 256 rows of 512 columns; the box at columns 500..501, rows 250..251.
    const std::vector<short> pixels = Ramp(512, 256);
    const RegionStatistics s =
        MeasureRegion(pixels.data(), 512, 256, {500, 250, 2, 2}, RegionShape::Rectangle);
    EXPECT_EQ(s.count, 4u);
    EXPECT_DOUBLE_EQ(s.mean, 500.5 + 25050.0);
    EXPECT_EQ(s.maximum, 501 + 25100);
}

TEST(RegionStatistics, OnlyPixelsInsideTheImageCount)
{
    const std::vector<short> pixels = Ramp(20, 20);
    EXPECT_EQ(MeasureRegion(pixels.data(), 20, 20, {-5, -5, 10, 10}, RegionShape::Rectangle).count, 25u);
    EXPECT_EQ(MeasureRegion(pixels.data(), 20, 20, {15, 18, 10, 10}, RegionShape::Rectangle).count, 10u);
    EXPECT_EQ(MeasureRegion(pixels.data(), 20, 20, {30, 0, 10, 10}, RegionShape::Ellipse).count, 0u);
    EXPECT_EQ(MeasureRegion(pixels.data(), 20, 20, {-2000000000, -2000000000, 2100000000, 2100000000},
                            RegionShape::Rectangle)
                  .count,
              400u);
}

TEST(RegionStatistics, EmptyBoxesAndMissingPixelsCountNothing)
{
    const std::vector<short> pixels = Ramp(20, 20);
    EXPECT_EQ(MeasureRegion(pixels.data(), 20, 20, {5, 5, 0, 10}, RegionShape::Rectangle).count, 0u);
    EXPECT_EQ(MeasureRegion(pixels.data(), 20, 20, {5, 5, 10, 0}, RegionShape::Ellipse).count, 0u);
    EXPECT_EQ(MeasureRegion(nullptr, 20, 20, {5, 5, 10, 10}, RegionShape::Rectangle).count, 0u);
    EXPECT_EQ(MeasureRegion(pixels.data(), 0, 20, {5, 5, 10, 10}, RegionShape::Rectangle).count, 0u);
}

TEST(RegionStatistics, EllipseTakesTheLatticePointsOfTheInscribedEllipse)
{
    // The circle of radius 5 centred on (5, 5) in the box (0, 0, 10, 10): counted by hand
    // per column u = x - 5 from -5 to 4 (rows v = y - 5 with u^2 + v^2 <= 25, v from -5 to 4):
    // 1 + 7 + 9 + 9 + 9 + 10 + 9 + 9 + 9 + 7.
    const std::vector<short> pixels(40 * 40, 1);
    EXPECT_EQ(MeasureRegion(pixels.data(), 40, 40, {0, 0, 10, 10}, RegionShape::Ellipse).count, 79u);
    // A 2-pixel-wide ellipse centred on column 4: the left column touches it only at row
    // 7.5, the centre column holds the rows 3 to 11 of the box.
    EXPECT_EQ(MeasureRegion(pixels.data(), 40, 40, {3, 3, 2, 9}, RegionShape::Ellipse).count, 9u);
}

TEST(RegionStatistics, EllipseOnARampIsSymmetricAboutItsCentre)
{
    // Box (10, 10, 11, 11): centre (15.5, 15.5) is no lattice point, but the lattice points
    // inside pair up as (x, y) and (31 - x, 31 - y), so the mean is the centre's ramp value.
    const std::vector<short> pixels = Ramp(40, 40);
    const RegionStatistics s = MeasureRegion(pixels.data(), 40, 40, {10, 10, 11, 11}, RegionShape::Ellipse);
    ASSERT_GT(s.count, 0u);
    EXPECT_LE(s.count, 121u);
    EXPECT_EQ(s.count % 2, 0u);
    EXPECT_DOUBLE_EQ(s.mean, 15.5 + 100 * 15.5);
}

TEST(RegionStatistics, RescaleMapsEveryFigureLikeEachPixel)
{
    // Pixels 0 and 10 (mean 5, SD 5) under value x slope + intercept, by hand.
    const short pixels[] = {0, 10};
    const RegionStatistics stored = MeasureRegion(pixels, 2, 1, {0, 0, 2, 1}, RegionShape::Rectangle);
    struct Case
    {
        double slope, intercept, mean, sd, maximum, minimum;
    } cases[] = {{1, -1024, -1019, 5, -1014, -1024},
                 {2.5, 3, 15.5, 12.5, 28, 3},
                 {-2, 0, -10, 10, 0, -20}}; // a negative slope turns the extremes round
    for (const Case& c : cases) {
        const RegionStatistics s = RescaleStatistics(stored, c.slope, c.intercept);
        EXPECT_EQ(s.count, 2u);
        EXPECT_DOUBLE_EQ(s.mean, c.mean) << c.slope;
        EXPECT_DOUBLE_EQ(s.standardDeviation, c.sd) << c.slope;
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum) << c.slope;
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum) << c.slope;
    }
    EXPECT_EQ(RescaleStatistics(RegionStatistics{}, 2, 5).mean, 0.0); // nothing counted stays reset
}
