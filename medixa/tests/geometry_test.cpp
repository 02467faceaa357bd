/*
 * Tests GXDcmUtil's mapping between image coordinates (column x, row y) and patient coordinates on
 * planes built by hand. Each test fills a GXDcmImageProject with six direction cosines, the first
 * pixel's position and the two spacings. It then checks ImageToPatientCoords, PatientToImageCoords
 * and ImageNormalVector against hand-worked values, round trips through oblique planes, and
 * degenerate planes that must fail.
 */
#include "GXDcmUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

GXDcmImageProject Plane(std::initializer_list<double> orientation, std::initializer_list<double> position,
                        double rowSpacing, double columnSpacing)
{
    GXDcmImageProject plane;
    plane.rows = 512;
    plane.columns = 512;
    // The first three values are the row direction, the next three the column direction.
    std::copy(orientation.begin(), orientation.end(), plane.orientation);
    std::copy(position.begin(), position.end(), plane.position);
    // spacing[0] is the distance between rows and spacing[1] the distance between columns.
    plane.spacing[0] = rowSpacing;
    plane.spacing[1] = columnSpacing;
    return plane;
}

TEST(Geometry, AxialPlaneOfMrSmall)
{
    const GXDcmImageProject plane = Plane({1, 0, 0, 0, 1, 0}, {-83.9063, -91.2, 6.6406}, 0.3125, 0.3125);
    const double image[2] = {10, 20};
    double patient[3];
    ASSERT_TRUE(GXDcmUtil::ImageToPatientCoords(plane, image, patient));
    // x = 10 moves 10 * 0.3125 = 3.125 mm along the row direction (+x), y = 20 moves 6.25 mm along
    // +y, and z stays at the position's value.
    EXPECT_DOUBLE_EQ(-83.9063 + 10 * 0.3125, patient[0]);
    EXPECT_DOUBLE_EQ(-91.2 + 20 * 0.3125, patient[1]);
    EXPECT_DOUBLE_EQ(6.6406, patient[2]);
    double normal[3];
    ASSERT_TRUE(GXDcmUtil::ImageNormalVector(plane, normal));
    EXPECT_DOUBLE_EQ(0, normal[0]);
    EXPECT_DOUBLE_EQ(0, normal[1]);
    // The normal is row × column = (1,0,0) × (0,1,0) = (0,0,1).
    EXPECT_DOUBLE_EQ(1, normal[2]);
}

TEST(Geometry, ColumnsStepByTheSpacingBetweenColumns)
{
    // Spacing between rows 0.5, between columns 2: one column further is 2 mm along the row direction.
    const GXDcmImageProject plane = Plane({1, 0, 0, 0, 1, 0}, {0, 0, 0}, 0.5, 2.0);
    const double nextColumn[2] = {1, 0}, nextRow[2] = {0, 1};
    double a[3], b[3];
    ASSERT_TRUE(GXDcmUtil::ImageToPatientCoords(plane, nextColumn, a));
    ASSERT_TRUE(GXDcmUtil::ImageToPatientCoords(plane, nextRow, b));
    // x steps by spacing[1] along the row direction and y by spacing[0] along the column
    // direction.
    EXPECT_DOUBLE_EQ(2.0, a[0]);
    EXPECT_DOUBLE_EQ(0.0, a[1]);
    EXPECT_DOUBLE_EQ(0.0, b[0]);
    EXPECT_DOUBLE_EQ(0.5, b[1]);
}

TEST(Geometry, SagittalNormalPointsAlongMinusX)
{
    // Rows run anterior to posterior (+y), columns head to foot (-z): (0,1,0) x (0,0,-1) = (-1,0,0).
    const GXDcmImageProject plane = Plane({0, 1, 0, 0, 0, -1}, {0, 0, 0}, 1, 1);
    double normal[3];
    ASSERT_TRUE(GXDcmUtil::ImageNormalVector(plane, normal));
    EXPECT_DOUBLE_EQ(-1, normal[0]);
    EXPECT_DOUBLE_EQ(0, normal[1]);
    EXPECT_DOUBLE_EQ(0, normal[2]);
}

// An oblique plane: the axial directions turned by a about z, then by b about x.
GXDcmImageProject Oblique(double a, double b, double rowSpacing, double columnSpacing)
{
    // Both vectors have unit length and are orthogonal: row · column = -cos a sin a + sin a cos a
    // (cos² b + sin² b) = 0, so every a and b gives a valid orientation.
    const double row[3] = {std::cos(a), std::sin(a) * std::cos(b), std::sin(a) * std::sin(b)};
    const double column[3] = {-std::sin(a), std::cos(a) * std::cos(b), std::cos(a) * std::sin(b)};
    return Plane({row[0], row[1], row[2], column[0], column[1], column[2]}, {-120.5, 33.25, 80}, rowSpacing,
                 columnSpacing);
}

