#pragma once

// The one rule by which the engines (re)allocate the buffer of an image record
// (V3ImageData, and every record with count, owned, rows and cols like it).
// Buffers come from calloc and go back with free, so that any module of the
// process can free a buffer that the engine allocated.

#include <stdint.h>
#include <stdlib.h>

#include "V3Records.h"

// Sets rows and cols; frees the old buffer when owned; allocates rows * cols
// zeroed values when both are positive. False (no buffer, count 0) when they
// are not, when the count would exceed INT32_MAX or the allocation fails.
template <class Record, class Value>
bool ReallocateImageBuffer(Record& image, Value*& buffer, int32_t rows, int32_t cols)
{
    image.rows = rows;
    image.cols = cols;
    if (image.owned)
        free(buffer);
    buffer = nullptr;
    image.count = 0;
    image.owned = false;
    if (rows < 1 || cols < 1 || static_cast<int64_t>(rows) * cols > INT32_MAX)
        return false;
    buffer = static_cast<Value*>(calloc(static_cast<size_t>(rows) * cols, sizeof(Value)));
    if (buffer == nullptr)
        return false;
    image.count = rows * cols;
    image.owned = true;
    return true;
}

// Frees an owned buffer; the record keeps its geometry but no pixels.
template <class Record, class Value>
void FreeImageBuffer(Record& image, Value*& buffer)
{
    if (image.owned)
        free(buffer);
    buffer = nullptr;
    image.count = 0;
    image.owned = false;
}

inline bool ReallocateImage(V3ImageData& image, int32_t rows, int32_t cols)
{
    return ReallocateImageBuffer(image, image.pixels, rows, cols);
}

inline void FreeImage(V3ImageData& image)
{
    FreeImageBuffer(image, image.pixels);
}
