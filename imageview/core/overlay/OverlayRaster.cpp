/*
 * Paints the marked bytes of an overlay plane into an ARGB raster of the image, one byte per plane
 * pixel, clipping at the image edges.
 */
#include "OverlayRaster.h"

bool IsOverlayPaintable(const GXOverlay& plane)
{
    return plane.data && plane.rows > 0 && plane.columns > 0 && plane.dataSize > 0 &&
           int64_t(plane.rows) * plane.columns <= plane.dataSize;
}

bool PaintOverlayPlane(const GXOverlay& plane, int imageRows, int imageColumns, uint32_t* argb)
{
    if (!argb || imageRows <= 0 || imageColumns <= 0 || !IsOverlayPaintable(plane))
        return false;
    for (int64_t r = 0; r < plane.rows; ++r) {
        // Origins count from 1, so origin 1 puts plane row 0 on image row 0.
        const int64_t imageRow = int64_t(plane.originRow) - 1 + r;
        if (imageRow < 0 || imageRow >= imageRows)
            continue;
        const uint8_t* source = plane.data + r * plane.columns;
        for (int64_t c = 0; c < plane.columns; ++c) {
            const int64_t imageColumn = int64_t(plane.originColumn) - 1 + c;
            if (source[c] && imageColumn >= 0 && imageColumn < imageColumns)
                argb[imageRow * imageColumns + imageColumn] = plane.colour;
        }
    }
    return true;
}
