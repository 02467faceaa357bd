/*
 * Resets an image record and gives it a zeroed, owned buffer of the requested size.
 */
#include "ImageData.h"

#include <cstdint>
#include <new>

bool AllocateImageData(V3ImageData& image, int rows, int cols)
{
    image.rows = rows;
    image.cols = cols;
    if (image.owned)
        delete[] image.pixels;
    image.pixels = nullptr;
    image.count = 0;
    image.owned = false;
    // The 64-bit product means 50000 x 50000 = 2.5e9 exceeds INT32_MAX and fails instead of
    // wrapping.
    const int64_t count = static_cast<int64_t>(rows) * cols;
    if (rows < 0 || cols < 0 || count > INT32_MAX)
        return false;
    if (count == 0)
        return true;
    image.pixels = new (std::nothrow) int16_t[count]();
    if (image.pixels == nullptr)
        return false;
    image.count = static_cast<int32_t>(count);
    image.owned = true;
    return true;
}
