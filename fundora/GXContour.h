#pragma once

#include "GXPoint.h"

#include <vector>

class GXContour
{
  public:
    // Sets value in every pixel of a width x height byte mask (rows top-down) that the
    // closed polygon covers: its inside (even-odd rule, pixel centres at integer
    // coordinates) and its outline. Parts outside the mask are clipped away.
    static void FillContour(unsigned char* mask, int width, int height, const std::vector<GXPoint>& polygon,
                            unsigned char value);
};
