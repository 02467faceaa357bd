#include "DecodedImage.h"

#include <gtest/gtest.h>

namespace {

struct BadCase
{
    const char* file;
    bool loads;
};

// Files that are broken or hold no image: a clear result, never a crash.
const BadCase badCases[] = {
    {"MR_truncated.dcm", false},          // pixel data cut short
    {"rtplan_truncated.dcm", false},
    {"no_meta.dcm", false},
    {"meta_missing_tsyntax.dcm", true},   // no image attributes
    {"badVR.dcm", true},                  // Number of Frames "1A"
    {"UN_sequence.dcm", true},            // no pixel data
    {"test-SR.dcm", true},
    {"SC_rgb_jpeg.dcm", false},           // not a readable dataset
};

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.file;
}

class BadFiles : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(BadFiles, GiveAClearResult)
{
    const BadCase& c = GetParam();
    DecodedImage image(TestFile(c.file));
    EXPECT_EQ(c.loads, image.loaded);
    EXPECT_FALSE(image.decoded);
    EXPECT_EQ(DcmImageEmpty, image.data.kind);
    EXPECT_EQ(nullptr, image.data.buffer);
}

INSTANTIATE_TEST_SUITE_P(TestFiles, BadFiles, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return NamePart(info.param.file); });

TEST(BadInput, NullArgumentsGiveFalse)
{
    GXDcmFile file;
    DcmImageInputData data;
    EXPECT_FALSE(file.LoadFile(nullptr, false));
    EXPECT_FALSE(GXDcmUtil::GetImageInputData(nullptr, &data, 0));
    EXPECT_FALSE(GXDcmUtil::GetImageInputData(file.GetDataset(), nullptr, 0));
    EXPECT_FALSE(GXDcmUtil::GetImageInputData(file.GetDataset(), &data, 0));
}

TEST(BadInput, MissingFileGivesFalseAndAnEmptyDataset)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("MR_small.dcm").c_str(), false));
    EXPECT_FALSE(file.LoadFile(TestFile("no_such_file.dcm").c_str(), false));
    EXPECT_FALSE(file.GetDataset()->TagExists(0x00100010));
}

TEST(BadInput, DamagedJpegTwoThousandDoesNotCrash)
{
    // Four bytes of the codestream replaced by a sequence delimiter.
    DecodedImage damaged(TestFile("JPEG2000-embedded-sequence-delimiter.dcm"));
    DecodedImage original(TestFile("JPEG2000.dcm"));
    ASSERT_TRUE(original.decoded);
    EXPECT_TRUE(damaged.loaded);
    if (damaged.decoded) {
        EXPECT_EQ(original.data.kind, damaged.data.kind);
        EXPECT_EQ(original.data.byteCount, damaged.data.byteCount);
    }
}

TEST(BadInput, FrameIndexBeyondTheFramesFails)
{
    EXPECT_FALSE(DecodedImage(TestFile("MR_small.dcm"), 1).decoded);
    EXPECT_FALSE(DecodedImage(TestFile("rtdose.dcm"), 15).decoded);
}

} // namespace
