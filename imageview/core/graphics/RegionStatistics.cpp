/*
 * Computes statistics over the pixels of a box or its inscribed ellipse in two passes: the first
 * gathers minimum, maximum, sum and count, the second the squared deviations from the mean.
 * ForEachInside clips the box to the frame, applies the ellipse test at each integer pixel
 * position and visits only the values that GXDcmUtil::GetImagePixelValue returns. Both passes walk
 * the same pixels, so the second pass's count matches the first.
 */
#include "RegionStatistics.h"

#include <DcmImageInputData.h>
#include <GXDcmUtil.h>

#include <algorithm>
#include <cmath>

namespace {

// Visits the modality values inside the shape, clipped to the frame, row by row.
template <typename Visit>
void ForEachInside(const DcmImageInputData& frame, PixelBox box, RegionShape shape, Visit visit)
{
    // 64-bit bounds keep x + width from overflowing int; a box reaching past the frame is cut to
    // it.
    const int64_t firstX = std::max<int64_t>(box.x, 0);
    const int64_t firstY = std::max<int64_t>(box.y, 0);
    const int64_t endX = std::min<int64_t>(int64_t(box.x) + box.width, frame.columns);
    const int64_t endY = std::min<int64_t>(int64_t(box.y) + box.height, frame.rows);
    const double centreX = box.x + box.width / 2.0;
    const double centreY = box.y + box.height / 2.0;
    const double radiusX = box.width / 2.0;
    const double radiusY = box.height / 2.0;
    for (int64_t y = firstY; y < endY; ++y) {
        for (int64_t x = firstX; x < endX; ++x) {
            if (shape == RegionShape::Ellipse) {
                // For a 4 x 4 box at the origin the centre is (2, 2) and both radii 2: pixel (0,
                // 2) gives u -1, v 0 and counts; pixel (0, 0) gives 2 and is skipped.
                const double u = (x - centreX) / radiusX;
                const double v = (y - centreY) / radiusY;
                if (u * u + v * v > 1.0)
                    continue;
            }
            double value = 0.0;
            if (GXDcmUtil::GetImagePixelValue(&frame, int(x), int(y), value))
                visit(value);
        }
    }
}

} // namespace

RegionStatistics MeasureRegion(const DcmImageInputData& frame, PixelBox box, RegionShape shape)
{
    RegionStatistics statistics;
    // A frame that is not grey or an empty box gives count 0.
    if (!DcmIsGreyKind(frame.kind) || box.width <= 0 || box.height <= 0)
        return statistics;
    double sum = 0.0;
    ForEachInside(frame, box, shape, [&](double value) {
        // The first value seeds maximum and minimum so the zero defaults never take part.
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
    // The second pass needs the mean found by the first.
    ForEachInside(frame, box, shape,
                  [&](double value) { squares += (value - statistics.mean) * (value - statistics.mean); });
    // Divided by the count, not count - 1.
    statistics.standardDeviation = std::sqrt(squares / statistics.count);
    return statistics;
}
