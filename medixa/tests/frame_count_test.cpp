#include "DicomFixture.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

unsigned long FrameCountOf(const std::string& path)
{
    GXDcmFile file;
    EXPECT_TRUE(file.LoadFile(path.c_str(), false)) << path;
    return GXDcmUtil::GetFrameCount(file.GetDataset());
}

struct GeneratedCase
{
    const char* name;
    const char* numberOfFrames; // null: absent
    std::function<void(DicomFixture&)> pixels;
    unsigned long frames;
};

// Native frames of 2 x 2 pixels of 8 bits: 4 bytes each.
std::function<void(DicomFixture&)> NativeBytes(size_t count)
{
    return [count](DicomFixture& fixture) { fixture.SetNativePixels(Bytes(count, 7)); };
}

// RLE fragments of 10 bytes (18 with their item header), with an offset table or none.
std::function<void(DicomFixture&)> Fragments(size_t count, std::vector<Uint32> offsets)
{
    return [count, offsets](DicomFixture& fixture) {
        fixture.SetFragments(EXS_RLELossless, std::vector<Bytes>(count, Bytes(10, 1)), offsets);
    };
}

const GeneratedCase generatedCases[] = {
    {"AllFramesHeld", "3", NativeBytes(12), 3},
    {"CutInTheMiddleOfFrame3", "5", NativeBytes(10), 2},
    {"MillionsClaimedOverOneFrame", "4000000", NativeBytes(4), 1},
    {"FewerClaimedThanHeld", "2", NativeBytes(16), 2},
    {"NoNumberOfFrames", nullptr, NativeBytes(8), 1},
    {"LessThanOneFrameStillHasItsFirst", "3", NativeBytes(2), 1},
    {"NumberOfFramesZero", "0", NativeBytes(12), 0},
    {"NumberOfFramesNegative", "-2", NativeBytes(12), 0},
    {"NoPixelData", "3", [](DicomFixture&) {}, 0},
    {"OffsetTableReachingPastTheFragments", "4", Fragments(2, {0, 18, 36, 54}), 2},
    {"OffsetTableOfAllFrames", "4", Fragments(4, {0, 18, 36, 54}), 4},
    {"OffsetTableOfFewerEntriesThanFrames", "4", Fragments(4, {0}), 4},
    {"FewerFragmentsThanFrames", "3", Fragments(2, {}), 2},
    {"MoreFragmentsThanFrames", "2", Fragments(5, {}), 2},
    {"FragmentsOfOneFrame", nullptr, Fragments(3, {}), 1},
};

void PrintTo(const GeneratedCase& c, std::ostream* out)
{
    *out << c.name;
}

class GeneratedFrameCount : public ::testing::TestWithParam<GeneratedCase>
{
};

TEST_P(GeneratedFrameCount, IsNumberOfFramesBoundedByThePixelData)
{
    const GeneratedCase& c = GetParam();
    DicomFixture fixture(2, 2, "MONOCHROME2", 8, 8, 0);
    if (c.numberOfFrames)
        fixture.Dataset().putAndInsertString(DCM_NumberOfFrames, c.numberOfFrames);
    c.pixels(fixture);
    EXPECT_EQ(c.frames, FrameCountOf(fixture.Save()));
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedFrameCount, ::testing::ValuesIn(generatedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameCount, OneBitFramesCountWholeFramesOfBits)
{
    // 3 x 3 pixels of 1 bit: 9 bits a frame, 32 bits hold 3 of them.
    DicomFixture fixture(3, 3, "MONOCHROME2", 1, 1, 0, 5);
    fixture.SetNativePixels(Bytes(4, 0xFF));
    EXPECT_EQ(3u, FrameCountOf(fixture.Save()));
}

TEST(FrameCount, PixelDataOfAnUnreadableLayoutHasOnlyItsFirstFrame)
{
    DicomFixture fixture(2, 2, "MONOCHROME2", 12, 12, 0, 5); // 12 bits allocated
    fixture.SetNativePixels(Bytes(40, 0));
    EXPECT_EQ(1u, FrameCountOf(fixture.Save()));
    EXPECT_EQ(0u, GXDcmUtil::GetFrameCount(nullptr));
}

TEST(FrameCount, RealFilesHoldWhatTheyClaim)
{
    struct Case
    {
        const char* file;
        unsigned long frames;
    } cases[] = {{"MR_small.dcm", 1},
                 {"rtdose.dcm", 15},
                 {"rtdose_rle.dcm", 15},
                 {"SC_rgb_rle_2frame.dcm", 2},
                 {"MR_small_jp2klossless.dcm", 1},
                 {"JPEG-lossy.dcm", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.frames, FrameCountOf(TestFile(c.file))) << c.file;
}

} // namespace
