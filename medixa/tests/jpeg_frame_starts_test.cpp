#include "DecodedImage.h"
#include "DicomFixture.h"

#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Multi-frame JPEG and JPEG-LS images, encoded here with one fragment per frame, then written
// again with each frame's codestream in several fragments: without an offset table a frame
// starts at a fragment that starts with a start of image marker.
struct CodecCase
{
    const char* name;
    E_TransferSyntax syntax;
    uint16_t bitsStored;
    bool lossless;
};

void PrintTo(const CodecCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr uint16_t kRows = 48;
constexpr uint16_t kColumns = 64;
constexpr int kFrames = 3;

std::unique_ptr<DcmRepresentationParameter> EncoderParameter(const CodecCase& c)
{
    if (c.syntax == EXS_JPEGLSLossless)
        return std::make_unique<DJLSRepresentationParameter>(0, OFTrue);
    if (c.lossless)
        return std::make_unique<DJ_RPLossless>();
    return std::make_unique<DJ_RPLossy>(90);
}

// Native little-endian samples of every frame: a ramp that differs from frame to frame.
Bytes NativeFrames(const CodecCase& c)
{
    const uint32_t range = 1u << c.bitsStored;
    const size_t width = c.bitsStored > 8 ? 2 : 1;
    Bytes bytes;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (uint32_t y = 0; y < kRows; ++y) {
            for (uint32_t x = 0; x < kColumns; ++x) {
                const uint32_t value = (x * 997 + y * 263 + uint32_t(frame) * 4099) % range;
                for (size_t b = 0; b < width; ++b)
                    bytes.push_back(uint8_t(value >> (8 * b)));
            }
        }
    }
    return bytes;
}

DicomFixture Image(const CodecCase& c)
{
    const uint16_t bitsAllocated = c.bitsStored > 8 ? 16 : 8;
    return DicomFixture(kRows, kColumns, "MONOCHROME2", bitsAllocated, c.bitsStored, 0, kFrames);
}

// Each frame's codestream, as DCMTK's encoder writes it: one fragment a frame.
std::vector<Bytes> EncodedFrames(const CodecCase& c)
{
    DJEncoderRegistration::registerCodecs();
    DJLSEncoderRegistration::registerCodecs();
    DicomFixture native = Image(c);
    const Bytes samples = NativeFrames(c);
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
std::vector<Bytes> InPieces(const Bytes& codestream, size_t parts)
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
std::string SaveFragments(const CodecCase& c, const std::vector<Bytes>& fragments, const std::vector<Uint32>& offsets)
{
    DicomFixture fixture = Image(c);
    fixture.SetFragments(c.syntax, fragments, offsets);
    return fixture.Save();
}

// The file of the frames with each in parts fragments, under the given offset table.
std::string WithFragments(const CodecCase& c, const std::vector<Bytes>& frames, size_t parts,
                          const std::vector<Uint32>& offsets = {})
{
    std::vector<Bytes> fragments;
    for (const Bytes& frame : frames) {
        const std::vector<Bytes> pieces = InPieces(frame, parts);
        fragments.insert(fragments.end(), pieces.begin(), pieces.end());
    }
    return SaveFragments(c, fragments, offsets);
}

Bytes DecodedFrame(const std::string& path, unsigned long frame)
{
    DecodedImage image(path, frame);
    EXPECT_TRUE(image.decoded) << "frame " << frame;
    return image.decoded ? Bytes(image.data.buffer, image.data.buffer + image.data.byteCount) : Bytes();
}

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const auto differ = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", the first different at " << (differ.first - expected.begin());
}

class JpegFrameStarts : public ::testing::TestWithParam<CodecCase>
{
  protected:
    // Each frame decoded from its one fragment; a lossless codec gives the samples encoded.
    void SetUp() override
    {
        frames = EncodedFrames(GetParam());
        ASSERT_EQ(size_t(kFrames), frames.size());
        const std::string single = WithFragments(GetParam(), frames, 1);
        const Bytes native = NativeFrames(GetParam());
        const size_t frameBytes = native.size() / kFrames;
        for (unsigned long frame = 0; frame < kFrames; ++frame) {
            expected.push_back(DecodedFrame(single, frame));
            if (GetParam().lossless)
                ASSERT_TRUE(SameBytes(
                    Bytes(native.begin() + frame * frameBytes, native.begin() + (frame + 1) * frameBytes),
                    expected.back()))
                    << "frame " << frame;
        }
        ASSERT_NE(expected[0], expected[1]);
        ASSERT_NE(expected[1], expected[2]);
    }

    std::vector<Bytes> frames;
    std::vector<Bytes> expected;
};

