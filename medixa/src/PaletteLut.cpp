/*
 * Reads the red, green and blue Palette Color lookup tables of a DICOM item into 8-bit entries.
 * ReadPaletteLut runs ReadChannel for each colour. ReadChannel reads the three descriptor values,
 * then the table data through ReadWords, falling back to segmented data, which Expand turns into
 * entries. Plain and segmented tables end in the same narrowing of 16-bit words to bytes. The
 * result reaches the caller only when all three channels read and their sizes are equal.
 */
#include "PaletteLut.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <cmath>

namespace {

struct ChannelTags
{
    DcmTagKey descriptor;
    DcmTagKey data;
    DcmTagKey segmented;
};

const ChannelTags channels[] = {
    {DCM_RedPaletteColorLookupTableDescriptor, DCM_RedPaletteColorLookupTableData,
     DCM_SegmentedRedPaletteColorLookupTableData},
    {DCM_GreenPaletteColorLookupTableDescriptor, DCM_GreenPaletteColorLookupTableData,
     DCM_SegmentedGreenPaletteColorLookupTableData},
    {DCM_BluePaletteColorLookupTableDescriptor, DCM_BluePaletteColorLookupTableData,
     DCM_SegmentedBluePaletteColorLookupTableData},
};

// Longest expansion accepted from segmented data; the largest table has 65536 entries.
const size_t maximumEntries = 65536;

// Takes the value as unsigned 16-bit when the element allows it, else as signed 16-bit, widened to
// int32.
bool ReadDescriptorValue(DcmElement& element, unsigned long index, int32_t& value)
{
    Uint16 unsignedValue;
    Sint16 signedValue;
    if (element.getUint16(unsignedValue, index).good()) {
        value = unsignedValue;
        return true;
    }
    if (element.getSint16(signedValue, index).good()) {
        value = signedValue;
        return true;
    }
    return false;
}

// Returns the value both as little-endian words and as bytes, so the caller can take either view;
// the word 0x1234 gives bytes 34 12. Byte data of odd length leaves its last byte out of the
// words.
bool ReadWords(DcmItem& dataset, const DcmTagKey& tag, std::vector<uint16_t>& words, std::vector<uint8_t>& bytes)
{
    DcmElement* element = nullptr;
    if (dataset.findAndGetElement(tag, element, OFFalse).bad() || !element || element->getLength() == 0)
        return false;
    Uint16* values = nullptr;
    if (element->getUint16Array(values).good() && values) {
        words.assign(values, values + element->getLength() / 2);
        bytes.clear();
        for (uint16_t word : words) {
            bytes.push_back(uint8_t(word & 0xFF));
            bytes.push_back(uint8_t(word >> 8));
        }
        return true;
    }
    Uint8* data = nullptr;
    if (element->getUint8Array(data).good() && data) {
        bytes.assign(data, data + element->getLength());
        words.clear();
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(uint16_t(bytes[i] | bytes[i + 1] << 8));
        return true;
    }
    return false;
}

bool ReadChannel(DcmItem& dataset, const ChannelTags& tags, bool signedValues, int32_t& firstValue,
                 std::vector<uint8_t>& entries)
{
    DcmElement* descriptor = nullptr;
    int32_t count, first, bits;
    if (dataset.findAndGetElement(tags.descriptor, descriptor, OFFalse).bad() || !descriptor ||
        !ReadDescriptorValue(*descriptor, 0, count) || !ReadDescriptorValue(*descriptor, 1, first) ||
        !ReadDescriptorValue(*descriptor, 2, bits))
        return false;
    // A descriptor count of 0 stands for 65536 entries. The count is read as unsigned, so -1 read
    // as signed means 65535.
    const size_t size = count == 0 ? 65536 : size_t(uint16_t(count));
    // The first mapped value follows the pixel sign: 0xFFFF is -1 for signed pixels and 65535
    // otherwise.
    firstValue = signedValues ? int32_t(int16_t(first)) : int32_t(uint16_t(first));

    std::vector<uint16_t> words;
    std::vector<uint8_t> bytes;
    if (ReadWords(dataset, tags.data, words, bytes)) {
        // When there are enough bytes for the table but not enough words, the 8-bit entries are
        // packed two to a word (256 entries in 128 words), and the bytes are the entries as they
        // stand.
        if (bits == 8 && bytes.size() >= size && words.size() < size) {
            // 8-bit entries packed two to a word.
            entries.assign(bytes.begin(), bytes.begin() + size);
            return true;
        }
    } else {
        // Segmented data holds 8-bit or 16-bit values, as the entries do.
        std::vector<uint16_t> segments;
        if (!ReadWords(dataset, tags.segmented, segments, bytes))
            return false;
        // For 8-bit segmented data, each byte becomes one segment word.
        if (bits == 8)
            segments.assign(bytes.begin(), bytes.end());
        if (!ExpandSegmentedLut(segments.data(), segments.size(), words))
            return false;
    }
    // A table with fewer entries than the descriptor count is rejected. Words beyond the count are
    // ignored.
    if (words.size() < size)
        return false;
    // 16-bit entries keep their high byte; 8-bit entries stored one to a word sit in the low
    // byte (in the high byte for writers that shifted them).
    bool eightBitHigh = false;
    // 8-bit entries count as shifted only when every low byte in the table is zero. Words 0x0100
    // and 0x8000 are then read from their high bytes as 1 and 128.
    if (bits == 8) {
        eightBitHigh = true;
        for (size_t i = 0; i < size; ++i)
            eightBitHigh = eightBitHigh && (words[i] & 0xFF) == 0;
    }
    entries.resize(size);
    for (size_t i = 0; i < size; ++i)
        entries[i] = bits == 8 && !eightBitHigh ? uint8_t(words[i] & 0xFF) : uint8_t(words[i] >> 8);
    return true;
}

// Appends the expansion of the segments in data[0..count) to entries. depth is 1 inside an
// indirect segment, which may not hold another indirect segment.
bool Expand(const uint16_t* data, size_t count, std::vector<uint16_t>& entries, int depth)
{
    size_t i = 0;
    while (i + 1 < count) {   // a single word left over is padding
        const uint16_t opcode = data[i];
        const size_t length = data[i + 1];
        i += 2;
        if (opcode == 0) {   // discrete: length values
            if (i + length > count)
                return false;
            entries.insert(entries.end(), data + i, data + i + length);
            i += length;
        } else if (opcode == 1) {   // linear: from the last value to the next, over length entries
            // A linear segment needs a previous value to start from, so it cannot be the first
            // segment.
            if (i >= count || entries.empty())
                return false;
            const double start = entries.back();
            const double end = data[i++];
            // Interpolates and rounds each step, ending exactly on the target. From 0 to 10 over 4
            // entries this gives 2 (2.5 rounded to even), 5, 8 (7.5 rounded to even) and 10. A
            // length of 0 adds nothing and divides by nothing.
            for (size_t j = 1; j <= length; ++j)
                entries.push_back(uint16_t(std::nearbyint(start + (end - start) * double(j) / double(length))));
        } else if (opcode == 2) {   // indirect: length segments copied from a word offset
            if (i + 2 > count || depth > 0)
                return false;
            // The offset is two words, low word first: 0x0004 and 0x0001 give 0x10004. It counts
            // words from the start of data, which at depth 0 is the whole segmented table.
            const size_t offset = size_t(data[i]) | size_t(data[i + 1]) << 16;
            i += 2;
            size_t position = offset;
            for (size_t segment = 0; segment < length; ++segment) {
                // Each referenced segment must be discrete or linear. It spans 2 + its length
                // words when discrete and 3 when linear, and it is expanded on its own at depth 1,
                // where any other opcode fails.
                if (position + 1 >= count || data[position] == 2)
                    return false;
                const size_t segmentLength = data[position] == 0 ? 2 + data[position + 1] : 3;
                if (position + segmentLength > count || !Expand(data + position, segmentLength, entries, depth + 1))
                    return false;
                position += segmentLength;
            }
        } else {
            return false;
        }
        // Checked after each segment, including those inside an indirect segment, so expansion
        // stops soon after passing 65536 entries.
        if (entries.size() > maximumEntries)
            return false;
    }
    return true;
}

} // namespace

bool ExpandSegmentedLut(const uint16_t* data, size_t count, std::vector<uint16_t>& entries)
{
    // Cleared first, so a leading linear segment has no earlier value to start from and fails.
    entries.clear();
    return data && Expand(data, count, entries, 0);
}

bool ReadPaletteLut(DcmItem& dataset, bool signedValues, PaletteLut& lut)
{
    // Built in a local, so lut is left unchanged on any failure.
    PaletteLut read;
    std::vector<uint8_t>* targets[] = {&read.red, &read.green, &read.blue};
    for (int c = 0; c < 3; ++c) {
        int32_t first = 0;
        if (!ReadChannel(dataset, channels[c], signedValues, first, *targets[c]))
            return false;
        // Only the red descriptor's first value is kept.
        if (c == 0)
            read.firstValue = first;
    }
    // Index() bounds the index by the red size alone, so green and blue must match it.
    if (read.green.size() != read.red.size() || read.blue.size() != read.red.size())
        return false;
    lut = std::move(read);
    return true;
}
