/*
 * Turns decoded pixel data into 8-bit windowed bitmaps, raw or mapped 16-bit values, packed RGB,
 * rescaled values and value ranges. StoredRange, RescaledRange and WindowFunction together map
 * each stored value to a palette index. VisitGrey supplies the typed grey samples to each routine.
 * Every routine takes the rescale slope and intercept from the pixel data.
 */
#include "GXDcmUtil.h"

#include "RecordPixels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Rescaled value to palette index: DICOM's linear VOI function (PS3.3 C.11.2.1.2.1), or the
// image's rescaled range stretched over 0..255 when there is no window.
class WindowFunction
{
public:
    // Example: centre 40, width 400 gives bottom -160 and top 239. The value 40 maps to ((40 -
    // 39.5) / 399 + 0.5) * 255 ≈ 127.8, which rounds to 128.
    WindowFunction(double centre, double width, double low, double high, bool flip)
        : m_flip(flip)
    {
        if (width > 0) {
            // A width between 0 and 1 is treated as 1, so m_width becomes 0 and every value above
            // bottom maps to 255.
            const double w = std::max(width, 1.0);
            m_bottom = centre - 0.5 - (w - 1) / 2;
            m_top = centre - 0.5 + (w - 1) / 2;
            m_offset = centre - 0.5;
            m_width = w - 1;
        } else {
            // The range [low, high] behaves as a window of that width.
            m_bottom = low;
            // Example: a range of -1024..3071 gives offset 1023.5 and width 4095. Then -1024 maps
            // to 0, and 3071 maps to (0.5 + 0.5) * 255 = 255.
            m_top = high;
            m_offset = (low + high) / 2;
            m_width = high - low;
        }
    }

    uint8_t operator()(double value) const
    {
        double index;
        if (value <= m_bottom)
            index = 0;
        else if (value > m_top || m_width <= 0)
            index = 255;
        else
            index = std::nearbyint(((value - m_offset) / m_width + 0.5) * 255);
        // Clamping keeps the cast to uint8_t within 0..255.
        const uint8_t result = uint8_t(std::min(255.0, std::max(0.0, index)));
        return m_flip ? uint8_t(255 - result) : result;
    }

private:
    double m_bottom, m_top, m_offset, m_width;
    bool m_flip;
};

// The min and max are taken because a negative slope swaps which end of the stored range is lower.
void RescaledRange(const DcmImageInputData& data, int64_t low, int64_t high, double& minimum, double& maximum)
{
    const double a = double(low) * data.rescaleSlope + data.rescaleIntercept;
    const double b = double(high) * data.rescaleSlope + data.rescaleIntercept;
    minimum = std::min(a, b);
    maximum = std::max(a, b);
}

// Largest stored range for which a lookup table beats computing every pixel.
const int64_t maximumTableSize = 65536;

} // namespace

// Writes one index byte per pixel, with rows padded to a multiple of 4 bytes. The output is
// flipped when inverse is set, or when the image is MONOCHROME1, but not when both hold.
bool GXDcmUtil::SetBitmapData8Bits(unsigned char* bits, const DcmImageInputData* data, double centre, double width,
                                   bool inverse, bool bottomUp)
{
    int64_t low = 0, high = 0;
    if (!bits || !data || !StoredRange(*data, low, high))
        return false;
    double minimum, maximum;
    RescaledRange(*data, low, high, minimum, maximum);
    const WindowFunction window(centre, width, minimum, maximum, inverse != DcmIsMonochrome1(data->kind));
    const double slope = data->rescaleSlope;
    const double intercept = data->rescaleIntercept;

    std::vector<uint8_t> table;
    // A lookup table is built when the stored range has fewer than 65536 steps, for example 4096
    // entries for 0..4095. Wider ranges have each pixel computed directly instead.
    if (high - low < maximumTableSize) {
        table.resize(size_t(high - low + 1));
        for (int64_t v = low; v <= high; ++v)
            table[size_t(v - low)] = window(double(v) * slope + intercept);
    }
    const size_t columns = data->columns;
    const size_t stride = (columns + 3) & ~size_t(3);
    return VisitGrey(*data, [&](auto values, size_t) {
        for (size_t y = 0; y < data->rows; ++y) {
            // With bottomUp the first image row is written to the last bitmap row.
            uint8_t* row = bits + (bottomUp ? data->rows - 1 - y : y) * stride;
            const auto* source = values + y * columns;
            if (!table.empty()) {
                for (size_t x = 0; x < columns; ++x)
                    row[x] = table[size_t(int64_t(source[x]) - low)];
            } else {
                for (size_t x = 0; x < columns; ++x)
                    row[x] = window(double(source[x]) * slope + intercept);
            }
        }
    });
}

