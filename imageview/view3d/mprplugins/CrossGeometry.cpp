/*
 * Screen geometry for the MPR cross-hair, made of pure functions. ClipRayToRect intersects a ray
 * with an axis-aligned rectangle by narrowing a parameter interval once per axis, then keeps the
 * interval ends that lie on an edge. SegmentBand builds the integer polygon used as a hit area
 * around a line segment.
 */
#include "CrossGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

const double tolerance = 0.0001;

// Narrows [low, high] to the parameters where origin + t * direction lies within
// [from, to]; false when no parameter does.
bool NarrowBySlab(double origin, double direction, double from, double to, double& low, double& high)
{
    // A ray parallel to this axis does not narrow the interval; it hits only if its origin already
    // lies between from and to.
    if (std::fabs(direction) < tolerance)
        return origin >= from && origin <= to;
    // Example: origin 0, direction -2, range 10 to 30 gives enter -5 and leave -15, swapped to -15
    // and -5.
    double enter = (from - origin) / direction;
    double leave = (to - origin) / direction;
    if (enter > leave)
        std::swap(enter, leave);
    low = std::max(low, enter);
    high = std::min(high, leave);
    return true;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

std::vector<GXPointF> ClipRayToRect(GXPointF origin, GXPointF direction, float x, float y, float width,
                                    float height)
{
    std::vector<GXPointF> points;
    const double right = double(x) + width, bottom = double(y) + height;
    // The interval starts unbounded, so an axis the ray runs parallel to leaves the decision to
    // the other axis.
    double low = -FLT_MAX, high = FLT_MAX;
    if (!NarrowBySlab(origin.x, direction.x, x, right, low, high) ||
        !NarrowBySlab(origin.y, direction.y, y, bottom, low, high) || low > high || high < 0.0)
        return points;
    std::vector<double> candidates;
    // When the origin is inside, low is negative and only the exit point counts; high is skipped
    // when it equals low, as at a grazed corner.
    if (low >= 0.0)
        candidates.push_back(low);
    if (high >= 0.0 && (low < 0.0 || std::fabs(high - low) > tolerance))
        candidates.push_back(high);
    for (double t : candidates) {
        const double px = origin.x + t * direction.x, py = origin.y + t * direction.y;
        // Drops parameters that are not real edge points, such as FLT_MAX left over when the ray
        // is parallel to both axes.
        const bool onEdge = Near(px, x) || Near(px, right) || Near(py, y) || Near(py, bottom);
        const bool inside =
            px >= x - tolerance && px <= right + tolerance && py >= y - tolerance && py <= bottom + tolerance;
        bool known = false;
        for (const GXPointF& kept : points)
            known = known || (Near(kept.x, px) && Near(kept.y, py));
        if (onEdge && inside && !known)
            points.push_back(GXPointF{float(px), float(py)});
    }
    return points;
}

bool SegmentBand(GXPointF a, GXPointF b, POINT band[5])
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0))
        return false;
    // The offset is (-dy, dx) scaled to 5 pixels and truncated to int. Example: from (0,0) to
    // (10,0) gives (0,5), so the corners are (0,5), (10,5), (10,-5), (0,-5).
    const int hx = int(5.0 * -dy / length), hy = int(5.0 * dx / length);
    const int ax = int(a.x), ay = int(a.y), bx = int(b.x), by = int(b.y);
    band[0] = POINT{ax + hx, ay + hy};
    band[1] = POINT{bx + hx, by + hy};
    band[2] = POINT{bx - hx, by - hy};
    band[3] = POINT{ax - hx, ay - hy};
    band[4] = band[0];
    return true;
}
