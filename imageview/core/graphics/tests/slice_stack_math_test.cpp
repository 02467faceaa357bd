#include "core/graphics/SliceStackMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An axial plane: rows run along +x, columns along +y, the first pixel at the origin, so a
// patient point is (column x betweenColumns, row x betweenRows, 0).
GXDcmImageProject Axial(double betweenRows, double betweenColumns, int size = 512)
{
    GXDcmImageProject plane;
    plane.rows = plane.columns = (unsigned short)size;
    const double orientation[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        plane.orientation[i] = orientation[i];
    plane.spacing[0] = betweenRows;
    plane.spacing[1] = betweenColumns;
    return plane;
}

GXSlicesParam NewStack(double thickness, double spacing)
{
    GXSlicesParam stack = {};
    stack.fov = 100;
    stack.count = 1;
    stack.thickness = thickness;
    stack.spacing = spacing;
    return stack;
}

void ExpectVector(const double* actual, double x, double y, double z, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual[0], x, tolerance);
    EXPECT_NEAR(actual[1], y, tolerance);
    EXPECT_NEAR(actual[2], z, tolerance);
}

} // namespace

TEST(SliceStackMath, SingleClickOnAnAxialImage)
{
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(Axial(0.5, 0.8), {100, 40}, {100, 40}, stack));
    ExpectVector(stack.stackDirection, 0, 1, 0);
    ExpectVector(stack.planeNormal, 0, 0, 1);
    ExpectVector(stack.axis, 1, 0, 0);
    ExpectVector(stack.start, 100 * 0.8, 40 * 0.5, 0);
    EXPECT_EQ(stack.count, 1);
    EXPECT_EQ(stack.fov, 100);
}

TEST(SliceStackMath, DragAlongTheRowsGivesOneSlicePerSpacing)
{
    // 25 columns of 0.8 mm: 20 mm, so slices at 0, 5, 10, 15 and 20 mm.
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(Axial(0.5, 0.8), {100, 40}, {125, 40}, stack));
    EXPECT_EQ(stack.count, 5);
    ExpectVector(stack.stackDirection, 1, 0, 0);
    ExpectVector(stack.axis, 0, -1, 0);
    // 19 mm: the fifth slice is not reached.
    stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(Axial(0.5, 0.8), {100, 40}, {123.75f, 40}, stack));
    EXPECT_EQ(stack.count, 4);
}

TEST(SliceStackMath, DragShorterThanOneSpacingKeepsTheColumnDirection)
{
    // 8 rows of 0.5 mm: 4 mm.
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(Axial(0.5, 0.8), {100, 40}, {100, 48}, stack));
    EXPECT_EQ(stack.count, 1);
    ExpectVector(stack.stackDirection, 0, 1, 0);
}

TEST(SliceStackMath, DirectionsCloseToAnAxisSnapOntoIt)
{
    double nearX[3] = {0.9995, 0.0316, 0};
    SnapToAxis(nearX, 0.002);
    ExpectVector(nearX, 1, 0, 0);
    double nearMinusZ[3] = {0.0, 0.03, -0.9995};
    SnapToAxis(nearMinusZ, 0.002);
    ExpectVector(nearMinusZ, 0, 0, -1);
    double oblique[3] = {0.99, 0.141, 0};
    SnapToAxis(oblique, 0.002);
    ExpectVector(oblique, 0.99, 0.141, 0);

    // A drag of 1000 mm along x and 31.6 mm along y is laid out along x.
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(Axial(1.0, 1.0, 2000), {0, 0}, {999.5f, 31.6f}, stack));
    ExpectVector(stack.stackDirection, 1, 0, 0);
    ExpectVector(stack.axis, 0, -1, 0);
}

TEST(SliceStackMath, ThicknessSpacingAndSideHaveTheImagesFloors)
{
    GXSlicesParam stack = NewStack(0.5, 0.5);
    ASSERT_TRUE(LayOutSliceStack(Axial(0.8, 0.8), {10, 10}, {10, 10}, stack));
    EXPECT_DOUBLE_EQ(stack.thickness, 0.8);
    EXPECT_DOUBLE_EQ(stack.spacing, 0.8);
    stack = NewStack(1.0, 5.0);
    stack.fov = 3;
    ASSERT_TRUE(LayOutSliceStack(Axial(2.7, 1.0), {10, 10}, {10, 10}, stack));
    EXPECT_EQ(stack.fov, 5);
}

TEST(SliceStackMath, PlaneWithoutGeometryLaysNothingOut)
{
    GXDcmImageProject flat = Axial(0.5, 0.5);
    for (double& v : flat.orientation)
        v = 0.0;
    GXSlicesParam stack = NewStack(1.0, 5.0);
    EXPECT_FALSE(LayOutSliceStack(flat, {10, 10}, {20, 20}, stack));
    EXPECT_EQ(stack.count, 1);
    ExpectVector(stack.axis, 0, 0, 0);
    EXPECT_FALSE(LayOutSliceStack(Axial(0.0, 0.5), {10, 10}, {20, 20}, stack));
}