TEST(Geometry, ObliquePlanesRoundTrip)
{
    const double angles[][2] = {{0.3, 0.0}, {0.7, 0.4}, {-1.2, 2.1}, {2.5, -0.9}};
    // Corners, a fractional point and a point outside the 512 x 512 image: the mapping is expected
    // to hold beyond the pixel grid.
    const double points[][2] = {{0, 0}, {511, 0}, {511, 511}, {0, 511}, {37.25, 410.5}, {-20, 600}};
    for (const auto& angle : angles) {
        const GXDcmImageProject plane = Oblique(angle[0], angle[1], 0.7, 1.3);
        double normal[3];
        ASSERT_TRUE(GXDcmUtil::ImageNormalVector(plane, normal));
        for (const auto& point : points) {
            double patient[3], back[2];
            ASSERT_TRUE(GXDcmUtil::ImageToPatientCoords(plane, point, patient));
            ASSERT_TRUE(GXDcmUtil::PatientToImageCoords(plane, patient, back));
            EXPECT_NEAR(point[0], back[0], 1e-9);
            EXPECT_NEAR(point[1], back[1], 1e-9);

            // A point off the plane projects onto the same image point.
            const double above[3] = {patient[0] + 15 * normal[0], patient[1] + 15 * normal[1], patient[2] + 15 * normal[2]};
            // A point 15 mm along the normal must map back to the same image point, so
            // PatientToImageCoords is expected to project perpendicular onto the plane.
            ASSERT_TRUE(GXDcmUtil::PatientToImageCoords(plane, above, back));
            EXPECT_NEAR(point[0], back[0], 1e-9);
            EXPECT_NEAR(point[1], back[1], 1e-9);
        }
    }
}

TEST(Geometry, PointForms)
{
    const GXDcmImageProject plane = Oblique(0.7, 0.4, 0.5, 0.75);
    const GXPointF image{100.5f, 20.25f};
    GXPoint3F patient, normal;
    GXPointF back;
    ASSERT_TRUE(GXDcmUtil::ImageToPatientCoords(plane, image, patient));
    ASSERT_TRUE(GXDcmUtil::PatientToImageCoords(plane, patient, back));
    // The float forms round to float precision, hence the looser tolerance of 1e-3.
    EXPECT_NEAR(image.x, back.x, 1e-3);
    EXPECT_NEAR(image.y, back.y, 1e-3);
    const double in[2] = {100.5, 20.25};
    double out[3];
    ASSERT_TRUE(GXDcmUtil::ImageToPatientCoords(plane, in, out));
    EXPECT_FLOAT_EQ(float(out[0]), patient.x);
    EXPECT_FLOAT_EQ(float(out[2]), patient.z);
    ASSERT_TRUE(GXDcmUtil::ImageNormalVector(plane, normal));
    // The float normal must still have unit length.
    EXPECT_NEAR(1.0, std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1e-6);
}

TEST(Geometry, PlanesWithoutGeometryFail)
{
    const GXDcmImageProject none = Plane({0, 0, 0, 0, 0, 0}, {0, 0, 0}, 1, 1);
    // parallel has row and column both along x, so their cross product is zero; flat has zero
    // spacing between rows.
    const GXDcmImageProject parallel = Plane({1, 0, 0, 2, 0, 0}, {0, 0, 0}, 1, 1);
    const GXDcmImageProject flat = Plane({1, 0, 0, 0, 1, 0}, {0, 0, 0}, 0, 1);
    const double image[2] = {1, 1};
    double patient[3] = {7, 7, 7}, normal[3];
    for (const GXDcmImageProject* plane : {&none, &parallel, &flat}) {
        EXPECT_FALSE(GXDcmUtil::ImageToPatientCoords(*plane, image, patient));
        // normal serves here only as the two-value output buffer of the reverse mapping.
        EXPECT_FALSE(GXDcmUtil::PatientToImageCoords(*plane, patient, normal));
    }
    EXPECT_FALSE(GXDcmUtil::ImageNormalVector(none, normal));
    EXPECT_FALSE(GXDcmUtil::ImageNormalVector(parallel, normal));
    // Spacing does not enter the normal, so the flat plane still has one.
    EXPECT_TRUE(GXDcmUtil::ImageNormalVector(flat, normal));
    // The failing calls must leave their output untouched.
    EXPECT_EQ(7, patient[0]);
}

} // namespace