// Both buffers come from calloc and are handed to the caller only on success, so they go back with
// std::free. Grey images get an 8-bit palette; colour images get 24 or 32 bits with the bytes
// reordered.
bool GXDcmUtil::CreateBitmapByPixelData(const DcmImageInputData* data, BITMAPINFO*& info, void*& bits, double centre,
                                        double width, bool inverse)
{
    if (!data || !IsComplete(*data))
        return false;
    const bool grey = DcmIsGreyKind(data->kind);
    const WORD bitCount = grey ? 8 : data->kind == DcmImageRGB ? 24 : 32;
    // Example: 3 RGB columns take 9 bytes, rounded up to 12.
    const size_t stride = (size_t(data->columns) * bitCount / 8 + 3) & ~size_t(3);
    const size_t headerSize = sizeof(BITMAPINFOHEADER) + (grey ? 256 * sizeof(RGBQUAD) : 0);
    BITMAPINFO* header = static_cast<BITMAPINFO*>(std::calloc(1, headerSize));
    uint8_t* pixels = static_cast<uint8_t*>(std::calloc(stride, data->rows));
    if (!header || !pixels) {
        std::free(header);
        std::free(pixels);
        return false;
    }
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header->bmiHeader.biWidth = data->columns;
    // A negative height makes the DIB top-down, matching the row order of the source.
    header->bmiHeader.biHeight = -LONG(data->rows);
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = bitCount;
    header->bmiHeader.biCompression = BI_RGB;
    header->bmiHeader.biSizeImage = DWORD(stride * data->rows);

    if (grey) {
        header->bmiHeader.biClrUsed = 256;
        for (int i = 0; i < 256; ++i)
            header->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        SetBitmapData8Bits(pixels, data, centre, width, inverse, false);
    } else {
        const size_t sourceBytes = data->kind == DcmImageRGB ? 3 : 4;
        for (size_t y = 0; y < data->rows; ++y) {
            for (size_t x = 0; x < data->columns; ++x) {
                const uint8_t* in = data->buffer + (y * data->columns + x) * sourceBytes;
                uint8_t* out = pixels + y * stride + x * (bitCount / 8);
                if (sourceBytes == 3) {   // R, G, B to B, G, R
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                } else {                  // A, R, G, B to B, G, R, A
                    out[0] = in[3];
                    out[1] = in[2];
                    out[2] = in[1];
                    out[3] = in[0];
                }
            }
        }
    }
    info = header;
    bits = pixels;
    return true;
}

// Copies the grey values with factor 1 and addend 0.
bool GXDcmUtil::GetImagePixelData(const DcmImageInputData* data, short* buffer, unsigned int count)
{
    return GetMappedPixelData(data, 1, 0, buffer, count);
}