TEST(SliceStackMath, DraggingTheEndHandleExtendsAndTurnsTheStack)
{
    const GXDcmImageProject plane = Axial(0.5, 0.8);
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(plane, {100, 40}, {100, 40}, stack));
    // 30 mm down the columns (60 rows of 0.5 mm): 7 slices towards +y.
    ASSERT_TRUE(DragStackEnd(plane, {100, 100}, stack));
    EXPECT_EQ(stack.count, 7);
    ExpectVector(stack.stackDirection, 0, 1, 0);
    // (24 mm, 32 mm): 40 mm at (0.6, 0.8).
    ASSERT_TRUE(DragStackEnd(plane, {130, 104}, stack));
    EXPECT_EQ(stack.count, 9);
    ExpectVector(stack.stackDirection, 0.6, 0.8, 0);
    ExpectVector(stack.axis, 0.8, -0.6, 0);
    // Back within one spacing: one slice, the direction as it was.
    ASSERT_TRUE(DragStackEnd(plane, {101, 41}, stack));
    EXPECT_EQ(stack.count, 1);
    ExpectVector(stack.stackDirection, 0.6, 0.8, 0);
}

TEST(SliceStackMath, SideHandleSetsTwiceTheDistanceFromTheCentreLine)
{
    const GXDcmImageProject plane = Axial(0.5, 0.8);
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(plane, {100, 40}, {100, 40}, stack));  // axis along +x from (80, 20)
    // 30 mm to the right of the start along the axis, 7 mm off it across.
    ASSERT_TRUE(DragStackSide(plane, {100 + 30 / 0.8f, 40 + 7 / 0.5f}, stack));
    EXPECT_EQ(stack.fov, 60);
    // On the centre line the side keeps the image's floor instead of vanishing.
    ASSERT_TRUE(DragStackSide(plane, {100, 90}, stack));
    EXPECT_EQ(stack.fov, 1);
}

TEST(SliceStackMath, RotateGripTurnsTheAxisTowardsThePointer)
{
    // Start at image (100, 100) = (100 mm, 50 mm) on 0.5 mm rows and 1 mm columns; the grip
    // at the end of the slice line (fov 100: 50 mm along +x, image (150, 100)).
    const GXDcmImageProject plane = Axial(0.5, 1.0);
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(plane, {100, 100}, {100, 100}, stack));
    ASSERT_EQ(stack.fov, 100);
    struct Case
    {
        GXPointF now;
        double mmX, mmY;  // the pointer from the start, in mm
    };
    const Case cases[] = {
        {{150, 200}, 50, 50},             // 45 degrees in mm although 63 in pixels
        {{100 + 28.868f, 150}, 28.868, 25},  // the press's perpendicular share equals its length
        {{100, 300}, 0, 100},             // a quarter turn
        {{40, 100}, -60, 0},              // a half turn
    };
    for (const Case& c : cases) {
        GXSlicesParam turned = stack;
        ASSERT_TRUE(RotateStack(plane, stack, {150, 100}, c.now, turned));
        const double length = std::hypot(c.mmX, c.mmY);
        ExpectVector(turned.axis, c.mmX / length, c.mmY / length, 0, 1e-5);
        // The stack direction stays perpendicular: planeNormal x axis.
        ExpectVector(turned.stackDirection, -c.mmY / length, c.mmX / length, 0, 1e-5);
        ExpectVector(turned.start, stack.start[0], stack.start[1], stack.start[2]);
        EXPECT_EQ(turned.fov, stack.fov);
        EXPECT_EQ(turned.count, stack.count);
    }
}

TEST(SliceStackMath, RotatingAVerticalLineStaysFinite)
{
    // A stack whose lines run down the image: the grip lies straight below the start.
    const GXDcmImageProject plane = Axial(1.0, 1.0);
    GXSlicesParam stack = NewStack(1.0, 5.0);
    ASSERT_TRUE(LayOutSliceStack(plane, {100, 100}, {140, 100}, stack));  // along +x: axis (0, -1, 0)
    ExpectVector(stack.axis, 0, -1, 0);
    GXSlicesParam turned = stack;
    // The grip is at (100, 50); dragged to the right of the start: axis +x.
    ASSERT_TRUE(RotateStack(plane, stack, {100, 50}, {160, 100}, turned));
    ExpectVector(turned.axis, 1, 0, 0);
    ExpectVector(turned.stackDirection, 0, 1, 0);
    // Pressing on the centre itself turns nothing.
    turned = stack;
    EXPECT_FALSE(RotateStack(plane, stack, {100, 100}, {160, 100}, turned));
    ExpectVector(turned.axis, 0, -1, 0);
}
