/*
 * Decodes one JPEG 2000 frame from memory with OpenJPEG, whether a bare codestream or one wrapped
 * in JP2 boxes, into interleaved 32-bit samples. DecodeJ2k first locates the codestream
 * (FindJp2Codestream for JP2) and checks its SIZ marker against the expected frame shape with
 * SizFits. Only then does it feed the buffer to an OpenJPEG decoder through the MemoryStream read,
 * skip and seek callbacks. The codec, stream and image are held by unique_ptr deleters, so early
 * returns free them. OpenJPEG's messages go to a handler that drops them.
 */
#include "J2kDecoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const uint8_t codestreamStart[] = {0xFF, 0x4F, 0xFF, 0x51};
const uint8_t jp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

// A cursor over the caller's buffer, handed to OpenJPEG as stream user data. The callbacks below
// keep offset between 0 and size.
struct MemoryStream
{
    const uint8_t* data;
    size_t size;
    size_t offset;
};

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T count, void* user)
{
    MemoryStream* stream = static_cast<MemoryStream*>(user);
    const size_t available = stream->size - stream->offset;
    // OpenJPEG takes (OPJ_SIZE_T)-1 from a read callback as the end of the stream.
    if (available == 0)
        return OPJ_SIZE_T(-1);
    const size_t n = std::min<size_t>(count, available);
    std::memcpy(buffer, stream->data + stream->offset, n);
    stream->offset += n;
    return n;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user)
{
    MemoryStream* stream = static_cast<MemoryStream*>(user);
    if (count < 0) {
        // Backward skips stop at the start of the buffer and forward skips at its end. The return
        // is the signed distance actually moved: skipping -10 from offset 4 moves back 4 and
        // returns -4.
        const size_t back = std::min<size_t>(size_t(-count), stream->offset);
        stream->offset -= back;
        return -OPJ_OFF_T(back);
    }
    const size_t n = std::min<size_t>(size_t(count), stream->size - stream->offset);
    stream->offset += n;
    return OPJ_OFF_T(n);
}

OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user)
{
    MemoryStream* stream = static_cast<MemoryStream*>(user);
    // Positions past the end are refused. Seeking exactly to size is allowed and leaves nothing to
    // read.
    if (position < 0 || size_t(position) > stream->size)
        return OPJ_FALSE;
    stream->offset = size_t(position);
    return OPJ_TRUE;
}

// Used for info, warning and error messages alike. A decoding failure reaches the caller only as
// DecodeJ2k's false return.
void Quiet(const char*, void*) {}

