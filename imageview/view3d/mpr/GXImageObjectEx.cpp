/*
 * Draws another signed 16-bit image of the same size through this object's own drawing by swapping
 * its pixels into the object's original buffer, drawing, and putting the object's own pixels back.
 */
#include "GXImageObjectEx.h"

#include <DcmImageInputData.h>

#include <cstring>
#include <vector>

bool GXImageObjectEx::DrawOtherImageRGB(const V3ImageData& image, KyImageRGB& target, KyPoint corners[4])
{
    DcmImageInputData* record = GetOriginalImagePixelData();
    if (!record || !record->buffer || record->kind != DcmImageSigned16 || !image.pixels ||
        image.rows != record->rows || image.cols != record->columns ||
        image.count < int64_t(image.rows) * image.cols)
        return false;
    const size_t bytes = size_t(image.rows) * size_t(image.cols) * sizeof(int16_t);
    if (record->byteCount < bytes)
        return false;
    // The full-size picture is the one drawn; it is made again from the pixels in place.
    const std::vector<unsigned char> own(record->buffer, record->buffer + bytes);
    std::memcpy(record->buffer, image.pixels, bytes);
    ActiveUpdateBitmapFlag(false, true);
    const bool drawn = DrawImageRGB(target, corners);
    // Restored whether or not the draw succeeded, so the object keeps its own pixels afterwards.
    std::memcpy(record->buffer, own.data(), bytes);
    ActiveUpdateBitmapFlag(false, true);
    return drawn;
}
