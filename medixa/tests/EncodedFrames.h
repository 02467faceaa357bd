#pragma once

#include "DecodedImage.h"
#include "DicomFixture.h"
#include "J2kEncoder.h"

#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

// Multi-frame images of every codec whose frames are codestreams (JPEG, JPEG-LS, JPEG 2000),
// each frame a different picture, encoded here with one fragment a frame and then written again
// with the codestreams cut into fragments in other ways.
struct CodecCase
{
    const char* name;
    E_TransferSyntax syntax;
    uint16_t bitsStored;
    bool lossless;
};

inline void PrintTo(const CodecCase& c, std::ostream* out)
{
    *out << c.name;
}

inline bool IsJ2k(const CodecCase& c)
{
    return c.syntax == EXS_JPEG2000LosslessOnly;
}

constexpr uint16_t kFrameRows = 48;
constexpr uint16_t kFrameColumns = 64;

// The sample at (x, y) of frame: a ramp that differs from frame to frame, under a bright bar
// 8 columns wide at column 10 x frame (frames 0 to 5 tell apart at a glance).
inline uint32_t FrameSample(const CodecCase& c, int frame, uint32_t x, uint32_t y)
{
    const uint32_t top = (1u << c.bitsStored) - 1;
    const uint32_t bar = uint32_t(frame % 6) * 10;
    if (x >= bar && x < bar + 8)
        return top;
    return (x * 997 + y * 263 + uint32_t(frame) * 4099) % (top / 2);
}

// Native little-endian samples of frames frames.
inline Bytes NativeFrames(const CodecCase& c, int frames)
{
    const size_t width = c.bitsStored > 8 ? 2 : 1;
    Bytes bytes;
    for (int frame = 0; frame < frames; ++frame)
        for (uint32_t y = 0; y < kFrameRows; ++y)
            for (uint32_t x = 0; x < kFrameColumns; ++x)
                for (size_t b = 0; b < width; ++b)
                    bytes.push_back(uint8_t(FrameSample(c, frame, x, y) >> (8 * b)));
    return bytes;
}

// One frame of NativeFrames.
inline Bytes NativeFrame(const CodecCase& c, int frame)
{
    const Bytes all = NativeFrames(c, frame + 1);
    return Bytes(all.end() - std::ptrdiff_t(all.size() / size_t(frame + 1)), all.end());
}

inline DicomFixture FrameImage(const CodecCase& c, int frames)
{
    const uint16_t bitsAllocated = c.bitsStored > 8 ? 16 : 8;
    return DicomFixture(kFrameRows, kFrameColumns, "MONOCHROME2", bitsAllocated, c.bitsStored, 0, frames);
}

inline std::unique_ptr<DcmRepresentationParameter> EncoderParameter(const CodecCase& c)
{
    if (c.syntax == EXS_JPEGLSLossless)
        return std::make_unique<DJLSRepresentationParameter>(0, OFTrue);
    if (c.lossless)
        return std::make_unique<DJ_RPLossless>();
    return std::make_unique<DJ_RPLossy>(90);
}

// Each frame's codestream: as DCMTK's encoder writes it, one fragment a frame, or for JPEG 2000
// as OpenJPEG does.
inline std::vector<Bytes> EncodedFrames(const CodecCase& c, int frames)
{
    if (IsJ2k(c)) {
        std::vector<Bytes> codestreams;
        for (int frame = 0; frame < frames; ++frame) {
            std::vector<uint32_t> samples;
            for (uint32_t y = 0; y < kFrameRows; ++y)
                for (uint32_t x = 0; x < kFrameColumns; ++x)
                    samples.push_back(FrameSample(c, frame, x, y));
            codestreams.push_back(EncodeJ2kLossless(samples, kFrameRows, kFrameColumns, c.bitsStored));
            EXPECT_FALSE(codestreams.back().empty()) << "frame " << frame;
        }
        return codestreams;
    }
    DJEncoderRegistration::registerCodecs();
    DJLSEncoderRegistration::registerCodecs();
    DicomFixture native = FrameImage(c, frames);
    const Bytes samples = NativeFrames(c, frames);
    if (c.bitsStored > 8)
        native.Dataset().putAndInsertUint16Array(DCM_PixelData,
                                                 reinterpret_cast<const Uint16*>(samples.data()),
                                                 static_cast<unsigned long>(samples.size() / 2));
    else
        native.SetNativePixels(samples);
    const std::unique_ptr<DcmRepresentationParameter> parameter = EncoderParameter(c);
    DcmElement* element = nullptr;
    DcmPixelSequence* sequence = nullptr;
    const OFCondition encoded = native.Dataset().chooseRepresentation(c.syntax, parameter.get());
    EXPECT_TRUE(encoded.good()) << encoded.text();
    if (encoded.bad() || native.Dataset().findAndGetElement(DCM_PixelData, element).bad() ||
        OFstatic_cast(DcmPixelData*, element)
            ->getEncapsulatedRepresentation(c.syntax, parameter.get(), sequence)
            .bad())
        return {};
    return SequenceFragments(*sequence);
}

