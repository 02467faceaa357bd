#pragma once

#include <cstdint>

class GXImageProc
{
  public:
    // Warps the quadrilateral srcQuad of a 32-bit image onto the quadrilateral dstQuad of
    // another by the projective map that takes corner k of one to corner k of the other,
    // sampling the source bilinearly per byte. Pixels are top-down rows, pixel centres at
    // integer coordinates; destination pixels outside dstQuad stay untouched. false when
    // an image is missing or either quadrilateral is not strictly convex (a corner
    // repeated, three corners on a line, crossed edges).
    static bool Perspective(const uint32_t* src, int srcWidth, int srcHeight, uint32_t* dst, int dstWidth,
                            int dstHeight, const double srcQuad[4][2], const double dstQuad[4][2]);
};
