/*
 * Builds an image input record from a vector of samples by copying their bytes into a new[] buffer
 * flagged as owned, along with the given rescale intercept and slope.
 */
#pragma once

#include "DcmImageInputData.h"

#include <cstring>
#include <vector>

// A record of hand-made pixels that owns a copy of the values.
template <typename T>
DcmImageInputData MakeRecord(int kind, int rows, int columns, const std::vector<T>& values, double intercept = 0,
                             double slope = 1)
{
    DcmImageInputData data;
    data.kind = kind;
    data.rows = uint16_t(rows);
    data.columns = uint16_t(columns);
    // Counted in bytes: six uint16_t values give 12. Rows and columns are not compared with the
    // number of values.
    data.byteCount = uint32_t(values.size() * sizeof(T));
    data.buffer = new unsigned char[data.byteCount];
    std::memcpy(data.buffer, values.data(), data.byteCount);
    data.ownsBuffer = 1;
    data.rescaleIntercept = intercept;
    data.rescaleSlope = slope;
    return data;
}
