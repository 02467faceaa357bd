#pragma once

#include <cstdint>

// How the buffer of a DcmImageInputData holds its pixels, rows packed one after the other.
enum DcmImageKind : int
{
    DcmImageEmpty = 0,
    DcmImageGrey8 = 1,      // unsigned 8-bit stored values
    DcmImageSigned16 = 2,   // signed 16-bit stored values (also unsigned data of up to 15 bits)
    DcmImageUnsigned16 = 3, // unsigned 16-bit stored values that use all 16 bits
    DcmImageSigned32 = 4,   // signed 32-bit stored values
    DcmImageUnsigned32 = 5, // unsigned 32-bit stored values
    DcmImageRGB = 9,        // bytes red, green, blue per pixel
    DcmImageARGB = 10,      // bytes alpha, red, green, blue per pixel
};

// A MONOCHROME1 image keeps its stored values and carries this flag on top of its grey kind,
// so that windowing shows its lowest values white.
const int DcmImageMonochrome1 = 0x100;

inline int DcmBaseKind(int kind) { return kind & 0xFF; }
inline bool DcmIsMonochrome1(int kind) { return (kind & DcmImageMonochrome1) != 0; }
inline bool DcmIsGreyKind(int kind)
{
    const int base = DcmBaseKind(kind);
    return base >= DcmImageGrey8 && base <= DcmImageUnsigned32;
}
inline bool DcmIsColourKind(int kind) { return kind == DcmImageRGB || kind == DcmImageARGB; }

// One frame of pixel data. An owned buffer is allocated with new[] and freed by its holder
// (Release does it); rescale intercept and slope turn stored values into modality values.
struct DcmImageInputData
{
    int kind = DcmImageEmpty;
    uint32_t byteCount = 0;
    unsigned char* buffer = nullptr;
    unsigned char ownsBuffer = 0;
    uint16_t rows = 0;
    uint16_t columns = 0;
    double rescaleIntercept = 0.0;
    double rescaleSlope = 1.0;

    // Frees an owned buffer and leaves an empty record.
    void Release()
    {
        if (ownsBuffer)
            delete[] buffer;
        *this = DcmImageInputData();
    }
};
