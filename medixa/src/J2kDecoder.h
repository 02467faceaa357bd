#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded JPEG 2000 image: samples of every component interleaved, as the codestream
// gives them (after its inverse multi-component transform).
struct J2kImage
{
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0; // bits of every component
    bool isSigned = false;
    std::vector<int32_t> samples;
};

// What the dataset says of a frame; a codestream that says otherwise is not decoded.
struct J2kFrameShape
{
    int width = 0;
    int height = 0;
    int components = 0;
    int maximumPrecision = 0;
};

// Decodes a JPEG 2000 codestream, or one in a JP2 file wrapper. False when the data does not
// decode, its components differ in size, precision or sign, or its SIZ marker does not describe
// a frame of the given shape (checked before the decoder sees the data).
bool DecodeJ2k(const uint8_t* data, size_t size, const J2kFrameShape& shape, J2kImage& image);

// True when the bytes start a codestream or a JP2 file (the start of a frame).
bool StartsJ2k(const uint8_t* data, size_t size);
