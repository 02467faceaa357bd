#include "DecodedImage.h"
#include "DicomFixture.h"

#include <gtest/gtest.h>

namespace {

// A JPEG or JPEG-LS test file whose Rows or Columns no longer agree with its codestream.
struct SizeCase
{
    const char* file;
    uint16_t rows; // 0: the file's own
    uint16_t columns;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.file << " " << c.rows << " x " << c.columns;
}

std::string WithSize(const SizeCase& c)
{
    return WithValues(c.file, {{DCM_Rows, c.rows}, {DCM_Columns, c.columns}});
}

class JpegFrameSize : public ::testing::TestWithParam<SizeCase>
{
};

// JPGExtended.dcm is 1024 rows of 256 columns, MR_small_jpeg_ls_lossless.dcm and
// SC_rgb_jpeg_dcmtk.dcm 64 x 64 and 100 x 100: a dataset that claims 65,535 rows or
// columns once made every step of the viewer work through a frame of up to 134 MB of
// which the codestream filled a sliver.
TEST_P(JpegFrameSize, DisagreeingWithTheCodestreamIsRefused)
{
    const std::string path = WithSize(GetParam());
    DecodedImage image(path);
    EXPECT_TRUE(image.loaded);
    EXPECT_FALSE(image.decoded);
    EXPECT_EQ(DcmImageEmpty, image.data.kind);
}

const SizeCase disagreeing[] = {
    {"JPGExtended.dcm", 65535, 0},
    {"JPGExtended.dcm", 0, 65535},
    {"JPGExtended.dcm", 1023, 0},
    {"MR_small_jpeg_ls_lossless.dcm", 32768, 0},
    {"MR_small_jpeg_ls_lossless.dcm", 0, 63},
    {"SC_rgb_jpeg_dcmtk.dcm", 65535, 65535},
};
INSTANTIATE_TEST_SUITE_P(TestFiles, JpegFrameSize, ::testing::ValuesIn(disagreeing));

TEST(JpegFrameSizeAgreeing, TheFilesAsTheyAreStillDecode)
{
    for (const char* file : {"JPGExtended.dcm", "MR_small_jpeg_ls_lossless.dcm", "SC_rgb_jpeg_dcmtk.dcm"}) {
        DecodedImage image(WithSize({file, 0, 0}));
        EXPECT_TRUE(image.decoded) << file;
    }
}

} // namespace
