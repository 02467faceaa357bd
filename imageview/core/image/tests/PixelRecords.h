/*
 * Helpers for tests of indexed bitmaps. WindowOutput computes the index a grey value should get
 * under a window. ReadIndexes and ReadPalette read back the indexes and the palette that a GDI+
 * bitmap actually holds.
 */
#pragma once

#include "RecordFixture.h"

#include <windows.h>

#include <gdiplus.h>

#include <cmath>
#include <vector>

// DICOM's linear window function (PS3.3 C.11.2.1.2.1) onto 0..255, before rounding.
inline double WindowOutput(double value, double centre, double width)
{
    // With centre 40 and width 80, values up to 0 give 0 and values above 79 give 255. The value
    // 20 gives ((20 - 39.5) / 79 + 0.5) x 255, about 64.56.
    if (value <= centre - 0.5 - (width - 1) / 2)
        return 0;
    if (value > centre - 0.5 + (width - 1) / 2)
        return 255;
    return ((value - (centre - 0.5)) / (width - 1) + 0.5) * 255;
}

// The palette indexes of an 8-bit indexed bitmap, row by row.
inline std::vector<uint8_t> ReadIndexes(Gdiplus::Bitmap& bitmap)
{
    const int width = int(bitmap.GetWidth()), height = int(bitmap.GetHeight());
    std::vector<uint8_t> indexes;
    Gdiplus::BitmapData locked;
    const Gdiplus::Rect all(0, 0, width, height);
    // If the lock fails, the result is an empty vector, which no expected image matches.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat8bppIndexed, &locked) != Gdiplus::Ok)
        return indexes;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.Scan0) + y * locked.Stride;
        indexes.insert(indexes.end(), row, row + width);
    }
    bitmap.UnlockBits(&locked);
    return indexes;
}

// The 256 colours of an indexed bitmap's palette as ARGB values.
inline std::vector<Gdiplus::ARGB> ReadPalette(Gdiplus::Bitmap& bitmap)
{
    // GetPaletteSize is a byte count that includes the ColorPalette header, so the storage is
    // sized in bytes and then reinterpreted.
    const INT size = bitmap.GetPaletteSize();
    std::vector<uint8_t> storage(size_t(size > 0 ? size : 0));
    std::vector<Gdiplus::ARGB> colours;
    Gdiplus::ColorPalette* palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
    if (size <= 0 || bitmap.GetPalette(palette, size) != Gdiplus::Ok)
        return colours;
    // The entries are copied as far as the palette's own Count.
    colours.assign(palette->Entries, palette->Entries + palette->Count);
    return colours;
}
