#pragma once

#include "DcmImageInputData.h"

#include <cstddef>
#include <cstdint>

// Bytes per pixel of a record kind, 0 for the empty or an unknown kind.
inline size_t PixelBytes(int kind)
{
    switch (DcmBaseKind(kind)) {
    case DcmImageGrey8:
        return 1;
    case DcmImageSigned16:
    case DcmImageUnsigned16:
        return 2;
    case DcmImageRGB:
        return 3;
    case DcmImageSigned32:
    case DcmImageUnsigned32:
    case DcmImageARGB:
        return 4;
    default:
        return 0;
    }
}

inline size_t PixelCount(const DcmImageInputData& data)
{
    return size_t(data.rows) * data.columns;
}

// A record whose buffer holds all its pixels.
inline bool IsComplete(const DcmImageInputData& data)
{
    const size_t bytes = PixelBytes(data.kind);
    return data.buffer && bytes && PixelCount(data) > 0 && uint64_t(data.byteCount) >= uint64_t(PixelCount(data)) * bytes;
}

// Calls visit(values, count) with the typed values of a complete grey record; false otherwise.
template <typename Visit>
bool VisitGrey(const DcmImageInputData& data, Visit&& visit)
{
    if (!DcmIsGreyKind(data.kind) || !IsComplete(data))
        return false;
    const size_t count = PixelCount(data);
    switch (DcmBaseKind(data.kind)) {
    case DcmImageGrey8:
        visit(reinterpret_cast<const uint8_t*>(data.buffer), count);
        break;
    case DcmImageSigned16:
        visit(reinterpret_cast<const int16_t*>(data.buffer), count);
        break;
    case DcmImageUnsigned16:
        visit(reinterpret_cast<const uint16_t*>(data.buffer), count);
        break;
    case DcmImageSigned32:
        visit(reinterpret_cast<const int32_t*>(data.buffer), count);
        break;
    default:
        visit(reinterpret_cast<const uint32_t*>(data.buffer), count);
        break;
    }
    return true;
}

// Smallest and largest stored value of a complete grey record.
inline bool StoredRange(const DcmImageInputData& data, int64_t& low, int64_t& high)
{
    return VisitGrey(data, [&](auto values, size_t count) {
        low = high = int64_t(values[0]);
        for (size_t i = 1; i < count; ++i) {
            const int64_t v = int64_t(values[i]);
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
    });
}