TEST_P(JpegFrameStarts, FramesInSeveralFragmentsWithoutAnOffsetTable)
{
    for (const size_t parts : {2, 3}) {
        const std::string path = WithFragments(GetParam(), frames, parts);
        for (unsigned long frame = 0; frame < kFrames; ++frame)
            EXPECT_TRUE(SameBytes(expected[frame], DecodedFrame(path, frame)))
                << parts << " fragments, frame " << frame;
    }
}

// A table whose entries do not fall on fragment starts (here those after the first are 2 bytes
// into their frame) does not say where the frames are; the start markers do.
TEST_P(JpegFrameStarts, AnOffsetTableThatDisagreesWithTheFragmentsIsNotFollowed)
{
    std::vector<Uint32> offsets;
    Uint32 position = 0;
    for (const Bytes& frame : frames) {
        offsets.push_back(position == 0 ? 0 : position + 2);
        for (const Bytes& piece : InPieces(frame, 2))
            position += Uint32(8 + piece.size() + piece.size() % 2);
    }
    const std::string path = WithFragments(GetParam(), frames, 2, offsets);
    for (unsigned long frame = 0; frame < kFrames; ++frame)
        EXPECT_TRUE(SameBytes(expected[frame], DecodedFrame(path, frame))) << "frame " << frame;
}

// A table with an entry for each frame, the first 0, each at a fragment start, but each after
// the first one fragment early: at the last fragment of the frame before.
TEST_P(JpegFrameStarts, AnOffsetTableOneFragmentEarlyIsNotFollowed)
{
    std::vector<Uint32> early{0};
    Uint32 position = 0;
    for (size_t f = 0; f + 1 < frames.size(); ++f) {
        const std::vector<Bytes> pieces = InPieces(frames[f], 2);
        position += Uint32(8 + pieces[0].size() + pieces[0].size() % 2);
        early.push_back(position);
        position += Uint32(8 + pieces[1].size() + pieces[1].size() % 2);
    }
    const std::string path = WithFragments(GetParam(), frames, 2, early);
    for (unsigned long frame = 0; frame < kFrames; ++frame)
        EXPECT_TRUE(SameBytes(expected[frame], DecodedFrame(path, frame))) << "frame " << frame;
}

// A frame's codestream with another frame's whole codestream in a comment segment after its start
// of image, as a thumbnail: a fragment up to the thumbnail, one from the thumbnail's start of image
// (FF D8 FF, as at the start of a frame), and, in three pieces, the rest in a third fragment.
std::vector<Bytes> WithThumbnail(const Bytes& codestream, const Bytes& thumbnail, size_t parts)
{
    const size_t segment = 2 + thumbnail.size();
    const Bytes head{0xFF, 0xD8, 0xFF, 0xFE, uint8_t(segment >> 8), uint8_t(segment)};
    Bytes rest = thumbnail;
    rest.insert(rest.end(), codestream.begin() + 2, codestream.end());
    if (parts == 2)
        return {head, rest};
    const size_t cut = (thumbnail.size() + 2) & ~size_t(1);
    return {head, Bytes(rest.begin(), rest.begin() + cut), Bytes(rest.begin() + cut, rest.end())};
}

// Fragments of every frame with a thumbnail, that of the frame two on, and their offsets.
struct ThumbnailFile
{
    std::vector<Bytes> fragments;
    std::vector<Uint32> frameOffsets;     // where each frame starts
    std::vector<Uint32> thumbnailOffsets; // where each frame's thumbnail fragment starts
};

ThumbnailFile WithThumbnails(const std::vector<Bytes>& frames, size_t parts)
{
    ThumbnailFile file;
    Uint32 position = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::vector<Bytes> pieces = WithThumbnail(frames[f], frames[(f + 2) % frames.size()], parts);
        file.frameOffsets.push_back(position);
        for (size_t p = 0; p < pieces.size(); ++p) {
            if (p == 1)
                file.thumbnailOffsets.push_back(position);
            position += Uint32(8 + pieces[p].size() + pieces[p].size() % 2);
            file.fragments.push_back(pieces[p]);
        }
    }
    return file;
}

// Twice as many fragments start with a start of image as there are frames: each frame is found
// by following its codestream to its end of image, and an offset table is followed only where the
// codestreams agree with it.
TEST_P(JpegFrameStarts, AThumbnailInAFrameIsNoFrameStart)
{
    for (const size_t parts : {2, 3}) {
        const ThumbnailFile file = WithThumbnails(frames, parts);
        std::vector<Uint32> atThumbnails{0};
        atThumbnails.insert(atThumbnails.end(), file.thumbnailOffsets.begin(),
                            file.thumbnailOffsets.end() - 1);
        const struct
        {
            const char* name;
            std::vector<Uint32> offsets;
        } tables[] = {
            {"no offset table", {}},
            {"a short offset table", {0}},
            {"a right offset table", file.frameOffsets},
            {"an offset table at the thumbnails", atThumbnails},
        };
        for (const auto& table : tables) {
            const std::string path = SaveFragments(GetParam(), file.fragments, table.offsets);
            for (unsigned long frame = 0; frame < kFrames; ++frame)
                EXPECT_TRUE(SameBytes(expected[frame], DecodedFrame(path, frame)))
                    << parts << " fragments a frame, " << table.name << ", frame " << frame;
        }
    }
}

