/*
 * Warps one quadrilateral of a 32-bit image onto another by mapping backwards. Perspective rejects
 * any quadrilateral that is not strictly convex. It then builds the destination-to-source
 * homography from the square-to-source map and the inverse of the square-to-destination map. Each
 * integer pixel of the destination quadrilateral's bounding box, clipped to the image, that lies
 * inside the quadrilateral is mapped into the source and sampled bilinearly, so each covered pixel
 * gets one value and no holes appear.
 */
#include "GXImageProc.h"

#include "GXAdjugate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Projective map p' = M (x, y, 1), with p' divided by its third element.
struct Homography
{
    double m[3][3];

    bool Apply(double x, double y, double& outX, double& outY) const
    {
        const double w = m[2][0] * x + m[2][1] * y + m[2][2];
        // A zero or non-finite w has no image point; the caller then leaves that pixel unwritten.
        if (w == 0.0 || !std::isfinite(w))
            return false;
        outX = (m[0][0] * x + m[0][1] * y + m[0][2]) / w;
        outY = (m[1][0] * x + m[1][1] * y + m[1][2]) / w;
        return std::isfinite(outX) && std::isfinite(outY);
    }
};

double Cross(const double a[2], const double b[2], const double c[2])
{
    return (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
}

// +1 or -1 for a strictly convex quadrilateral (by its turning direction), 0 otherwise.
int ConvexOrientation(const double quad[4][2])
{
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(quad[k][0]) || !std::isfinite(quad[k][1]))
            return 0;
    int sign = 0;
    for (int k = 0; k < 4; ++k) {
        const double* a = quad[k];
        const double* b = quad[(k + 1) % 4];
        const double* c = quad[(k + 2) % 4];
        const double turn = Cross(a, b, c);
        const double scale = std::hypot(b[0] - a[0], b[1] - a[1]) * std::hypot(c[0] - b[0], c[1] - b[1]);
        // The turn equals the two edge lengths times the sine of the angle between them, so this
        // asks for a sine above 1e-9 whatever the scale; a repeated corner gives 0 against 0 and
        // fails, as does a NaN. For (0,0),(1,0),(1,1),(0,1) every turn is 1, giving +1.
        if (!(std::fabs(turn) > 1e-9 * scale))
            return 0;
        const int s = turn > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return 0;
        sign = s;
    }
    // Four turns of one sign, each under half a turn, add up to exactly one full turn:
    // the quadrilateral is simple and convex.
    return sign;
}

// The map of the unit square (0,0), (1,0), (1,1), (0,1) onto the quadrilateral.
Homography SquareToQuad(const double q[4][2])
{
    // sx and sy are zero for a parallelogram, giving g = h = 0 and an affine map; for the unit
    // square itself the result is the identity. den is the cross product of the edges from corner
    // 2 to corners 1 and 3, which is non-zero because convexity keeps those corners off one line.
    const double sx = q[0][0] - q[1][0] + q[2][0] - q[3][0];
    const double sy = q[0][1] - q[1][1] + q[2][1] - q[3][1];
    const double dx1 = q[1][0] - q[2][0], dx2 = q[3][0] - q[2][0];
    const double dy1 = q[1][1] - q[2][1], dy2 = q[3][1] - q[2][1];
    const double den = dx1 * dy2 - dx2 * dy1;
    const double g = (sx * dy2 - dx2 * sy) / den;
    const double h = (dx1 * sy - sx * dy1) / den;
    return {{{q[1][0] - q[0][0] + g * q[1][0], q[3][0] - q[0][0] + h * q[3][0], q[0][0]},
             {q[1][1] - q[0][1] + g * q[1][1], q[3][1] - q[0][1] + h * q[3][1], q[0][1]},
             {g, h, 1.0}}};
}

// The adjugate: the inverse up to a scale, which a projective map ignores.
Homography Adjugate(const Homography& h)
{
    Homography a;
    GXAdjugate3(h.m, a.m);
    return a;
}

