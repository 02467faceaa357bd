#pragma once

#include "GXBitmapParam.h"
#include "PixelBitmap.h"

// The device-independent bitmap of a pixel record under the look, as the DICOM library makes
// it; an 8-bit bitmap gets the palette's colours when the palette has 256 of them. The
// buffers the bitmap held before are freed. False when the record gives no bitmap.
bool CreatePixelDib(const DcmImageInputData& data, const GreyLook& look, GXBitmapParam& bitmap);

// A top-down 8-bit grey bitmap of a 32-bit one, each value the truncated
// 0.299 red + 0.587 green + 0.114 blue. False, out untouched, for an input without header or
// bits or of another depth.
bool GreyDibOfRGB(const GXBitmapParam& in, GXBitmapParam& out);
