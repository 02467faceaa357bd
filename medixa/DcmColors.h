#pragma once

#include <cstdint>
#include <vector>

struct ColorData
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The DICOM standard's well-known colour palettes (PS3.6 Annex B), 256 entries each,
// read-only and alive for the whole process.
class DcmColors
{
public:
    static const std::vector<ColorData>& HotIron();
    static const std::vector<ColorData>& PET();
    static const std::vector<ColorData>& HotMetalBlue();
    static const std::vector<ColorData>& PET20Step();
};
