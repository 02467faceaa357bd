/*
 * Owns a bitmap's header and pixel buffers and makes two kinds of bitmap. Moves hand both buffers
 * over, and Release frees them. CreatePixelDib has the DICOM library render a pixel record and can
 * recolour its 8-bit palette. GreyDibOfRGB converts a 32-bit bitmap into a top-down 8-bit grey
 * one. Both build into a local object first, so the caller's bitmap changes only on success.
 */
#include "DibBitmap.h"

#include "GXDcmUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

GXBitmapParam::~GXBitmapParam()
{
    Release();
}

GXBitmapParam::GXBitmapParam(GXBitmapParam&& other) noexcept : info(other.info), bits(other.bits)
{
    // The moved-from object must not free buffers it no longer owns when its destructor calls
    // Release.
    other.info = nullptr;
    other.bits = nullptr;
}

GXBitmapParam& GXBitmapParam::operator=(GXBitmapParam&& other) noexcept
{
    if (this != &other) {
        // The buffers held before are freed before the new ones are taken over.
        Release();
        info = other.info;
        bits = other.bits;
        other.info = nullptr;
        other.bits = nullptr;
    }
    return *this;
}

void GXBitmapParam::Release()
{
    std::free(info);
    std::free(bits);
    info = nullptr;
    bits = nullptr;
}

bool CreatePixelDib(const DcmImageInputData& data, const GreyLook& look, GXBitmapParam& bitmap)
{
    // On failure the local's destructor frees whatever it holds, and bitmap stays as it was.
    GXBitmapParam made;
    void* bits = nullptr;
    if (!GXDcmUtil::CreateBitmapByPixelData(&data, made.info, bits, look.centre, look.width, look.inverse))
        return false;
    made.bits = bits;
    if (made.info->bmiHeader.biBitCount == 8 && IsFullPalette(look.palette)) {
        for (int i = 0; i < 256; ++i) {
            const ColorData& colour = (*look.palette)[i];
            // RGBQUAD stores blue, green, red, then a reserved zero byte.
            made.info->bmiColors[i] = RGBQUAD{colour.blue, colour.green, colour.red, 0};
        }
    }
    bitmap = std::move(made);
    return true;
}

bool GreyDibOfRGB(const GXBitmapParam& in, GXBitmapParam& out)
{
    if (!in.info || !in.bits || in.info->bmiHeader.biBitCount != 32)
        return false;
    // The sign of biHeight only says whether rows run bottom-up, so the sizes use its absolute
    // value.
    const int64_t width = std::llabs(int64_t(in.info->bmiHeader.biWidth));
    const int64_t height = std::llabs(int64_t(in.info->bmiHeader.biHeight));
    const bool bottomUp = in.info->bmiHeader.biHeight > 0;
    // Output rows of one byte per pixel are padded to a multiple of four: width 5 gives stride 8.
    const uint64_t stride = (uint64_t(width) + 3) & ~uint64_t(3);
    if (width > std::numeric_limits<LONG>::max() || height > std::numeric_limits<LONG>::max() ||
        stride * uint64_t(height) > std::numeric_limits<size_t>::max() / 4)
        return false;

    GXBitmapParam made;
    made.info = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)));
    // At least one byte is requested, so an empty image still gets a buffer.
    made.bits = std::calloc(std::max<size_t>(size_t(stride * uint64_t(height)), 1), 1);
    if (!made.info || !made.bits)
        return false;
    BITMAPINFOHEADER& header = made.info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = LONG(width);
    // A negative height marks the output as top-down.
    header.biHeight = -LONG(height);
    header.biPlanes = 1;
    header.biBitCount = 8;
    for (int i = 0; i < 256; ++i)
        made.info->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};

    const uint8_t* source = static_cast<const uint8_t*>(in.bits);
    uint8_t* target = static_cast<uint8_t*>(made.bits);
    for (int64_t y = 0; y < height; ++y) {
        // A bottom-up input keeps its last row first in memory; the output is top-down.
        const uint8_t* pixel = source + size_t((bottomUp ? height - 1 - y : y) * width * 4);
        uint8_t* row = target + size_t(uint64_t(y) * stride);
        for (int64_t x = 0; x < width; ++x, pixel += 4)
            row[x] = uint8_t(0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0]);
    }
    out = std::move(made);
    return true;
}