struct CodecDeleter
{
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter
{
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter
{
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// Reads count bytes as a big-endian integer; bytes 01 02 give 0x0102. count must be at most 4 for
// the value to fit.
uint32_t BigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The codestream of a JP2 file: the contents of its top-level 'jp2c' box.
bool FindJp2Codestream(const uint8_t* data, size_t size, const uint8_t*& codestream, size_t& length)
{
    const uint32_t codestreamBox = 0x6A703263; // "jp2c"
    size_t at = 0;
    // Walks the top-level boxes. Each box starts with a 32-bit length that includes its header,
    // followed by a 32-bit type. at only advances by a box length already checked to fit, so size
    // - at cannot wrap.
    while (size - at >= 8) {
        uint64_t box = BigEndian(data + at, 4);
        size_t header = 8;
        if (box == 1) { // the length follows as 64 bits
            if (size - at < 16)
                return false;
            // The 64-bit length fills bytes 8 to 15 after the type, so the header is 16 bytes.
            box = uint64_t(BigEndian(data + at + 8, 4)) << 32 | BigEndian(data + at + 12, 4);
            header = 16;
        } else if (box == 0) { // up to the end
            box = size - at;
        }
        // A length shorter than its own header, or one reaching past the data, stops the walk.
        // This also means at always advances by at least 8.
        if (box < header || box > size - at)
            return false;
        if (BigEndian(data + at + 4, 4) == codestreamBox) {
            codestream = data + at + header;
            length = size_t(box) - header;
            return true;
        }
        at += size_t(box);
    }
    return false;
}

// The SIZ marker, which follows the start of the codestream, against the frame the dataset
// describes: image size, components, their bits and sampling. The decoder makes a record of a
// few kilobytes for every tile from this marker alone, so the tile grid may have at most 4,096
// tiles, or one per 64 x 64 pixels in a larger frame. Checked before the decoder sees the data.
bool SizFits(const uint8_t* codestream, size_t size, const J2kFrameShape& shape)
{
    // SOC, SIZ; Lsiz, Rsiz, then Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz, XTOsiz, YTOsiz (32 bits
    // each), Csiz, and Ssiz, XRsiz, YRsiz for each component.
    const size_t fixedPart = 42;
    if (size < fixedPart || std::memcmp(codestream, codestreamStart, sizeof(codestreamStart)) != 0)
        return false;
    const auto word = [&](size_t at) { return BigEndian(codestream + at, 4); };
    // Csiz sits at byte 40: 2 bytes of SOC, 2 of SIZ, 2 of Lsiz, 2 of Rsiz, then eight 32-bit
    // fields.
    const uint32_t components = BigEndian(codestream + 40, 2);
    // Lsiz counts from itself: 2 (Lsiz) + 2 (Rsiz) + 32 (eight fields) + 2 (Csiz) = 38, plus 3
    // bytes per component, so 3 components need an Lsiz of 47. The buffer must also hold every
    // component entry read below.
    if (BigEndian(codestream + 4, 2) != 38 + 3 * components || size < fixedPart + 3 * size_t(components))
        return false;
    const uint32_t right = word(8), bottom = word(12), left = word(16), top = word(20);
    const uint32_t tileWidth = word(24), tileHeight = word(28), tileLeft = word(32), tileTop = word(36);
    // The image area is Xsiz - XOsiz by Ysiz - YOsiz and must equal the dataset's frame exactly.
    // For example, Xsiz 612 with XOsiz 100 gives a width of 512.
    if (right <= left || bottom <= top || right - left != uint32_t(shape.width) ||
        bottom - top != uint32_t(shape.height) || components != uint32_t(shape.components))
        return false;
    // A zero tile size would divide by zero below. The tile grid's origin may not lie right of or
    // below the image origin.
    if (tileWidth == 0 || tileHeight == 0 || tileLeft > left || tileTop > top)
        return false;
    // Tiles are counted from the grid origin, rounding up in each direction, in 64 bits so the
    // product cannot overflow. A 512 x 512 frame with 256-pixel tiles from 0 has 2 x 2 = 4 tiles.
    // An 8192 x 8192 frame raises the limit to 16,384 tiles.
    const uint64_t tiles = (uint64_t(right - tileLeft) + tileWidth - 1) / tileWidth *
                           ((uint64_t(bottom - tileTop) + tileHeight - 1) / tileHeight);
    if (tiles > std::max<uint64_t>(4096, uint64_t(shape.width) * uint64_t(shape.height) / (64 * 64)))
        return false;
    for (uint32_t c = 0; c < components; ++c) {
        const uint8_t* component = codestream + fixedPart + 3 * c;
        // The low 7 bits of Ssiz hold the precision minus 1. Each component must fit within
        // maximumPrecision and be unsubsampled, with XRsiz and YRsiz both 1.
        const int precision = (component[0] & 0x7F) + 1;
        if (precision > shape.maximumPrecision || component[1] != 1 || component[2] != 1)
            return false;
    }
    return true;
}

} // namespace

bool StartsJ2k(const uint8_t* data, size_t size)
{
    // True when either the bare codestream start or the JP2 signature opens the data; each test
    // first checks that there are enough bytes to compare.
    return (size >= sizeof(codestreamStart) &&
            std::memcmp(data, codestreamStart, sizeof(codestreamStart)) == 0) ||
           (size >= sizeof(jp2Signature) && std::memcmp(data, jp2Signature, sizeof(jp2Signature)) == 0);
}

bool DecodeJ2k(const uint8_t* data, size_t size, const J2kFrameShape& shape, J2kImage& image)
{
    if (!data || !StartsJ2k(data, size))
        return false;
    // Only the JP2 form selects the JP2 codec and needs its codestream box found. A bare
    // codestream is checked as it stands.
    const bool jp2 =
        size >= sizeof(jp2Signature) && std::memcmp(data, jp2Signature, sizeof(jp2Signature)) == 0;
    const uint8_t* codestream = data;
    size_t codestreamSize = size;
    if ((jp2 && !FindJp2Codestream(data, size, codestream, codestreamSize)) ||
        !SizFits(codestream, codestreamSize, shape))
        return false;

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return false;
    opj_set_info_handler(codec.get(), Quiet, nullptr);
    opj_set_warning_handler(codec.get(), Quiet, nullptr);
    opj_set_error_handler(codec.get(), Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return false;

    // The stream covers the whole buffer, not just the located codestream, because the JP2 codec
    // reads the boxes itself. memory is declared before stream, so it outlives the stream that
    // points to it.
    MemoryStream memory{data, size, 0};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream)
        return false;
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    // Giving the total length lets OpenJPEG know where the data ends before it reads.
    opj_stream_set_user_data_length(stream.get(), size);
    opj_stream_set_read_function(stream.get(), ReadStream);
    opj_stream_set_skip_function(stream.get(), SkipStream);
    opj_stream_set_seek_function(stream.get(), SeekStream);

    opj_image_t* raw = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &raw))
        return false;
    std::unique_ptr<opj_image_t, ImageDeleter> decoded(raw);
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return false;

    const opj_image_t& result = *decoded;
    if (result.numcomps == 0 || !result.comps)
        return false;
    const opj_image_comp_t& first = result.comps[0];
    // Each component must have data and match the first in size, precision and sign, with no
    // subsampling. That way one width, height and precision describe the whole image.
    for (OPJ_UINT32 c = 0; c < result.numcomps; ++c) {
        const opj_image_comp_t& comp = result.comps[c];
        if (!comp.data || comp.w != first.w || comp.h != first.h || comp.prec != first.prec ||
            comp.sgnd != first.sgnd || comp.dx != 1 || comp.dy != 1)
            return false;
    }
    // Bounds the values copied into J2kImage's int fields. A precision of 1 to 32 bits fits the
    // int32 samples.
    if (first.w == 0 || first.h == 0 || first.w > 65535 || first.h > 65535 || first.prec == 0 ||
        first.prec > 32)
        return false;

    image.width = int(first.w);
    image.height = int(first.h);
    image.components = int(result.numcomps);
    image.precision = int(first.prec);
    image.isSigned = first.sgnd != 0;
    const size_t pixels = size_t(first.w) * first.h;
    image.samples.resize(pixels * result.numcomps);
    // OpenJPEG's planar component buffers are interleaved: sample i of component c goes to index i
    // * numcomps + c. With 3 components, pixel 2's second component lands at index 7.
    for (OPJ_UINT32 c = 0; c < result.numcomps; ++c) {
        const OPJ_INT32* source = result.comps[c].data;
        for (size_t i = 0; i < pixels; ++i)
            image.samples[i * result.numcomps + c] = source[i];
    }
    return true;
}
