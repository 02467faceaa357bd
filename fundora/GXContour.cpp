/*
 * Marks in a byte mask every pixel that a closed polygon covers. FillContour checks its arguments
 * and wraps the mask in a MaskWriter, which clips every write. FillInside then scan-converts the
 * inside row by row with the even-odd rule, and the outline is drawn edge by edge afterwards with
 * Line. The outline is needed as well, because the half-open crossing rule leaves out pixels on a
 * bottom edge, such as row 4 of the square (0,0)-(4,4).
 */
#include "GXContour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

class MaskWriter
{
  public:
    MaskWriter(unsigned char* mask, int width, int height, unsigned char value)
        : m_mask(mask), m_width(width), m_height(height), m_value(value)
    {
    }

    // Coordinates outside the mask are dropped without notice, so callers may pass any 64-bit
    // value.
    void Set(long long x, long long y)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_mask[size_t(y) * size_t(m_width) + size_t(x)] = m_value;
    }

    // Pixels from ceil(left) to floor(right) on row y, clipped to the mask.
    void Span(long long y, double left, double right)
    {
        // Clamping left to -1 and right to the width before the casts keeps huge or infinite
        // bounds within long long range; e.g. left 2.3 and right 5.0 set pixels 3 to 5.
        const long long first = std::max(0LL, (long long)std::ceil(std::max(left, -1.0)));
        const long long last =
            std::min((long long)m_width - 1, (long long)std::floor(std::min(right, double(m_width))));
        for (long long x = first; x <= last; ++x)
            Set(x, y);
    }

    // The pixels nearest the segment, one per step along its longer axis, visited only
    // where that axis lies inside the mask.
    void Line(const GXPoint& a, const GXPoint& b)
    {
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        // Stepping along the longer axis gives one pixel per step with no gaps in the drawn line.
        if (std::fabs(dx) >= std::fabs(dy)) {
            // When both deltas are zero the segment is a single point, and dividing by dx would be
            // undefined.
            if (dx == 0.0) {
                Set(a.x, a.y);
                return;
            }
            const long long from = std::max((long long)std::min(a.x, b.x), 0LL);
            const long long to = std::min((long long)std::max(a.x, b.x), (long long)m_width - 1);
            for (long long x = from; x <= to; ++x)
                Set(x, std::llround(a.y + (double(x) - a.x) * dy / dx));
        } else {
            // In this branch |dy| > |dx|, so dy is non-zero and the division below is defined.
            const long long from = std::max((long long)std::min(a.y, b.y), 0LL);
            const long long to = std::min((long long)std::max(a.y, b.y), (long long)m_height - 1);
            for (long long y = from; y <= to; ++y)
                Set(std::llround(a.x + (double(y) - a.y) * dx / dy), y);
        }
    }

    int Height() const { return m_height; }

  private:
    unsigned char* m_mask;
    int m_width;
    int m_height;
    unsigned char m_value;
};

void FillInside(MaskWriter& writer, const std::vector<GXPoint>& polygon)
{
    long long top = polygon[0].y, bottom = polygon[0].y;
    for (const GXPoint& p : polygon) {
        top = std::min(top, (long long)p.y);
        bottom = std::max(bottom, (long long)p.y);
    }
    top = std::max(top, 0LL);
    bottom = std::min(bottom, (long long)writer.Height() - 1);

    std::vector<double> crossings;
    for (long long y = top; y <= bottom; ++y) {
        crossings.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const GXPoint& a = polygon[i];
            const GXPoint& b = polygon[(i + 1) % polygon.size()];
            // Half-open in y, so that a vertex shared by two edges counts once.
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                crossings.push_back(a.x + (double(y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
        }
        // The sorted crossings pair up as entries and exits; for the square
        // (0,0),(4,0),(4,4),(0,4), row 2 gives crossings 0 and 4 and so the span 0 to 4.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            writer.Span(y, crossings[i], crossings[i + 1]);
    }
}

} // namespace

void GXContour::FillContour(unsigned char* mask, int width, int height, const std::vector<GXPoint>& polygon,
                            unsigned char value)
{
    if (!mask || width <= 0 || height <= 0 || polygon.empty())
        return;
    MaskWriter writer(mask, width, height, value);
    // One or two vertices enclose no area, so only the outline is drawn: a single point, or the
    // segment traced both ways.
    if (polygon.size() >= 3)
        FillInside(writer, polygon);
    for (size_t i = 0; i < polygon.size(); ++i)
        writer.Line(polygon[i], polygon[(i + 1) % polygon.size()]);
}