Homography Compose(const Homography& outer, const Homography& inner)
{
    Homography product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.m[r][c] =
                outer.m[r][0] * inner.m[0][c] + outer.m[r][1] * inner.m[1][c] + outer.m[r][2] * inner.m[2][c];
    return product;
}

uint32_t SampleBilinear(const uint32_t* src, int width, int height, double x, double y)
{
    // Clamping makes points beyond the image take the nearest border values, and x1 and y1 stop at
    // the last column and row.
    x = std::clamp(x, 0.0, double(width - 1));
    y = std::clamp(y, 0.0, double(height - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0, fy = y - y0;
    const uint32_t p00 = src[size_t(y0) * width + x0], p10 = src[size_t(y0) * width + x1];
    const uint32_t p01 = src[size_t(y1) * width + x0], p11 = src[size_t(y1) * width + x1];
    uint32_t result = 0;
    // Each of the four bytes is interpolated on its own; e.g. at x = 2.25, between byte values 100
    // and 200, the top row gives 100 + 100 * 0.25 = 125.
    for (int shift = 0; shift < 32; shift += 8) {
        auto channel = [shift](uint32_t p) { return double((p >> shift) & 0xFFu); };
        const double top = channel(p00) + (channel(p10) - channel(p00)) * fx;
        const double bottom = channel(p01) + (channel(p11) - channel(p01)) * fx;
        const double value = top + (bottom - top) * fy;
        result |= uint32_t(std::clamp(std::lround(value), 0L, 255L)) << shift;
    }
    return result;
}

bool InsideConvex(const double quad[4][2], int orientation, double x, double y)
{
    for (int k = 0; k < 4; ++k) {
        const double* a = quad[k];
        const double* b = quad[(k + 1) % 4];
        const double side = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        // A point on an edge gives side 0 and counts as inside, so pixels on the boundary are
        // drawn.
        if (side * orientation < 0)
            return false;
    }
    return true;
}

} // namespace

bool GXImageProc::Perspective(const uint32_t* src, int srcWidth, int srcHeight, uint32_t* dst, int dstWidth,
                              int dstHeight, const double srcQuad[4][2], const double dstQuad[4][2])
{
    if (!src || !dst || !srcQuad || !dstQuad || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 ||
        dstHeight <= 0)
        return false;
    const int dstOrientation = ConvexOrientation(dstQuad);
    if (ConvexOrientation(srcQuad) == 0 || dstOrientation == 0)
        return false;

    // Maps a destination point to the unit square by the adjugate, then the unit square to the
    // source quadrilateral.
    const Homography dstToSrc = Compose(SquareToQuad(srcQuad), Adjugate(SquareToQuad(dstQuad)));

    double left = dstQuad[0][0], right = left, top = dstQuad[0][1], bottom = top;
    for (int k = 1; k < 4; ++k) {
        left = std::min(left, dstQuad[k][0]);
        right = std::max(right, dstQuad[k][0]);
        top = std::min(top, dstQuad[k][1]);
        bottom = std::max(bottom, dstQuad[k][1]);
    }
    // Clamping before the casts keeps huge coordinates in int range; a box wholly outside the
    // image gives first past last, e.g. firstX = dstWidth and lastX = dstWidth - 1, so no pixel is
    // visited.
    const int firstX = int(std::clamp(std::ceil(left), 0.0, double(dstWidth)));
    const int lastX = int(std::clamp(std::floor(right), -1.0, double(dstWidth - 1)));
    const int firstY = int(std::clamp(std::ceil(top), 0.0, double(dstHeight)));
    const int lastY = int(std::clamp(std::floor(bottom), -1.0, double(dstHeight - 1)));

    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            double sx, sy;
            if (InsideConvex(dstQuad, dstOrientation, x, y) && dstToSrc.Apply(x, y, sx, sy))
                dst[size_t(y) * dstWidth + x] = SampleBilinear(src, srcWidth, srcHeight, sx, sy);
        }
    }
    // true even when no destination pixel was written.
    return true;
}
