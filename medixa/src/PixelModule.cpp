/*
 * Reads the Image Pixel attributes of a dataset into a PixelModule and refuses layouts the
 * converters do not handle. Rows, Columns and Bits Allocated are required. Bits Stored, High Bit,
 * Photometric Interpretation and Number of Frames get derived defaults when absent. Everything is
 * read into a local copy, which is assigned to module only once every check passes, so a refused
 * dataset leaves module as it was.
 */
#include "PixelModule.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <cerrno>
#include <cstdlib>

namespace {

// No Number of Frames means one frame. Otherwise the text must be a whole decimal number of at
// least 1, optionally followed by spaces: "12 " gives 12, while "0", "x" and "3.5" are refused.
bool ReadNumberOfFrames(DcmItem& dataset, uint32_t& frames)
{
    OFString text;
    if (dataset.findAndGetOFString(DCM_NumberOfFrames, text, 0, OFFalse).bad()) {
        frames = 1;   // absent: a single frame
        return true;
    }
    const char* start = text.c_str();
    char* end = nullptr;
    // errno is cleared so that ERANGE can only come from this strtol call.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    while (end && *end == ' ')
        ++end;
    if (end == start || *end != '\0' || errno == ERANGE || value < 1)
        return false;
    frames = uint32_t(value);
    return true;
}

// Drops leading and trailing spaces; an all-space value becomes empty, which ReadPixelModule then
// replaces with a default.
std::string Trimmed(const OFString& text)
{
    std::string result = text.c_str();
    const size_t first = result.find_first_not_of(' ');
    const size_t last = result.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : result.substr(first, last - first + 1);
}

} // namespace

bool ReadPixelModule(DcmItem& dataset, PixelModule& module)
{
    PixelModule read;
    if (dataset.findAndGetUint16(DCM_Rows, read.rows).bad() || dataset.findAndGetUint16(DCM_Columns, read.columns).bad() ||
        dataset.findAndGetUint16(DCM_BitsAllocated, read.bitsAllocated).bad() || read.rows == 0 || read.columns == 0)
        return false;
    dataset.findAndGetUint16(DCM_SamplesPerPixel, read.samplesPerPixel);
    if (dataset.findAndGetUint16(DCM_BitsStored, read.bitsStored).bad())
        read.bitsStored = read.bitsAllocated;
    if (dataset.findAndGetUint16(DCM_HighBit, read.highBit).bad())
        read.highBit = uint16_t(read.bitsStored - 1);
    dataset.findAndGetUint16(DCM_PixelRepresentation, read.pixelRepresentation);
    dataset.findAndGetUint16(DCM_PlanarConfiguration, read.planarConfiguration);
    OFString photometric;
    if (dataset.findAndGetOFString(DCM_PhotometricInterpretation, photometric).good())
        read.photometric = Trimmed(photometric);
    // With no usable value, three samples default to RGB and anything else to MONOCHROME2.
    if (read.photometric.empty())
        read.photometric = read.samplesPerPixel == 3 ? "RGB" : "MONOCHROME2";
    if (!ReadNumberOfFrames(dataset, read.frames))
        return false;

    const uint16_t bits = read.bitsAllocated;
    const bool bitsKnown = bits == 1 || bits == 8 || bits == 16 || bits == 32;
    const bool samplesKnown = read.samplesPerPixel == 1 || (read.samplesPerPixel == 3 && bits != 1);
    const bool paletteKnown = read.photometric != "PALETTE COLOR" || (read.samplesPerPixel == 1 && (bits == 8 || bits == 16));
    // 12 stored bits with high bit 11 in 16 allocated bits pass. High bit 10 is refused because it
    // leaves the stored bits too few places, and high bit 16 is refused because it lies outside
    // the allocated bits. Palette colour is accepted only with one sample of 8 or 16 bits, and
    // 1-bit data only with one sample.
    if (!bitsKnown || !samplesKnown || !paletteKnown || read.bitsStored == 0 || read.bitsStored > bits ||
        read.highBit + 1 < read.bitsStored || read.highBit >= bits ||
        read.pixelRepresentation > 1 || read.planarConfiguration > 1)
        return false;
    module = read;
    return true;
}
