/*
 * Converts pixel measurements to millimetres by scaling horizontal differences with spacing[1] and
 * vertical ones with spacing[0].
 */
#include "MeasureMath.h"

#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;

// Direction of an arm in degrees, 0 to 360, with image y growing downwards.
double ArmDirection(double x, double y)
{
    // A zero arm is fixed at direction 0 by this check.
    if (x == 0.0 && y == 0.0)
        return 0.0;
    double radians = std::atan2(y, x);
    // atan2 gives -pi to pi; negative values are moved up by a full turn so directions run 0 to
    // 360.
    if (radians < 0.0)
        radians += 2.0 * Pi;
    return radians * 180.0 / Pi;
}

} // namespace

double SegmentLengthMm(GXPointF a, GXPointF b, const double spacing[2])
{
    const double dx = std::fabs(double(a.x) - double(b.x)) * spacing[1];
    const double dy = std::fabs(double(a.y) - double(b.y)) * spacing[0];
    return std::sqrt(dx * dx + dy * dy);
}

double AngleDegrees(GXPointF first, GXPointF vertex, GXPointF second, const double spacing[2])
{
    const double d1 = ArmDirection((double(first.x) - vertex.x) * spacing[1], (double(first.y) - vertex.y) * spacing[0]);
    const double d2 = ArmDirection((double(second.x) - vertex.x) * spacing[1], (double(second.y) - vertex.y) * spacing[0]);
    // The difference is folded back above 180: directions 350 and 10 differ by 340, giving 20.
    double angle = std::fabs(d1 - d2);
    if (angle > 180.0)
        angle = 360.0 - angle;
    return angle;
}

double RectangleAreaMm2(int width, int height, const double spacing[2])
{
    return width * spacing[1] * height * spacing[0];
}

double EllipseAreaMm2(int width, int height, const double spacing[2])
{
    // pi x half-width x half-height; 20 x 10 pixels at 0.5 mm give pi x 5 x 2.5, about 39.27 mm^2.
    return (width * spacing[1]) * 0.5 * Pi * (height * spacing[0] * 0.5);
}
