#include "RegionStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

// Visits the values inside the shape, clipped to the image, row by row.
template <typename Visit>
void ForEachInside(const short* pixels, int columns, int rows, PixelBox box, RegionShape shape, Visit visit)
{
    const int64_t firstX = std::max<int64_t>(box.x, 0);
    const int64_t firstY = std::max<int64_t>(box.y, 0);
    const int64_t endX = std::min<int64_t>(int64_t(box.x) + box.width, columns);
    const int64_t endY = std::min<int64_t>(int64_t(box.y) + box.height, rows);
    const double centreX = box.x + box.width / 2.0;
    const double centreY = box.y + box.height / 2.0;
    const double radiusX = box.width / 2.0;
    const double radiusY = box.height / 2.0;
    for (int64_t y = firstY; y < endY; ++y) {
        const short* row = pixels + y * columns;
        for (int64_t x = firstX; x < endX; ++x) {
            if (shape == RegionShape::Ellipse) {
                const double u = (x - centreX) / radiusX;
                const double v = (y - centreY) / radiusY;
                if (u * u + v * v > 1.0)
                    continue;
            }
            visit(double(row[x]));
        }
    }
}

} // namespace

RegionStatistics MeasureRegion(const short* pixels, int columns, int rows, PixelBox box, RegionShape shape)
{
    RegionStatistics statistics;
    if (!pixels || columns <= 0 || rows <= 0 || box.width <= 0 || box.height <= 0)
        return statistics;
    double sum = 0.0;
    ForEachInside(pixels, columns, rows, box, shape, [&](double value) {
        if (statistics.count == 0) {
            statistics.maximum = value;
            statistics.minimum = value;
        }
        statistics.maximum = std::max(statistics.maximum, value);
        statistics.minimum = std::min(statistics.minimum, value);
        sum += value;
        ++statistics.count;
    });
    if (statistics.count == 0)
        return statistics;
    statistics.mean = sum / statistics.count;
    double squares = 0.0;
    ForEachInside(pixels, columns, rows, box, shape,
                  [&](double value) { squares += (value - statistics.mean) * (value - statistics.mean); });
    statistics.standardDeviation = std::sqrt(squares / statistics.count);
    return statistics;
}

RegionStatistics RescaleStatistics(const RegionStatistics& stored, double slope, double intercept)
{
    RegionStatistics rescaled = stored;
    if (stored.count == 0)
        return rescaled;
    const double a = stored.maximum * slope + intercept;
    const double b = stored.minimum * slope + intercept;
    rescaled.maximum = std::max(a, b);
    rescaled.minimum = std::min(a, b);
    rescaled.mean = stored.mean * slope + intercept;
    rescaled.standardDeviation = stored.standardDeviation * std::fabs(slope);
    return rescaled;
}
