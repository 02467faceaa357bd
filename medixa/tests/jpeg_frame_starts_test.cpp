#include "EncodedFrames.h"

#include <gtest/gtest.h>

namespace {

// Without an offset table that agrees with the fragments, a frame starts at a fragment that
// starts a codestream.
constexpr int kFrames = 3;

class JpegFrameStarts : public ::testing::TestWithParam<CodecCase>
{
  protected:
    // Each frame decoded from its one fragment; a lossless codec gives the samples encoded.
    void SetUp() override
    {
        frames = EncodedFrames(GetParam(), kFrames);
        ASSERT_EQ(size_t(kFrames), frames.size());
        const std::string single = WithFragments(GetParam(), frames, 1);
        const Bytes native = NativeFrames(GetParam(), kFrames);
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

// Fragments of every frame with a thumbnail, that of the frame two on, and their offsets.
struct ThumbnailFile
{
    std::vector<Bytes> fragments;
    std::vector<Uint32> frameOffsets;     // where each frame starts
    std::vector<Uint32> thumbnailOffsets; // where each frame's thumbnail fragment starts
};

ThumbnailFile WithThumbnails(const CodecCase& c, const std::vector<Bytes>& frames, size_t parts)
{
    ThumbnailFile file;
    Uint32 position = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::vector<Bytes> pieces =
            WithThumbnail(frames[f], frames[(f + 2) % frames.size()], parts, IsJ2k(c));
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
        const ThumbnailFile file = WithThumbnails(GetParam(), frames, parts);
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
            const std::string path = SaveFragments(GetParam(), kFrames, file.fragments, table.offsets);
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
    const ThumbnailFile thumbnails = WithThumbnails(GetParam(), frames, 3);
    const std::string path = SaveFragments(GetParam(), kFrames, thumbnails.fragments, {});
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
    const ThumbnailFile file = WithThumbnails(GetParam(), cut, 2);
    const std::string path = SaveFragments(GetParam(), kFrames, file.fragments, {});
    EXPECT_TRUE(SameBytes(expected[0], DecodedFrame(path, 0)));
    for (unsigned long frame = 1; frame < kFrames; ++frame)
        EXPECT_FALSE(DecodedImage(path, frame).decoded) << "frame " << frame;
}

// pydicom's JPEG, JPEG-LS and JPEG 2000 images, whose codestreams were written by other encoders
// (with application segments, restart markers, colour transforms, tile-parts): each made a file
// of 3 frames of its codestream with a thumbnail that starts a fragment, each frame followed to
// its end and decoded as the image's one frame.
class RealCodestreams : public ::testing::TestWithParam<const char*>
{
};

// A JPEG 2000 codestream of one tile-part with that tile-part's length (Psot) set to 0, "to the
// end of the codestream"; empty for other codestreams (pydicom's JPEG 2000 images are all of one).
Bytes WithTilePartToTheEnd(Bytes codestream)
{
    const Bytes startOfTilePart{0xFF, 0x90};
    const size_t at = size_t(
        std::search(codestream.begin(), codestream.end(), startOfTilePart.begin(), startOfTilePart.end()) -
        codestream.begin());
    if (at + 10 > codestream.size())
        return {};
    const uint32_t length = uint32_t(codestream[at + 6]) << 24 | uint32_t(codestream[at + 7]) << 16 |
                            uint32_t(codestream[at + 8]) << 8 | codestream[at + 9];
    const size_t endOfCodestream = codestream.size() - (codestream.back() == 0xD9 ? 2 : 3);
    if (at + length != endOfCodestream)
        return {};
    std::fill(codestream.begin() + std::ptrdiff_t(at) + 6, codestream.begin() + std::ptrdiff_t(at) + 10, 0);
    return codestream;
}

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

    const bool j2k = codestream[0] == 0xFF && codestream[1] == 0x4F;
    const Bytes thumbnail = j2k ? EncodeJ2kLossless(std::vector<uint32_t>(64, 0), 8, 8, 8)
                                : Bytes{0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
    // A JPEG 2000 tile-part that runs to the end of the codestream is followed to its end too.
    const Bytes toTheEnd = j2k ? WithTilePartToTheEnd(codestream) : Bytes();
    ASSERT_EQ(j2k, !toTheEnd.empty());
    for (const Bytes* frameCodestream : std::vector<const Bytes*>{&codestream, &toTheEnd}) {
        if (frameCodestream->empty())
            continue;
        std::vector<Bytes> fragments;
        for (int frame = 0; frame < 3; ++frame) {
            const std::vector<Bytes> pieces = WithThumbnail(*frameCodestream, thumbnail, 2, j2k);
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
            EXPECT_TRUE(SameBytes(expectedFrame, DecodedFrame(path, frame)))
                << "frame " << frame << (frameCodestream == &codestream ? "" : ", tile-part to the end");
    }
}

INSTANTIATE_TEST_SUITE_P(
    TestFiles, RealCodestreams,
    ::testing::Values("JPEG-lossy.dcm", "JPGExtended.dcm", "MR_small_jpeg_ls_lossless.dcm",
                      "SC_jpeg_no_color_transform.dcm", "SC_rgb_dcmtk_+eb+cr.dcm",
                      "SC_rgb_dcmtk_+eb+cy+s4.dcm", "SC_jpeg_no_color_transform_2.dcm",
                      "SC_rgb_jpeg_app14_dcmd.dcm", "SC_rgb_jpeg_gdcm.dcm", "SC_rgb_jpeg_lossy_gdcm.dcm",
                      "SC_rgb_small_odd_jpeg.dcm", "693_J2KI.dcm", "J2K_pixelrep_mismatch.dcm",
                      "MR_small_jp2klossless.dcm", "JPEG2000.dcm", "SC_rgb_gdcm_KY.dcm"),
    [](const ::testing::TestParamInfo<const char*>& info) { return NamePart(info.param); });

INSTANTIATE_TEST_SUITE_P(Codecs, JpegFrameStarts, ::testing::ValuesIn(kFrameCodecs),
                         [](const ::testing::TestParamInfo<CodecCase>& info) { return info.param.name; });

} // namespace
