/*
 * Encodes one grey image as a lossless JPEG 2000 codestream in memory. The samples are copied into
 * a single OpenJPEG image component, and OpenJPEG's output stream is routed to callbacks that
 * write, skip and seek within a byte vector. Setup, start, encode and end of compression run in
 * that order, and any failure gives an empty result. The image, codec and stream are held by
 * unique_ptrs, so every early return destroys them.
 */
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// A grey image encoded as a reversible (lossless) JPEG 2000 codestream by OpenJPEG; empty when
// it does not encode. samples: rows x columns values of bitsStored bits, unsigned.
inline std::vector<uint8_t> EncodeJ2kLossless(const std::vector<uint32_t>& samples, uint32_t rows,
                                              uint32_t columns, uint32_t bitsStored)
{
    // In-memory sink for the stream callbacks: bytes holds the output, and at is the cursor where
    // the next write lands, which can lie before the end after a seek.
    struct Output
    {
        std::vector<uint8_t> bytes;
        size_t at = 0;
    } output;
    opj_image_cmptparm_t component{};
    component.dx = component.dy = 1;
    component.w = columns;
    component.h = rows;
    component.prec = bitsStored;
    // OpenJPEG allocates the component's data array here, sized from w × h, which the copy loop
    // below depends on.
    std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)> image(
        opj_image_create(1, &component, OPJ_CLRSPC_GRAY), opj_image_destroy);
    std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)> codec(opj_create_compress(OPJ_CODEC_J2K),
                                                                     opj_destroy_codec);
    std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE), opj_stream_destroy);
    // The size check also guards the copy loop: with 48 rows and 64 columns, exactly 3072 samples
    // are required.
    if (!image || !codec || !stream || samples.size() != size_t(rows) * columns)
        return {};
    // The image area runs from the default origin 0 to x1 and y1, so it matches the component's
    // width and height.
    image->x1 = columns;
    image->y1 = rows;
    for (size_t i = 0; i < samples.size(); ++i)
        image->comps[0].data[i] = OPJ_INT32(samples[i]);

    opj_stream_set_user_data(stream.get(), &output, nullptr);
    // Grows the vector only when the write reaches past its end, so a write after a seek back
    // overwrites bytes in place instead of appending.
    opj_stream_set_write_function(stream.get(), [](void* data, OPJ_SIZE_T size, void* user) -> OPJ_SIZE_T {
        auto& out = *static_cast<Output*>(user);
        if (out.bytes.size() < out.at + size)
            out.bytes.resize(out.at + size);
        std::memcpy(out.bytes.data() + out.at, data, size);
        out.at += size;
        return size;
    });
    // Moves the cursor without writing; any gap is zero-filled by the resize of the next write
    // past the end.
    opj_stream_set_skip_function(stream.get(), [](OPJ_OFF_T size, void* user) -> OPJ_OFF_T {
        static_cast<Output*>(user)->at += size_t(size);
        return size;
    });
    opj_stream_set_seek_function(stream.get(), [](OPJ_OFF_T at, void* user) -> OPJ_BOOL {
        static_cast<Output*>(user)->at = size_t(at);
        return OPJ_TRUE;
    });
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters); // reversible wavelet, one lossless layer
    // Three resolution levels, meaning two wavelet decompositions, in place of the default count.
    parameters.numresolution = 3;
    if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        return {};
    // The result is the vector, whose size is the furthest point any write reached, not the
    // cursor's last position.
    return output.bytes;
}