// Frames followed to their ends are kept with the loaded file: asked for in any order, each is
// its own.
TEST_P(JpegFrameStarts, FramesFollowedOnceAreReadInAnyOrder)
{
    const ThumbnailFile thumbnails = WithThumbnails(frames, 3);
    const std::string path = SaveFragments(GetParam(), thumbnails.fragments, {});
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(path.c_str(), false));
    for (const unsigned long frame : {2ul, 0ul, 1ul, 2ul, 1ul}) {
        DcmImageInputData data;
        ASSERT_TRUE(GXDcmUtil::GetImageInputData(file.GetDataset(), &data, frame)) << "frame " << frame;
        EXPECT_TRUE(SameBytes(expected[frame], Bytes(data.buffer, data.buffer + data.byteCount)))
            << "frame " << frame;
        data.Release();
    }
}

// A frame whose codestream ends too early (its last bytes, the end of image among them, cut
// away): with the thumbnails no fragment start says where the frames after it begin, and they
// are refused rather than read from other fragments.
TEST_P(JpegFrameStarts, FramesAfterACodestreamThatCannotBeFollowedAreRefused)
{
    std::vector<Bytes> cut = frames;
    cut[1].resize(cut[1].size() - 8);
    const ThumbnailFile file = WithThumbnails(cut, 2);
    const std::string path = SaveFragments(GetParam(), file.fragments, {});
    EXPECT_TRUE(SameBytes(expected[0], DecodedFrame(path, 0)));
    for (unsigned long frame = 1; frame < kFrames; ++frame)
        EXPECT_FALSE(DecodedImage(path, frame).decoded) << "frame " << frame;
}

// pydicom's JPEG and JPEG-LS images, whose codestreams were written by other encoders (with
// application segments, restart markers, colour transforms): each made a file of 3 frames of
// its codestream with a thumbnail that starts a fragment, each frame followed to its end of
// image and decoded as the image's one frame.
class RealCodestreams : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RealCodestreams, AreFollowedToTheirEndOfImage)
{
    const std::string original = TestFile(GetParam());
    const DecodedImage single(original);
    ASSERT_TRUE(single.decoded);
    const Bytes expectedFrame(single.data.buffer, single.data.buffer + single.data.byteCount);
    Bytes codestream;
    for (const Bytes& fragment : ReadFragments(original))
        codestream.insert(codestream.end(), fragment.begin(), fragment.end());
    ASSERT_GT(codestream.size(), 4u);

    const Bytes thumbnail{0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
    std::vector<Bytes> fragments;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<Bytes> pieces = WithThumbnail(codestream, thumbnail, 2);
        fragments.insert(fragments.end(), pieces.begin(), pieces.end());
    }
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(original.c_str()).good());
    DcmDataset& dataset = *file.getDataset();
    const E_TransferSyntax syntax = dataset.getOriginalXfer();
    dataset.putAndInsertString(DCM_NumberOfFrames, "3");
    DicomFixture::PutFragments(dataset, syntax, fragments, {});
    const std::string path = DicomFixture::SaveFile(file, syntax);
    for (unsigned long frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(SameBytes(expectedFrame, DecodedFrame(path, frame))) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(TestFiles, RealCodestreams,
                         ::testing::Values("JPEG-lossy.dcm", "JPGExtended.dcm",
                                           "MR_small_jpeg_ls_lossless.dcm", "SC_jpeg_no_color_transform.dcm",
                                           "SC_rgb_dcmtk_+eb+cr.dcm", "SC_rgb_dcmtk_+eb+cy+s4.dcm",
                                           "SC_jpeg_no_color_transform_2.dcm", "SC_rgb_jpeg_app14_dcmd.dcm",
                                           "SC_rgb_jpeg_gdcm.dcm", "SC_rgb_jpeg_lossy_gdcm.dcm",
                                           "SC_rgb_small_odd_jpeg.dcm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return NamePart(info.param);
                         });

const CodecCase codecs[] = {
    {"baseline", EXS_JPEGProcess1, 8, false},
    {"extended", EXS_JPEGProcess2_4, 12, false},
    {"lossless", EXS_JPEGProcess14SV1, 16, true},
    {"JPEG_LS", EXS_JPEGLSLossless, 16, true},
};
INSTANTIATE_TEST_SUITE_P(Codecs, JpegFrameStarts, ::testing::ValuesIn(codecs),
                         [](const ::testing::TestParamInfo<CodecCase>& info) { return info.param.name; });

} // namespace
