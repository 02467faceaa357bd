#include "core/graphics/RegionStatistics.h"

#include <DcmImageInputData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

template <typename T> int KindOf()
{
    if (std::is_same_v<T, uint8_t>)
        return DcmImageGrey8;
    if (std::is_same_v<T, int16_t>)
        return DcmImageSigned16;
    if (std::is_same_v<T, uint16_t>)
        return DcmImageUnsigned16;
    if (std::is_same_v<T, int32_t>)
        return DcmImageSigned32;
    return DcmImageUnsigned32;
}

// A grey frame of rows x columns stored values (not owned) with its rescale.
template <typename T>
DcmImageInputData FrameOf(const T* values, int columns, int rows, double slope = 1.0, double intercept = 0.0)
{
    DcmImageInputData frame;
    frame.kind = KindOf<T>();
    frame.buffer = reinterpret_cast<unsigned char*>(const_cast<T*>(values));
    frame.byteCount = uint32_t(size_t(columns) * size_t(rows) * sizeof(T));
    frame.columns = uint16_t(columns);
    frame.rows = uint16_t(rows);
    frame.rescaleSlope = slope;
    frame.rescaleIntercept = intercept;
    return frame;
}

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
    const RegionStatistics s = MeasureRegion(FrameOf(pixels.data(), 20, 12), {5, 7, 4, 3}, RegionShape::Rectangle);
    EXPECT_EQ(s.count, 12u);
    EXPECT_DOUBLE_EQ(s.mean, 806.5);
    EXPECT_NEAR(s.standardDeviation, std::sqrt(15.0 / 12.0 + 10000.0 * 8.0 / 12.0), 1e-9);
    EXPECT_EQ(s.maximum, 8 + 900);
    EXPECT_EQ(s.minimum, 5 + 700);
}

TEST(RegionStatistics, TwoPixelsGiveThePopulationDeviation)
{
    const short pixels[] = {0, 10, 3, 3};
    const RegionStatistics s = MeasureRegion(FrameOf(pixels, 2, 2), {0, 0, 2, 1}, RegionShape::Rectangle);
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
        MeasureRegion(FrameOf(pixels.data(), 256, 256), {0, 0, 256, 256}, RegionShape::Rectangle);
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
        MeasureRegion(FrameOf(pixels.data(), 512, 256), {500, 250, 2, 2}, RegionShape::Rectangle);
    EXPECT_EQ(s.count, 4u);
    EXPECT_DOUBLE_EQ(s.mean, 500.5 + 25050.0);
    EXPECT_EQ(s.maximum, 501 + 25100);
}

TEST(RegionStatistics, OnlyPixelsInsideTheImageCount)
{
    const std::vector<short> pixels = Ramp(20, 20);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 20, 20), {-5, -5, 10, 10}, RegionShape::Rectangle).count, 25u);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 20, 20), {15, 18, 10, 10}, RegionShape::Rectangle).count, 10u);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 20, 20), {30, 0, 10, 10}, RegionShape::Ellipse).count, 0u);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 20, 20), {-2000000000, -2000000000, 2100000000, 2100000000},
                            RegionShape::Rectangle)
                  .count,
              400u);
}

TEST(RegionStatistics, EmptyBoxesAndMissingPixelsCountNothing)
{
    const std::vector<short> pixels = Ramp(20, 20);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 20, 20), {5, 5, 0, 10}, RegionShape::Rectangle).count, 0u);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 20, 20), {5, 5, 10, 0}, RegionShape::Ellipse).count, 0u);
    EXPECT_EQ(MeasureRegion(FrameOf<short>(nullptr, 20, 20), {5, 5, 10, 10}, RegionShape::Rectangle).count, 0u);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 0, 20), {5, 5, 10, 10}, RegionShape::Rectangle).count, 0u);
}

TEST(RegionStatistics, EllipseTakesTheLatticePointsOfTheInscribedEllipse)
{
    // The circle of radius 5 centred on (5, 5) in the box (0, 0, 10, 10): counted by hand
    // per column u = x - 5 from -5 to 4 (rows v = y - 5 with u^2 + v^2 <= 25, v from -5 to 4):
    // 1 + 7 + 9 + 9 + 9 + 10 + 9 + 9 + 9 + 7.
    const std::vector<short> pixels(40 * 40, 1);
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 40, 40), {0, 0, 10, 10}, RegionShape::Ellipse).count, 79u);
    // A 2-pixel-wide ellipse centred on column 4: the left column touches it only at row
    // 7.5, the centre column holds the rows 3 to 11 of the box.
    EXPECT_EQ(MeasureRegion(FrameOf(pixels.data(), 40, 40), {3, 3, 2, 9}, RegionShape::Ellipse).count, 9u);
}

TEST(RegionStatistics, EllipseOnARampIsSymmetricAboutItsCentre)
{
    // Box (10, 10, 11, 11): centre (15.5, 15.5) is no lattice point, but the lattice points
    // inside pair up as (x, y) and (31 - x, 31 - y), so the mean is the centre's ramp value.
    const std::vector<short> pixels = Ramp(40, 40);
    const RegionStatistics s = MeasureRegion(FrameOf(pixels.data(), 40, 40), {10, 10, 11, 11}, RegionShape::Ellipse);
    ASSERT_GT(s.count, 0u);
    EXPECT_LE(s.count, 121u);
    EXPECT_EQ(s.count % 2, 0u);
    EXPECT_DOUBLE_EQ(s.mean, 15.5 + 100 * 15.5);
}

