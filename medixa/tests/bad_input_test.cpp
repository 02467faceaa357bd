#include "DecodedImage.h"
#include "DicomFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct BadCase
{
    const char* file;
    bool loads;
};

// Files that are broken or hold no image: a clear result, never a crash.
const BadCase badCases[] = {
    {"MR_truncated.dcm", false}, // pixel data cut short
    {"rtplan_truncated.dcm", false},
    {"no_meta.dcm", false},
    {"meta_missing_tsyntax.dcm", true}, // no image attributes
    {"badVR.dcm", true},                // Number of Frames "1A"
    {"UN_sequence.dcm", true},          // no pixel data
    {"test-SR.dcm", true},
    {"SC_rgb_jpeg.dcm", false}, // not a readable dataset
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

// JPEG2000.dcm with the SIZ marker of its codestream changed by change (bytes from the
// codestream's start: Xsiz at 8, Ysiz at 12, Csiz at 40, all big-endian).
std::string JpegTwoThousandWithHeader(const std::function<void(Bytes&)>& change)
{
    DcmFileFormat file;
    EXPECT_TRUE(file.loadFile(TestFile("JPEG2000.dcm").c_str()).good());
    const E_TransferSyntax syntax = file.getDataset()->getOriginalXfer();
    std::vector<Bytes> fragments = ReadFragments(TestFile("JPEG2000.dcm"));
    EXPECT_EQ(1u, fragments.size());
    EXPECT_EQ(0xFF51, fragments[0][2] << 8 | fragments[0][3]);
    change(fragments[0]);
    DcmPixelSequence* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
    sequence->insert(new DcmPixelItem(DCM_PixelItemTag));
    DcmPixelItem* item = new DcmPixelItem(DCM_PixelItemTag);
    item->putUint8Array(fragments[0].data(), static_cast<unsigned long>(fragments[0].size()));
    sequence->insert(item);
    DcmPixelData* pixels = new DcmPixelData(DCM_PixelData);
    pixels->putOriginalRepresentation(syntax, nullptr, sequence);
    file.getDataset()->insert(pixels, OFTrue);
    return DicomFixture::SaveFile(file, syntax);
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

TEST(BadInput, JpegTwoThousandHeaderThatDisagreesWithTheDatasetIsRefusedBeforeDecoding)
{
    // JPEG2000.dcm is 256 x 1024 in one tile. A codestream that says 11,797,120 columns would
    // take many gigabytes to decode; one of tiny tiles makes a record for each tile first.
    const std::string wide =
        JpegTwoThousandWithHeader([](Bytes& codestream) { Put32(codestream, 8, 11797120); });
    const std::string tall =
        JpegTwoThousandWithHeader([](Bytes& codestream) { Put32(codestream, 12, 100000); });
    const std::string colour = JpegTwoThousandWithHeader([](Bytes& codestream) { codestream[41] = 3; });
    const std::string tinyTiles = JpegTwoThousandWithHeader([](Bytes& codestream) {
        Put32(codestream, 24, 4); // 64 x 256 tiles of 4 x 4 pixels
        Put32(codestream, 28, 4);
    });
    const std::string unchanged = JpegTwoThousandWithHeader([](Bytes&) {});
    for (const std::string& path : {wide, tall, colour, tinyTiles}) {
        DecodedImage image(path);
        EXPECT_TRUE(image.loaded) << path;
        EXPECT_FALSE(image.decoded) << path;
        EXPECT_EQ(DcmImageEmpty, image.data.kind) << path;
    }
    EXPECT_TRUE(DecodedImage(unchanged).decoded);
}

} // namespace
