#pragma once

#include <V3Records.h>

namespace Gdiplus {
class Bitmap;
}

// Draws a picture of an image plane onto a raster of a volume rendering, where the plane's
// corners (patient positions of its top-left, top-right, bottom-left and bottom-right)
// project into it, over black; corners gets the projected top-left, top-right,
// bottom-right and bottom-left. False, with the raster untouched, without a picture, for an
// empty raster or corners that project beyond it by far.
bool DrawPictureOnRaster(Gdiplus::Bitmap* picture, const double patient[4][3], KyImageRGB& target,
                         KyPoint corners[4]);
