/*
 * Converts one frame of native Pixel Data into a DcmImageInputData record. ConvertFrame first
 * rejects a frame with no stored bits, or one whose stored bits reach past the allocated width. It
 * then picks a path from samples per pixel and photometric: 8-bit YBR_FULL_422 goes to
 * ConvertSubsampled, other three-sample frames to ConvertColour, palette frames to ConvertPalette
 * and the rest to ConvertGrey. Each path checks that the frame holds enough data for rows times
 * columns, and each reads samples through SampleReader except the subsampled one, which reads raw
 * bytes. Allocate gives the record its new owned buffer only once the earlier checks of that path
 * have passed.
 */
#include "PixelConverter.h"

#include "PaletteLut.h"
#include "RecordPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Reads the samples of a raw frame as masked, sign-extended values.
class SampleReader
{
public:
    // m_mask keeps bitsStored bits, and the 32-bit case avoids shifting 1u by 32. m_signBit is 0
    // for unsigned samples, so operator[] never sign-extends them. With 12 stored bits the mask is
    // 0xFFF and the sign bit is 0x800.
    SampleReader(const RawFrame& raw, uint16_t bitsAllocated)
        : m_bytes(raw.bytes.data())
        , m_size(raw.bytes.size())
        , m_bitOffset(raw.bitOffset)
        , m_width(bitsAllocated / 8)
        , m_bitsAllocated(bitsAllocated)
        , m_lowBit(raw.lowBit)
        , m_mask(raw.bitsStored >= 32 ? 0xFFFFFFFFu : (1u << raw.bitsStored) - 1)
        , m_signBit(raw.isSigned ? 1u << (raw.bitsStored - 1) : 0)
    {
    }

    // Number of whole samples in the frame.
    size_t Count() const
    {
        // A 1-bit frame packs eight samples per byte and may start m_bitOffset bits in, so 10
        // bytes at offset 3 hold 77 samples. Wider samples take m_width whole bytes each, and a
        // trailing partial sample is not counted.
        return m_bitsAllocated == 1 ? (m_size * 8 - m_bitOffset) : m_size / m_width;
    }

    // Builds sample i little-endian from its bytes, shifts away the bits below lowBit and masks to
    // bitsStored bits. A signed value whose top stored bit is set then has 2^bitsStored
    // subtracted: with 12 stored bits, 0xFFE gives 4094 - 4095 - 1 = -2.
    int64_t operator[](size_t i) const
    {
        uint32_t value;
        if (m_bitsAllocated == 1) {
            const size_t bit = m_bitOffset + i;
            // Bits within a byte are taken from the least significant upward.
            value = (m_bytes[bit / 8] >> (bit % 8)) & 1u;
        } else {
            const uint8_t* p = m_bytes + i * m_width;
            value = p[0];
            for (size_t b = 1; b < m_width; ++b)
                value |= uint32_t(p[b]) << (8 * b);
        }
        value = (value >> m_lowBit) & m_mask;
        if (m_signBit && (value & m_signBit))
            return int64_t(value) - int64_t(m_mask) - 1;
        return int64_t(value);
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_bitOffset;
    size_t m_width;
    uint16_t m_bitsAllocated;
    unsigned m_lowBit;
    uint32_t m_mask;
    uint32_t m_signBit;
};

// Picks the smallest kind that holds every stored value. Signed 16-bit holds unsigned samples of
// up to 15 bits as non-negative values, so Unsigned16 is used only when all 16 bits are stored and
// unsigned; the 32-bit kinds follow the same rule. Signed 8-bit samples become Signed16.
int GreyKind(uint16_t bitsAllocated, uint16_t bitsStored, bool isSigned)
{
    if (bitsAllocated == 1 || (bitsAllocated == 8 && !isSigned))
        return DcmImageGrey8;
    if (bitsAllocated <= 16)
        return isSigned || bitsStored <= 15 ? DcmImageSigned16 : DcmImageUnsigned16;
    return isSigned || bitsStored <= 31 ? DcmImageSigned32 : DcmImageUnsigned32;
}

bool Allocate(DcmImageInputData& data, int kind, const PixelModule& module)
{
    // The size is computed in 64 bits and refused above UINT32_MAX, so the uint32_t cast into
    // byteCount loses nothing. For example, 65535 x 65535 RGB pixels need about 12.9e9 bytes and
    // are refused.
    const uint64_t bytes = uint64_t(module.PixelCount()) * PixelBytes(kind);
    if (bytes > UINT32_MAX)
        return false;
    data.buffer = new (std::nothrow) unsigned char[size_t(bytes)];
    if (!data.buffer)
        return false;
    data.ownsBuffer = 1;
    data.kind = kind;
    data.byteCount = uint32_t(bytes);
    data.rows = module.rows;
    data.columns = module.columns;
    return true;
}

// T(samples[i]) narrows the int64 value, and GreyKind chose T so that the masked stored value
// fits.
template <typename T>
void WriteGrey(const SampleReader& samples, size_t count, unsigned char* buffer)
{
    T* out = reinterpret_cast<T*>(buffer);
    for (size_t i = 0; i < count; ++i)
        out[i] = T(samples[i]);
}

bool ConvertGrey(const PixelModule& module, const RawFrame& raw, DcmImageInputData& data)
{
    const SampleReader samples(raw, module.bitsAllocated);
    const size_t count = module.PixelCount();
    // A frame may hold more samples than rows times columns, and only the first count are used.
    // Too few refuses the frame before any buffer is allocated.
    if (samples.Count() < count)
        return false;
    int kind = GreyKind(module.bitsAllocated, raw.bitsStored, raw.isSigned);
    if (!Allocate(data, kind, module))
        return false;
    switch (kind) {
    case DcmImageGrey8:
        WriteGrey<uint8_t>(samples, count, data.buffer);
        break;
    case DcmImageSigned16:
        WriteGrey<int16_t>(samples, count, data.buffer);
        break;
    case DcmImageUnsigned16:
        WriteGrey<uint16_t>(samples, count, data.buffer);
        break;
    case DcmImageSigned32:
        WriteGrey<int32_t>(samples, count, data.buffer);
        break;
    default:
        WriteGrey<uint32_t>(samples, count, data.buffer);
        break;
    }
    // MONOCHROME1 is a flag OR-ed onto the kind, so code reading the kind takes DcmBaseKind first,
    // as PixelBytes does.
    if (module.photometric == "MONOCHROME1")
        data.kind |= DcmImageMonochrome1;
    return true;
}

uint8_t ClampByte(double value)
{
    // Rounds to the nearest integer, then clamps to 0..255.
    return uint8_t(std::min(255.0, std::max(0.0, std::nearbyint(value))));
}

// Full-range YCbCr (PS3.3 C.7.6.3.1.2) to RGB.
void YbrToRgb(int y, int cb, int cr, uint8_t* rgb)
{
    // With y = 128, cb = 128 and cr = 255, red is 128 + 1.402 * 127 = 306.1, which is clamped to
    // 255.
    rgb[0] = ClampByte(y + 1.402 * (cr - 128));
    rgb[1] = ClampByte(y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128));
    rgb[2] = ClampByte(y + 1.772 * (cb - 128));
}