// The codestream in parts pieces of even length.
inline std::vector<Bytes> InPieces(const Bytes& codestream, size_t parts)
{
    std::vector<Bytes> pieces;
    const size_t step = codestream.size() / parts & ~size_t(1);
    for (size_t i = 0; i < parts; ++i) {
        const size_t end = i + 1 < parts ? (i + 1) * step : codestream.size();
        pieces.emplace_back(codestream.begin() + i * step, codestream.begin() + end);
    }
    return pieces;
}

// The file of the fragments under the given offset table.
inline std::string SaveFragments(const CodecCase& c, int frames, const std::vector<Bytes>& fragments,
                                 const std::vector<Uint32>& offsets)
{
    DicomFixture fixture = FrameImage(c, frames);
    fixture.SetFragments(c.syntax, fragments, offsets);
    return fixture.Save();
}

// The file of the frames with each in parts fragments, under the given offset table.
inline std::string WithFragments(const CodecCase& c, const std::vector<Bytes>& frames, size_t parts,
                                 const std::vector<Uint32>& offsets = {})
{
    std::vector<Bytes> fragments;
    for (const Bytes& frame : frames) {
        const std::vector<Bytes> pieces = InPieces(frame, parts);
        fragments.insert(fragments.end(), pieces.begin(), pieces.end());
    }
    return SaveFragments(c, int(frames.size()), fragments, offsets);
}

// Where a fragment starts among fragments written one after the other: each takes its item
// header and its value padded to an even length.
inline Uint32 FragmentOffset(const std::vector<Bytes>& fragments, size_t index)
{
    Uint32 position = 0;
    for (size_t i = 0; i < index; ++i)
        position += Uint32(8 + fragments[i].size() + fragments[i].size() % 2);
    return position;
}

inline Bytes DecodedFrame(const std::string& path, unsigned long frame)
{
    DecodedImage image(path, frame);
    EXPECT_TRUE(image.decoded) << "frame " << frame;
    return image.decoded ? Bytes(image.data.buffer, image.data.buffer + image.data.byteCount) : Bytes();
}

inline ::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const auto differ = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", the first different at " << (differ.first - expected.begin());
}

// A frame's codestream with another whole codestream, a thumbnail, in a comment segment at the
// first place one may go (after the start of image; for JPEG 2000 after the SIZ segment, with
// a filler byte where the place is odd): a fragment up to the thumbnail, one from the
// thumbnail's start marker (as at the start of a frame), and with three parts the rest from
// just after the thumbnail in a third fragment.
inline std::vector<Bytes> WithThumbnail(const Bytes& codestream, const Bytes& thumbnail, size_t parts,
                                        bool jpeg2000 = false)
{
    const size_t place = jpeg2000 ? 4 + (size_t(codestream[4]) << 8 | codestream[5]) : 2;
    Bytes head(codestream.begin(), codestream.begin() + std::ptrdiff_t(place));
    const size_t fields = jpeg2000 ? 4 : 2; // the length, and JPEG 2000's kind of comment
    const size_t filler = (place + 2 + fields) % 2;
    const size_t segment = fields + filler + thumbnail.size();
    head.insert(head.end(), {0xFF, uint8_t(jpeg2000 ? 0x64 : 0xFE), uint8_t(segment >> 8), uint8_t(segment)});
    if (jpeg2000)
        head.insert(head.end(), {0x00, 0x00}); // binary
    head.insert(head.end(), filler, 0x00);
    Bytes rest = thumbnail;
    rest.insert(rest.end(), codestream.begin() + std::ptrdiff_t(place), codestream.end());
    if (parts == 2)
        return {head, rest};
    const size_t cut = (thumbnail.size() + 2) & ~size_t(1);
    return {head, Bytes(rest.begin(), rest.begin() + std::ptrdiff_t(cut)),
            Bytes(rest.begin() + std::ptrdiff_t(cut), rest.end())};
}

const CodecCase kFrameCodecs[] = {
    {"baseline", EXS_JPEGProcess1, 8, false},          {"extended", EXS_JPEGProcess2_4, 12, false},
    {"lossless", EXS_JPEGProcess14SV1, 16, true},      {"JPEG_LS", EXS_JPEGLSLossless, 16, true},
    {"JPEG_2000", EXS_JPEG2000LosslessOnly, 16, true},
};
