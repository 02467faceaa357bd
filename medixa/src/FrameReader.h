#pragma once

#include "FrameIndex.h"
#include "PixelModule.h"

#include <cstdint>
#include <string>
#include <vector>

// One frame of pixel data as native samples: little-endian, Bits Allocated wide, colour
// samples interleaved or planar. Compressed frames come here decompressed.
struct RawFrame
{
    std::vector<uint8_t> bytes;
    size_t bitOffset = 0;        // where the frame starts in bytes, for 1-bit data
    std::string photometric;     // colour model of the samples (a decoder may have converted it)
    uint16_t bitsStored = 0;     // significant bits of each sample
    uint16_t lowBit = 0;         // where they start: High Bit + 1 - Bits Stored in native data
    bool isSigned = false;       // samples are two's complement of bitsStored bits
    bool planar = false;
};

// Reads frame of the dataset's Pixel Data; false when the data is missing, too short for
// the frame, or does not decode, or when where an encapsulated frame lies is not sure. index
// keeps where the dataset's encapsulated frames lie from one read to the next.
bool ReadFrame(DcmItem& dataset, const PixelModule& module, uint32_t frame, FrameIndex& index, RawFrame& raw);

// The frames of the dataset's Pixel Data, at most module.frames: whole frames in the length
// of native data; at most one for each fragment of encapsulated data.
uint32_t FramesHeld(DcmItem& dataset, const PixelModule& module);
