#pragma once

#include <cstdint>

class GXDcmDataset;

// Photometric interpretation codes of GXDcmImagePixel.
enum GXDcmPhotometric : uint32_t
{
    GXDcmMonochrome1 = 1,
    GXDcmMonochrome2 = 2,
    GXDcmRGB = 3,
};

// Pixel representation codes of GXDcmImagePixel.
enum GXDcmPixelRepresentation : uint32_t
{
    GXDcmUnsigned = 1,
    GXDcmSigned = 2,
};

// The image pixel module of an image to write: samples little-endian, RGB interleaved.
struct GXDcmImagePixel
{
    uint16_t samplesPerPixel = 1;
    uint32_t photometric = GXDcmMonochrome2;
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint16_t bitsAllocated = 16;
    uint16_t bitsStored = 16;
    uint16_t highBit = 15;
    uint32_t pixelRepresentation = GXDcmSigned;
    const void* pixels = nullptr;
};

class GXDcmGetSet
{
public:
    // Writes the image pixel module and Pixel Data (frames x rows x columns samples; frames 0
    // or 1 write a single frame without Number of Frames). False, with the dataset unchanged,
    // for an inconsistent record.
    static bool Set(GXDcmDataset* dataset, const GXDcmImagePixel& pixel, unsigned int frames);
};