TEST(RegionStatistics, RescaleMapsEveryFigureLikeEachPixel)
{
    // Pixels 0 and 10 (mean 5, SD 5) under value x slope + intercept, by hand.
    const short pixels[] = {0, 10};
    struct Case
    {
        double slope, intercept, mean, sd, maximum, minimum;
    } cases[] = {{1, -1024, -1019, 5, -1014, -1024},
                 {2.5, 3, 15.5, 12.5, 28, 3},
                 {-2, 0, -10, 10, 0, -20}}; // a negative slope turns the extremes round
    for (const Case& c : cases) {
        const RegionStatistics s =
            MeasureRegion(FrameOf(pixels, 2, 1, c.slope, c.intercept), {0, 0, 2, 1}, RegionShape::Rectangle);
        EXPECT_EQ(s.count, 2u);
        EXPECT_DOUBLE_EQ(s.mean, c.mean) << c.slope;
        EXPECT_DOUBLE_EQ(s.standardDeviation, c.sd) << c.slope;
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum) << c.slope;
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum) << c.slope;
    }
}

TEST(RegionStatistics, ColourFramesCountNothing)
{
    const unsigned char rgb[12] = {};
    DcmImageInputData frame = FrameOf(rgb, 2, 2);
    frame.kind = DcmImageRGB;
    EXPECT_EQ(MeasureRegion(frame, {0, 0, 2, 2}, RegionShape::Rectangle).count, 0u);
}

// Statistics the plain way, as numpy gives them over the box's modality values: two passes
// in double precision over every pixel of the box.
template <typename T>
RegionStatistics BruteForce(const std::vector<T>& values, int columns, PixelBox box, double slope, double intercept)
{
    std::vector<double> inside;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            inside.push_back(double(values[size_t(y) * columns + x]) * slope + intercept);
    RegionStatistics s;
    s.count = uint32_t(inside.size());
    double sum = 0;
    for (double v : inside)
        sum += v;
    s.mean = sum / inside.size();
    double squares = 0;
    for (double v : inside)
        squares += (v - s.mean) * (v - s.mean);
    s.standardDeviation = std::sqrt(squares / inside.size());
    s.maximum = *std::max_element(inside.begin(), inside.end());
    s.minimum = *std::min_element(inside.begin(), inside.end());
    return s;
}

// Values spread over the whole range of T by a fixed scramble of the pixel index.
template <typename T> std::vector<T> Scrambled(int columns, int rows, int64_t low, int64_t high)
{
    std::vector<T> values(size_t(columns) * rows);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = T(low + int64_t((i * 2654435761u) % uint64_t(high - low + 1)));
    return values;
}

template <typename T> void ExpectTrueValues(int64_t low, int64_t high, double slope, double intercept)
{
    const int columns = 64, rows = 48;
    const std::vector<T> values = Scrambled<T>(columns, rows, low, high);
    const PixelBox box{5, 7, 40, 30};
    const RegionStatistics s =
        MeasureRegion(FrameOf(values.data(), columns, rows, slope, intercept), box, RegionShape::Rectangle);
    const RegionStatistics expected = BruteForce(values, columns, box, slope, intercept);
    const double tolerance = 1e-9 * (std::fabs(double(high)) + std::fabs(double(low))) * std::fabs(slope) + 1e-9;
    EXPECT_EQ(s.count, expected.count);
    EXPECT_NEAR(s.mean, expected.mean, tolerance);
    EXPECT_NEAR(s.standardDeviation, expected.standardDeviation, tolerance);
    EXPECT_EQ(s.maximum, expected.maximum);
    EXPECT_EQ(s.minimum, expected.minimum);
}

TEST(RegionStatistics, EveryStoredRangeCountsWithItsTrueValues)
{
    // Unsigned 16 bits up to 65535 (an MR or CR), signed 16 bits, the same shifted by 30000
    // with an intercept of -30000, 8 and 32 bits, and a fractional slope.
    ExpectTrueValues<uint16_t>(0, 65535, 1, 0);
    ExpectTrueValues<int16_t>(-32768, 32767, 1, 0);
    ExpectTrueValues<uint16_t>(0, 62767, 1, -30000);
    ExpectTrueValues<uint8_t>(0, 255, 1, 0);
    ExpectTrueValues<int32_t>(-2000000000, 2000000000, 1, 0);
    ExpectTrueValues<uint32_t>(0, 4000000000, 1, 0);
    ExpectTrueValues<uint16_t>(0, 65535, 0.25, -1024);
}

TEST(RegionStatistics, ShiftedEncodingMeasuresAsTheOriginal)
{
    // The same modality values stored as they are (signed) and stored + 30000 unsigned with an
    // intercept of -30000: every figure of both shapes agrees.
    const int columns = 50, rows = 40;
    const std::vector<int16_t> original = Scrambled<int16_t>(columns, rows, -30000, 32767);
    std::vector<uint16_t> shifted(original.size());
    for (size_t i = 0; i < original.size(); ++i)
        shifted[i] = uint16_t(original[i] + 30000);
    for (RegionShape shape : {RegionShape::Rectangle, RegionShape::Ellipse}) {
        const RegionStatistics a = MeasureRegion(FrameOf(original.data(), columns, rows), {3, 4, 40, 30}, shape);
        const RegionStatistics b =
            MeasureRegion(FrameOf(shifted.data(), columns, rows, 1, -30000), {3, 4, 40, 30}, shape);
        ASSERT_GT(a.count, 0u);
        EXPECT_EQ(a.count, b.count);
        EXPECT_NEAR(a.mean, b.mean, 1e-6);
        EXPECT_NEAR(a.standardDeviation, b.standardDeviation, 1e-6);
        EXPECT_EQ(a.maximum, b.maximum);
        EXPECT_EQ(a.minimum, b.minimum);
    }
}