// count must cover every pixel. Each value becomes value * factor + addend, clamped to
// -32768..32767.
bool GXDcmUtil::GetMappedPixelData(const DcmImageInputData* data, double factor, double addend, short* buffer,
                                   unsigned int count)
{
    if (!data || !buffer || count < PixelCount(*data))
        return false;
    // Whole numbers small enough that no 32-bit value overflows 64 bits map without rounding.
    const bool whole = std::floor(factor) == factor && std::floor(addend) == addend &&
                       std::fabs(factor) < 0x1p28 && std::fabs(addend) < 0x1p61;
    if (whole)
        return VisitGrey(*data, [&](auto values, size_t n) {
            const int64_t wholeFactor = int64_t(factor), wholeAddend = int64_t(addend);
            for (size_t i = 0; i < n; ++i)
                buffer[i] = short(
                    std::clamp<int64_t>(int64_t(values[i]) * wholeFactor + wholeAddend, SHRT_MIN, SHRT_MAX));
        });
    return VisitGrey(*data, [&](auto values, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // Example: 40000 becomes 32767, and -40000 becomes -32768.
            const double mapped = std::nearbyint(double(values[i]) * factor + addend);
            // Also a NaN ends up in range.
            buffer[i] = short(mapped >= SHRT_MAX ? SHRT_MAX : mapped > SHRT_MIN ? mapped : SHRT_MIN);
        }
    });
}

// Sizes the array to rows by columns and then fills it with the raw grey values.
bool GXDcmUtil::GetImagePixelData(const DcmImageInputData* data, GXData2D<short>& pixels)
{
    if (!data || !DcmIsGreyKind(data->kind) || !IsComplete(*data) || !pixels.Create(data->rows, data->columns))
        return false;
    return GetImagePixelData(data, pixels.data, unsigned(pixels.count));
}

bool GXDcmUtil::GetImagePixelData(const DcmImageInputData* data, GXData2D<unsigned long>& pixels)
{
    if (!data || !DcmIsColourKind(data->kind) || !IsComplete(*data) || !pixels.Create(data->rows, data->columns))
        return false;
    const size_t bytes = PixelBytes(data->kind);
    const size_t red = bytes == 3 ? 0 : 1;   // after the alpha byte of ARGB
    for (size_t i = 0; i < pixels.count; ++i) {
        const unsigned char* p = data->buffer + i * bytes + red;
        // Packs each pixel as 0x00RRGGBB.
        pixels.data[i] = (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
    }
    return true;
}

// Reports the stored range after rescaling, so minimum never exceeds maximum.
bool GXDcmUtil::GetMinMaxPixelValues(const DcmImageInputData* data, double& minimum, double& maximum)
{
    int64_t low, high;
    if (!data || !StoredRange(*data, low, high))
        return false;
    RescaledRange(*data, low, high, minimum, maximum);
    return true;
}

// When both slope and intercept are whole, the loop exits at once and the result is just whether
// the data is grey. Otherwise it stops at the first fractional value, for example stored 3 with
// slope 0.5 giving 1.5.
bool GXDcmUtil::HasWholePixelValues(const DcmImageInputData* data)
{
    if (!data)
        return false;
    const double slope = data->rescaleSlope, intercept = data->rescaleIntercept;
    const bool wholeRescale = std::floor(slope) == slope && std::floor(intercept) == intercept;
    bool whole = true;
    const bool grey = VisitGrey(*data, [&](auto values, size_t count) {
        for (size_t i = 0; i < count && whole && !wholeRescale; ++i) {
            const double value = double(values[i]) * slope + intercept;
            whole = std::nearbyint(value) == value;
        }
    });
    return grey && whole;
}

bool GXDcmUtil::GetImagePixelValue(const DcmImageInputData* data, int x, int y, double& value)
{
    // Coordinates outside the image return false without touching value.
    if (!data || x < 0 || y < 0 || x >= data->columns || y >= data->rows)
        return false;
    const size_t index = size_t(y) * data->columns + size_t(x);
    return VisitGrey(*data, [&](auto values, size_t) {
        value = double(values[index]) * data->rescaleSlope + data->rescaleIntercept;
    });
}
