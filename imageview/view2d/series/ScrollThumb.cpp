/*
 * The thumb's top moves in equal strides from the top of the bar down to the bar height less the
 * thumb, one stride per position.
 */
#include "view2d/series/ScrollThumb.h"

#include <algorithm>

namespace {

// Pixels of thumb travel per position.
float Stride(int barHeight, int count)
{
    return float(barHeight - ThumbHeight(barHeight, count)) / float(count - 1);
}

} // namespace

int ThumbHeight(int barHeight, int count)
{
    if (count <= 1 || barHeight <= 0)
        return 0;
    const float share = float(barHeight) / float(count);
    const int height = share < 32.0f ? 32 : int(share);
    return std::min(height, barHeight);
}

int ThumbTop(int barHeight, int count, int position)
{
    if (count <= 1 || barHeight <= 0)
        return 0;
    return int(Stride(barHeight, count) * float(position));
}

int ThumbPosition(int barHeight, int count, int top)
{
    if (count <= 1 || barHeight <= 0)
        return -1;
    const float stride = Stride(barHeight, count);
    if (stride <= 0.0f)
        return -1;
    // Adding half a stride rounds to the nearest position: with a stride of 50, tops 74 and 75
    // give 1 and 2.
    return int((stride / 2 + float(top)) / stride);
}
