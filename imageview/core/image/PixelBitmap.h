#pragma once

#include "DcmColors.h"
#include "DcmImageInputData.h"

#include <vector>

#include <windows.h>

namespace Gdiplus {
class Bitmap;
}

// How grey pixels become palette indexes: the window (width 0: the image's value range),
// inversion, and the 256 colours of the palette (null: the grey ramp).
struct GreyLook
{
    double centre = 0.0;
    double width = 0.0;
    bool inverse = false;
    const std::vector<ColorData>* palette = nullptr;
};

struct GXImagePresentationState;

// The look of a presentation state: its window, inversion and palette.
GreyLook LookOf(const GXImagePresentationState& state);

// A new GDI+ bitmap of a pixel record: RGB records as 24-bit bitmaps, ARGB records as 32-bit
// ARGB bitmaps, grey records as 8-bit indexed bitmaps under the look (colour images are
// shown as they are). Null for an empty or incomplete record.
Gdiplus::Bitmap* CreatePixelBitmap(const DcmImageInputData& data, const GreyLook& look);

// Only a palette of exactly 256 colours replaces the grey ramp.
inline bool IsFullPalette(const std::vector<ColorData>* palette)
{
    return palette && palette->size() == 256;
}
