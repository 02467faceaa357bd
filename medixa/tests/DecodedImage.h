/*
 * Loads a test file and decodes one of its frames in the constructor. The loaded and decoded flags
 * record how far that got, so tests check them before reading pixels. Grey reads the sample at a
 * column and row as a 64-bit integer, choosing its width from the base image kind. Rgb reads three
 * interleaved bytes. The destructor releases the decoded buffer.
 */
#pragma once

#include "DcmImageInputData.h"
#include "GXDcmFile.h"
#include "GXDcmUtil.h"
#include "TestFiles.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// A frame of a pydicom test file, decoded by the library, with readers for its pixels.
struct DecodedImage
{
    GXDcmFile file;
    DcmImageInputData data;
    bool loaded = false;
    bool decoded = false;

    DecodedImage(const std::string& path, unsigned long frame = 0)
    {
        loaded = file.LoadFile(path.c_str(), false);
        decoded = loaded && GXDcmUtil::GetImageInputData(file.GetDataset(), &data, frame);
    }
    ~DecodedImage() { data.Release(); }

    // Kinds that are not listed fall through to unsigned 32-bit reads.
    int64_t Grey(int x, int y) const
    {
        const size_t i = size_t(y) * data.columns + x;
        switch (DcmBaseKind(data.kind)) {
        case DcmImageGrey8:
            return data.buffer[i];
        case DcmImageSigned16:
            return Read<int16_t>(i);
        case DcmImageUnsigned16:
            return Read<uint16_t>(i);
        case DcmImageSigned32:
            return Read<int32_t>(i);
        default:
            return Read<uint32_t>(i);
        }
    }

    std::array<int, 3> Rgb(int x, int y) const
    {
        const unsigned char* p = data.buffer + (size_t(y) * data.columns + x) * 3;
        return {p[0], p[1], p[2]};
    }

private:
    template <typename T>
    T Read(size_t i) const
    {
        T value;
        // memcpy reads the value without requiring the buffer to be aligned for T.
        std::memcpy(&value, data.buffer + i * sizeof(T), sizeof(T));
        return value;
    }
};
