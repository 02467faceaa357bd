#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cstdint>
#include <vector>

// The red, green and blue Palette Color lookup tables of an image, as 8-bit entries.
struct PaletteLut
{
    int32_t firstValue = 0;   // the stored value that the first entries map
    std::vector<uint8_t> red;
    std::vector<uint8_t> green;
    std::vector<uint8_t> blue;

    // The entry of a stored value; values outside the table take its first or last entry.
    size_t Index(int64_t value) const
    {
        const int64_t index = value - firstValue;
        if (index <= 0)
            return 0;
        return index >= int64_t(red.size()) ? red.size() - 1 : size_t(index);
    }
};

// Reads the three tables (normal or segmented data); false when one is missing or malformed.
bool ReadPaletteLut(DcmItem& dataset, bool signedValues, PaletteLut& lut);

// Expands segmented lookup table data (discrete, linear and indirect segments) into entries;
// false for malformed data.
bool ExpandSegmentedLut(const uint16_t* data, size_t count, std::vector<uint16_t>& entries);
