/*
 * Places length, angle, rectangle and ellipse graphics on FakeImage frames of chosen size and
 * pixel spacing, then checks the figures in GetResult and the text of GetLabel. Each test sets the
 * points first and binds the image second, through Measure, and reads the result with no further
 * call. Only the last test calls Calculate, because pixels changed after binding are not seen
 * until then. FakeImage takes the spacing between rows before the spacing between columns, so
 * horizontal distances scale by the fourth argument.
 */
#include "GraphicTestDoubles.h"
#include "core/graphics/GXGraphicAngle.h"
#include "core/graphics/GXGraphicEllipse.h"
#include "core/graphics/GXGraphicLength.h"
#include "core/graphics/GXGraphicRectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const double Pi = 3.14159265358979323846;

// ASSERT_TRUE inside this helper returns only from the helper, so a rejected point list leaves the
// test running on a graphic that has no image bound.
template <typename Shape>
void Measure(Shape& shape, FakeImage& image, std::initializer_list<GXPointF> points)
{
    ASSERT_TRUE(shape.SetPoints(PointList(points)));
    shape.SetImageObject(&image);
}

} // namespace

// 10 columns of 0.7 mm give 7.0 mm and 10 rows of 0.5 mm give 5.0 mm, so the two axes must not be
// swapped.
TEST(GraphicResults, LengthInMillimetresOnNonSquarePixels)
{
    FakeImage image(64, 64, 0.5, 0.7);
    GXGraphicLength horizontal, vertical;
    Measure(horizontal, image, {{10, 20}, {20, 20}});
    Measure(vertical, image, {{10, 20}, {10, 30}});
    EXPECT_NEAR(horizontal.GetResult().length, 7.0f, 1e-5);
    EXPECT_STREQ(horizontal.GetLabel().c_str(), "Length=7.0mm");
    EXPECT_NEAR(vertical.GetResult().length, 5.0f, 1e-5);
    EXPECT_STREQ(vertical.GetLabel().c_str(), "Length=5.0mm");
}

TEST(GraphicResults, AngleInMillimetresOnNonSquarePixels)
{
    // The second arm runs 10 columns of 1 mm and 10 rows of 2 mm: atan(2) from the first.
    FakeImage image(256, 256, 2.0, 1.0);
    GXGraphicAngle angle;
    // The points are first arm, vertex, second arm; the label rounds 63.43 degrees to one decimal.
    Measure(angle, image, {{110, 100}, {100, 100}, {110, 110}});
    const double expected = std::atan(2.0) * 180.0 / Pi;
    EXPECT_NEAR(angle.GetResult().angle, expected, 1e-3);
    EXPECT_EQ(std::wstring(angle.GetLabel().c_wstr()), L"63.4\u00B0");
}

TEST(GraphicResults, StraightAngleAndCollinearArms)
{
    FakeImage image(256, 256, 0.5, 0.5);
    GXGraphicAngle straight, collinear;
    Measure(straight, image, {{90, 100}, {100, 100}, {110, 100}});
    // Both arms point along +x, so the angle is 0 and, as for lengths, a figure that small leaves
    // the label empty.
    Measure(collinear, image, {{110, 100}, {100, 100}, {120, 100}});
    EXPECT_NEAR(straight.GetResult().angle, 180.0f, 1e-4);
    EXPECT_EQ(std::wstring(straight.GetLabel().c_wstr()), L"180.0\u00B0");
    EXPECT_EQ(collinear.GetResult().angle, 0.0f);
    EXPECT_TRUE(collinear.GetLabel().empty());
}

TEST(GraphicResults, RectangleStatisticsAndArea)
{
    // A 10 x 10 box at (5, 7) of a ramp x + 100 y on 0.7 mm pixels: mean 9.5 + 100 x 11.5,
    // variance (10^2 - 1) / 12 x (1 + 100^2), area 49 mm^2.
    FakeImage image(64, 64, 0.7, 0.7);
    image.FillRamp();
    GXGraphicRectangle rectangle;
    // The corners come in reverse order; the box still covers columns 5 to 14 and rows 7 to 16,
    // hence maximum 14 + 100 x 16 and minimum 5 + 100 x 7.
    Measure(rectangle, image, {{15, 17}, {5, 7}});
    const GXGraphicResult& result = rectangle.GetResult();
    EXPECT_EQ(result.pixelCount, 100u);
    EXPECT_NEAR(result.mean, 9.5 + 1150.0, 1e-3);
    EXPECT_NEAR(result.standardDeviation, std::sqrt(99.0 / 12.0 * 10001.0), 1e-3);
    EXPECT_EQ(result.maximum, 14 + 1600);
    EXPECT_EQ(result.minimum, 5 + 700);
    EXPECT_NEAR(result.area, 49.0f, 1e-4);
    // 49 mm^2 is 0.49 cm^2, printed to one decimal as 0.5.
    EXPECT_STREQ(rectangle.GetLabel().c_str(), "Mean=1159.50 SD=287.24\n\rMax=1614 Min=705\n\rArea=0.5cm^2");
}

