#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The attributes of the Image Pixel module that say how Pixel Data is laid out.
struct PixelModule
{
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint16_t samplesPerPixel = 1;
    uint16_t bitsAllocated = 0;
    uint16_t bitsStored = 0;
    uint16_t highBit = 0;
    uint16_t pixelRepresentation = 0;
    uint16_t planarConfiguration = 0;
    std::string photometric;
    uint32_t frames = 1;

    size_t PixelCount() const { return size_t(rows) * columns; }
};

// Reads and checks the module; false when an attribute is missing or the combination is
// not one this library decodes.
bool ReadPixelModule(DcmItem& dataset, PixelModule& module);
