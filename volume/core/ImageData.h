#pragma once

// The one rule by which the engines (re)allocate a V3ImageData buffer.

#include "V3Records.h"

// Sets rows and cols; frees the old buffer when it is owned; for a size of at
// least one pixel allocates rows x cols zeroed values, owned. False, with no
// buffer, for a negative or too large size or when memory runs out. An owned
// buffer is freed with delete[].
bool AllocateImageData(V3ImageData& image, int rows, int cols);