TEST(GraphicResults, AreasOnNonSquarePixels)
{
    // 20 columns of 0.8 mm and 40 rows of 0.5 mm: a 16 mm x 20 mm box.
    FakeImage image(128, 128, 0.5, 0.8);
    GXGraphicRectangle rectangle;
    GXGraphicEllipse ellipse;
    // The ellipse's semi-axes are 8 mm and 10 mm. The pixels are all 0, so the statistics in the
    // label are zero.
    Measure(rectangle, image, {{10, 10}, {30, 50}});
    Measure(ellipse, image, {{10, 10}, {30, 50}});
    EXPECT_NEAR(rectangle.GetResult().area, 320.0f, 1e-3);
    EXPECT_NEAR(ellipse.GetResult().area, Pi * 8.0 * 10.0, 1e-3);
    EXPECT_STREQ(rectangle.GetLabel().c_str(), "Mean=0.00 SD=0.00\n\rMax=0 Min=0\n\rArea=3.2cm^2");
}

TEST(GraphicResults, WholeImageOf256By256KeepsItsStatistics)
{
    FakeImage image(256, 256, 1.0, 1.0);
    image.pixels.assign(image.pixels.size(), 40);
    GXGraphicRectangle rectangle;
    // A box whose far corner equals the image size covers each pixel once: 65536 mm^2 is 655.36
    // cm^2, shown as 655.4.
    Measure(rectangle, image, {{0, 0}, {256, 256}});
    EXPECT_EQ(rectangle.GetResult().pixelCount, 65536u);
    EXPECT_EQ(rectangle.GetResult().mean, 40.0f);
    EXPECT_STREQ(rectangle.GetLabel().c_str(), "Mean=40.00 SD=0.00\n\rMax=40 Min=40\n\rArea=655.4cm^2");
}

TEST(GraphicResults, BoxOutsideTheImageReportsOnlyItsArea)
{
    FakeImage image(32, 32, 1.0, 1.0);
    GXGraphicRectangle outside, half;
    Measure(outside, image, {{40, 40}, {50, 50}});
    Measure(half, image, {{27, 27}, {37, 37}});
    EXPECT_EQ(outside.GetResult().pixelCount, 0u);
    // With no pixel inside, the maximum keeps its starting value of -10000 and the label carries
    // only the area.
    EXPECT_EQ(outside.GetResult().maximum, -10000.0f);
    EXPECT_STREQ(outside.GetLabel().c_str(), "Area=1.0cm^2");
    // Columns and rows 27 to 31 fall inside the 32-pixel image, 5 x 5 = 25 pixels, yet the area is
    // the whole 10 x 10 box.
    EXPECT_EQ(half.GetResult().pixelCount, 25u);
    EXPECT_NEAR(half.GetResult().area, 100.0f, 1e-4);
}

TEST(GraphicResults, FlatBoxHasNoAreaAndNoLabel)
{
    FakeImage image(32, 32, 1.0, 1.0);
    GXGraphicEllipse ellipse;
    // A box of zero width gives neither pixels nor area, so there is nothing to label.
    Measure(ellipse, image, {{5, 5}, {5, 20}});
    EXPECT_EQ(ellipse.GetResult().pixelCount, 0u);
    EXPECT_EQ(ellipse.GetResult().area, 0.0f);
    EXPECT_TRUE(ellipse.GetLabel().empty());
}

