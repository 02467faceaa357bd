/*
 * These tests check that GXDcmUtil::GetFrameCount reports only the frames the Pixel Data really
 * holds, never more than Number of Frames claims. Each case builds a DicomFixture, saves it,
 * reloads it with GXDcmFile and reads the count. The generated cases give native bytes or RLE
 * fragments under various claims. The cut cases truncate the saved Pixel Data, then check that
 * each counted frame decodes through GetImageInputData and the next one does not. Single tests
 * cover 1-bit packing, a 12-bit layout, a null dataset and sample files.
 */
#include "DicomFixture.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A failed load is only an EXPECT failure, so the count is still read from whatever the file
// object holds, and the case fails with the path in its message.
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
    // Fills the fixture's Pixel Data, natively or as fragments, after Number of Frames is set.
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

// With native frames of 4 bytes, the count is the lesser of the claim and the whole frames held:
// 10 bytes hold 2 against a claim of 5, and 16 bytes against a claim of 2 give 2. With fragments,
// 2 fragments under a 4-entry table give 2, and 3 fragments with no claim give 1.
const GeneratedCase generatedCases[] = {
    {"AllFramesHeld", "3", NativeBytes(12), 3},
    {"CutInTheMiddleOfFrame3", "5", NativeBytes(10), 2},
    {"MillionsClaimedOverOneFrame", "4000000", NativeBytes(4), 1},
    {"FewerClaimedThanHeld", "2", NativeBytes(16), 2},
    {"NoNumberOfFrames", nullptr, NativeBytes(8), 1},
    {"LessThanOneFrameHoldsNone", "3", NativeBytes(2), 0},
    {"NumberOfFramesZero", "0", NativeBytes(12), 0},
    {"NumberOfFramesNegative", "-2", NativeBytes(12), 0},
    {"NoPixelData", "3", [](DicomFixture&) {}, 0},
    {"OffsetTableReachingPastTheFragments", "4", Fragments(2, {0, 18, 36, 54}), 2},
    {"OffsetTableOfAllFrames", "4", Fragments(4, {0, 18, 36, 54}), 4},
    {"OffsetTableOfFewerEntriesThanFrames", "4", Fragments(4, {0}), 4},
    {"FewerFragmentsThanFrames", "3", Fragments(2, {}), 2},
    {"MoreFragmentsThanFrames", "2", Fragments(5, {}), 2},
    {"FragmentsOfOneFrame", nullptr, Fragments(3, {}), 1},
    {"NoFragments", "2", Fragments(0, {}), 0},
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
    // A 2 x 2 frame of 8 bits makes one native frame 4 bytes, the size NativeBytes counts in.
    DicomFixture fixture(2, 2, "MONOCHROME2", 8, 8, 0);
    if (c.numberOfFrames)
        fixture.Dataset().putAndInsertString(DCM_NumberOfFrames, c.numberOfFrames);
    c.pixels(fixture);
    EXPECT_EQ(c.frames, FrameCountOf(fixture.Save()));
}

// Each test is named after its case's name.
INSTANTIATE_TEST_SUITE_P(Files, GeneratedFrameCount, ::testing::ValuesIn(generatedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Worked cuts for 3 x 3 frames: 34 of 36 bytes at 8 bits hold 3 frames of 9; 26 bytes at 16 bits
// hold 1 frame of 18; 8 bytes at 8 bits hold none.
struct CutCase
{
    const char* name;
    uint16_t bitsAllocated;
    const char* numberOfFrames; // null: absent
    size_t framesWritten;
    size_t pixelBytes; // Pixel Data cut to this length
    unsigned long frames;
};

// Frames of 3 x 3 pixels: 9 bytes each of 8 bits, 18 of 16 bits. Odd lengths are read with
// the pad byte DCMTK adds to an odd OB value, so a cut one byte short stays even.
const CutCase cutCases[] = {
    {"Bits8SingleEmpty", 8, nullptr, 1, 0, 0},
    {"Bits8SingleThreeBytes", 8, nullptr, 1, 3, 0},
    {"Bits8SingleOneByteShort", 8, nullptr, 1, 8, 0},
    {"Bits8SingleWhole", 8, nullptr, 1, 9, 1},
    {"Bits8OneFrameClaimedThreeBytes", 8, "1", 1, 3, 0},
    {"Bits8MultiEmpty", 8, "4", 4, 0, 0},
    {"Bits8MultiThreeBytes", 8, "4", 4, 3, 0},
    {"Bits8MultiOneByteShortOfTheFirst", 8, "4", 4, 8, 0},
    {"Bits8MultiTwoBytesShortOfAll", 8, "4", 4, 34, 3},
    {"Bits8MultiTwoAndAHalf", 8, "4", 4, 22, 2},
    {"Bits16SingleEmpty", 16, nullptr, 1, 0, 0},
    {"Bits16SingleThreeBytes", 16, nullptr, 1, 3, 0},
    {"Bits16SingleOnePixelShort", 16, nullptr, 1, 16, 0},
    {"Bits16SingleWhole", 16, nullptr, 1, 18, 1},
    {"Bits16MultiThreeBytes", 16, "4", 4, 3, 0},
    {"Bits16MultiOnePixelShortOfTheFirst", 16, "4", 4, 16, 0},
    {"Bits16MultiOnePixelShortOfAll", 16, "4", 4, 70, 3},
    {"Bits16MultiOneAndAHalf", 16, "4", 4, 26, 1},
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class CutPixelData : public ::testing::TestWithParam<CutCase>
{
};

// Native Pixel Data shorter than one frame holds no frame; each whole frame it holds still decodes.
TEST_P(CutPixelData, CountsOnlyWholeFramesAndEachDecodes)
{
    const CutCase& c = GetParam();
    DicomFixture fixture(3, 3, "MONOCHROME2", c.bitsAllocated, c.bitsAllocated, 0);
    if (c.numberOfFrames)
        fixture.Dataset().putAndInsertString(DCM_NumberOfFrames, c.numberOfFrames);
    // Writes the uncut length, for example 4 frames x 9 pixels x 2 bytes = 72 bytes at 16 bits.
    fixture.SetNativePixels(Bytes(c.framesWritten * 9 * c.bitsAllocated / 8, 1));
    const std::string path = SaveWithPixelDataCut(fixture.File(), c.pixelBytes);

    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(path.c_str(), false));
    EXPECT_EQ(c.frames, GXDcmUtil::GetFrameCount(file.GetDataset()));
    // Runs one step past the count, so the first missing frame must fail to decode; with a count
    // of 0 only frame 0 is tried and it must fail.
    for (unsigned long frame = 0; frame <= c.frames; ++frame) {
        DcmImageInputData data;
        EXPECT_EQ(frame < c.frames, GXDcmUtil::GetImageInputData(file.GetDataset(), &data, frame))
            << "frame " << frame;
        // Released after every attempt, whether it succeeded or not.
        data.Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Native, CutPixelData, ::testing::ValuesIn(cutCases),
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
    // 40 bytes would hold several 2 x 2 frames at 12 bits allocated, yet the count stays at one.
    DicomFixture fixture(2, 2, "MONOCHROME2", 12, 12, 0, 5); // 12 bits allocated
    fixture.SetNativePixels(Bytes(40, 0));
    EXPECT_EQ(1u, FrameCountOf(fixture.Save()));
    // A null dataset counts as holding no frames.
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
    // TestFile resolves each sample's path, and the file name goes into any failure message.
    for (const Case& c : cases)
        EXPECT_EQ(c.frames, FrameCountOf(TestFile(c.file))) << c.file;
}

} // namespace