bool ConvertColour(const PixelModule& module, const RawFrame& raw, DcmImageInputData& data)
{
    const SampleReader samples(raw, module.bitsAllocated);
    const size_t count = module.PixelCount();
    // Only RGB and YBR_FULL are accepted here, so YBR_FULL_422 of more than 8 bits is refused.
    const bool ybr = raw.photometric == "YBR_FULL";
    if (raw.photometric != "RGB" && !ybr)
        return false;
    if (samples.Count() < count * 3 || !Allocate(data, DcmImageRGB, module))
        return false;
    // Samples of more than 8 bits keep their high 8 bits; fewer are stretched to 0..255.
    const unsigned bits = raw.bitsStored;
    const uint32_t maximum = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // Negative samples become 0. With 12 stored bits, 4095 >> 4 gives 255; with 4 stored bits, 15
    // * 255 / 15 gives 255 and 7 * 255 / 15 gives 119.
    auto toByte = [&](int64_t value) -> int {
        const uint32_t v = uint32_t(std::max<int64_t>(0, value));
        if (bits > 8)
            return int(v >> (bits - 8));
        return bits == 8 ? int(v) : int(v * 255 / maximum);
    };
    for (size_t p = 0; p < count; ++p) {
        int s[3];
        for (size_t c = 0; c < 3; ++c)
            s[c] = toByte(samples[raw.planar ? c * count + p : p * 3 + c]);
        uint8_t* out = data.buffer + p * 3;
        if (ybr) {
            YbrToRgb(s[0], s[1], s[2], out);
        } else {
            out[0] = uint8_t(s[0]);
            out[1] = uint8_t(s[1]);
            out[2] = uint8_t(s[2]);
        }
    }
    return true;
}

// YBR_FULL_422 as stored natively: Y1 Y2 Cb Cr for each pair of pixels in a row.
bool ConvertSubsampled(const PixelModule& module, const RawFrame& raw, DcmImageInputData& data)
{
    const size_t count = module.PixelCount();
    // Each pair of pixels takes four bytes, so a 4 x 2 frame of 8 pixels needs 16 bytes.
    if (raw.bytes.size() < count * 2 || !Allocate(data, DcmImageRGB, module))
        return false;
    for (size_t p = 0; p + 1 < count; p += 2) {
        const uint8_t* in = raw.bytes.data() + p * 2;
        // Both pixels of a pair share the Cb and Cr at in[2] and in[3].
        YbrToRgb(in[0], in[2], in[3], data.buffer + p * 3);
        YbrToRgb(in[1], in[2], in[3], data.buffer + (p + 1) * 3);
    }
    return true;
}

bool ConvertPalette(DcmItem& dataset, const PixelModule& module, const RawFrame& raw, DcmImageInputData& data)
{
    PaletteLut lut;
    const SampleReader samples(raw, module.bitsAllocated);
    const size_t count = module.PixelCount();
    // The lookup table is read before Allocate, so a dataset without a usable table leaves data
    // without a new buffer.
    if (!ReadPaletteLut(dataset, raw.isSigned, lut) || samples.Count() < count || !Allocate(data, DcmImageRGB, module))
        return false;
    for (size_t p = 0; p < count; ++p) {
        const size_t index = lut.Index(samples[p]);
        uint8_t* out = data.buffer + p * 3;
        out[0] = lut.red[index];
        out[1] = lut.green[index];
        out[2] = lut.blue[index];
    }
    return true;
}

} // namespace

bool ConvertFrame(DcmItem& dataset, const PixelModule& module, const RawFrame& raw, DcmImageInputData& data)
{
    // 12 stored bits at low bit 4 fit 16 allocated bits; at low bit 5 they would reach bit 16 and
    // are refused.
    if (raw.bitsStored == 0 || raw.lowBit + raw.bitsStored > module.bitsAllocated)
        return false;
    if (module.samplesPerPixel == 3) {
        // Only 8-bit YBR_FULL_422 is read in its subsampled byte layout.
        if (raw.photometric == "YBR_FULL_422" && module.bitsAllocated == 8)
            return ConvertSubsampled(module, raw, data);
        return ConvertColour(module, raw, data);
    }
    if (raw.photometric == "PALETTE COLOR")
        return ConvertPalette(dataset, module, raw, data);
    return ConvertGrey(module, raw, data);
}