TEST(GraphicResults, AnAngleNeedsNoSpacingWhileLengthsAndRegionsDo)
{
    // Arms from the vertex (10, 10) to (1, 10) and to (1, 1): 45 degrees on square pixels.
    // Without a usable spacing the picture shows square pixels, and the angle is read so.
    FakeImage noGeometry(32, 32, 1.0, 1.0);
    noGeometry.hasGeometry = false;
    FakeImage squareSpacing(32, 32, 0.5, 0.5);
    FakeImage noSpacing(32, 32, 0.5, 0.5);
    noSpacing.hasSpacing = false;
    FakeImage zeroSpacing(32, 32, 0.0, 1.0);
    FakeImage zeroColumnSpacing(32, 32, 1.0, 0.0);
    FakeImage noPixels(32, 32, 1.0, 1.0);
    noPixels.pixels.clear();
    const struct
    {
        const char* name;
        FakeImage* image;
        bool measuresAngle;
        bool measuresLengthAndRegion;
    } cases[] = {{"square spacing", &squareSpacing, true, true},
                 {"no Pixel Spacing", &noSpacing, true, false},
                 {"row spacing 0", &zeroSpacing, true, false},
                 {"column spacing 0", &zeroColumnSpacing, true, false},
                 {"no DICOM object", &noGeometry, false, false},
                 {"no pixel data", &noPixels, false, false}};
    // Fresh graphics for each case keep one image's outcome from carrying into the next.
    for (const auto& c : cases) {
        GXGraphicLength length;
        GXGraphicAngle angle;
        GXGraphicRectangle rectangle;
        Measure(length, *c.image, {{1, 1}, {10, 10}});
        Measure(angle, *c.image, {{1, 10}, {10, 10}, {1, 1}});
        Measure(rectangle, *c.image, {{1, 1}, {10, 10}});
        if (c.measuresAngle) {
            EXPECT_NEAR(angle.GetResult().angle, 45.0f, 1e-4) << c.name;
            EXPECT_EQ(std::wstring(angle.GetLabel().c_wstr()), L"45.0\u00B0") << c.name;
        } else {
            EXPECT_EQ(angle.GetResult().angle, 0.0f) << c.name;
            EXPECT_TRUE(angle.GetLabel().empty()) << c.name;
        }
        // A label appears exactly when the length or area is positive, so both are checked against
        // the same flag.
        EXPECT_EQ(length.GetResult().length > 0.0f, c.measuresLengthAndRegion) << c.name;
        EXPECT_EQ(rectangle.GetResult().area > 0.0f, c.measuresLengthAndRegion) << c.name;
        EXPECT_EQ(!length.GetLabel().empty(), c.measuresLengthAndRegion) << c.name;
        EXPECT_EQ(!rectangle.GetLabel().empty(), c.measuresLengthAndRegion) << c.name;
    }
}

TEST(GraphicResults, WrongPointCountKeepsTheOldPointsAndResult)
{
    FakeImage image(64, 64, 0.5, 0.7);
    GXGraphicLength length;
    Measure(length, image, {{10, 20}, {20, 20}});
    // Three points and one point are both refused, and the earlier points and their 7.0 mm result
    // stay as they were.
    EXPECT_FALSE(length.SetPoints(PointList({{1, 1}, {2, 2}, {3, 3}})));
    EXPECT_FALSE(length.SetPoints(PointList({{1, 1}})));
    ASSERT_EQ(length.GetPoints().GetLength(), 2);
    EXPECT_EQ(length.GetPoints().GetValue(1).x, 20.0f);
    EXPECT_NEAR(length.GetResult().length, 7.0f, 1e-5);

    GXGraphicData data = length.GetData();
    data.points.Add(GXPointF{5, 5});
    EXPECT_FALSE(length.SetData(data));
    data = length.GetData();
    // Changing the type is refused, and IsType compares the type name with its case.
    data.type = "ANGLE";
    EXPECT_FALSE(length.SetData(data));
    EXPECT_FALSE(length.IsType("length"));
    EXPECT_TRUE(length.IsType("LENGTH"));
}

TEST(GraphicResults, NewPixelsAreMeasuredOnRecalculation)
{
    FakeImage image(32, 32, 1.0, 1.0);
    GXGraphicRectangle rectangle;
    // The box covers pixels 0 and 1 of row 0, which start at 0.
    Measure(rectangle, image, {{0, 0}, {2, 1}});
    EXPECT_EQ(rectangle.GetResult().maximum, 0.0f);
    image.pixels[0] = 0;
    image.pixels[1] = 10;
    // Without Calculate the result would still hold the values read when the image was bound.
    rectangle.Calculate();
    EXPECT_EQ(rectangle.GetResult().mean, 5.0f);
    // The deviation is the population one: sqrt(((0 - 5)^2 + (10 - 5)^2) / 2) = 5.
    EXPECT_EQ(rectangle.GetResult().standardDeviation, 5.0f);
    EXPECT_EQ(rectangle.GetResult().maximum, 10.0f);
}
