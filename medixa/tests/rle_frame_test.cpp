#include "DecodedImage.h"
#include "DicomFixture.h"

#include <gtest/gtest.h>

namespace {

// An RLE fragment: the 64-byte header (segment count, then the segment offsets, little
// endian) followed by the segments' bytes.
Bytes RleFragment(uint32_t segmentCount, const std::vector<uint32_t>& offsets, const Bytes& segments)
{
    std::vector<uint32_t> header(16, 0);
    header[0] = segmentCount;
    std::copy(offsets.begin(), offsets.end(), header.begin() + 1);
    Bytes fragment;
    for (uint32_t value : header)
        for (int shift = 0; shift < 32; shift += 8)
            fragment.push_back(uint8_t(value >> shift));
    fragment.insert(fragment.end(), segments.begin(), segments.end());
    return fragment;
}

// A replicate run: control byte 257 - n repeats the next byte n times (2 to 128).
Bytes Run(int n, uint8_t value)
{
    return {uint8_t(257 - n), value};
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct RleCase
{
    const char* name;
    uint16_t side; // rows and columns
    uint16_t bitsAllocated;
    std::vector<Bytes> fragments;
    bool decodes;
};

void PrintTo(const RleCase& c, std::ostream* out)
{
    *out << c.name;
}

const uint32_t farAway = 0xFFFFFF00;

// 4 x 4 frames of 16 bytes per segment unless said otherwise; the first decodes to 42s.
const RleCase rleCases[] = {
    {"OneSegmentOfOneRun", 4, 8, {RleFragment(1, {64}, Run(16, 42))}, true},
    {"LastSegmentStartsPastTheFragment", 4, 8, {RleFragment(1, {farAway}, Run(16, 42))}, false},
    {"SegmentEndsPastTheFragment", 4, 16, {RleFragment(2, {64, farAway}, Run(16, 42) + Run(16, 42))}, false},
    {"FragmentShorterThanItsHeader", 4, 8, {{1, 0, 0, 0, 64, 0, 0, 0}}, false},
    {"SegmentStartsInsideTheHeader", 4, 8, {RleFragment(1, {8}, Run(16, 42))}, false},
    {"OffsetsBackwards", 4, 16, {RleFragment(2, {66, 64}, Run(16, 42) + Run(16, 42))}, false},
    {"SegmentCountDisagreesWithTheSamples",
     4,
     8,
     {RleFragment(3, {64, 66, 68}, Run(16, 1) + Run(16, 2) + Run(16, 3))},
     false},
    // 512 x 512 bytes from a segment of 2 bytes, which decodes to 128 at most.
    {"SegmentTooShortForTheFrame", 512, 8, {RleFragment(1, {64}, Run(128, 42))}, false},
};

class RleFrame : public ::testing::TestWithParam<RleCase>
{
};

// A frame is decoded only when its RLE header agrees with the dataset and with its
// fragment; the decoder once read its segments wherever the header's offsets pointed.
TEST_P(RleFrame, IsDecodedOnlyWhenItsHeaderIsSound)
{
    const RleCase& c = GetParam();
    DicomFixture fixture(c.side, c.side, "MONOCHROME2", c.bitsAllocated, c.bitsAllocated, 0, 1);
    fixture.SetFragments(EXS_RLELossless, c.fragments, {});
    DecodedImage image(fixture.Save());
    ASSERT_TRUE(image.loaded);
    ASSERT_EQ(c.decodes, image.decoded);
    if (!c.decodes) {
        EXPECT_EQ(DcmImageEmpty, image.data.kind);
        return;
    }
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x)
            EXPECT_EQ(42, image.Grey(x, y)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Generated, RleFrame, ::testing::ValuesIn(rleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An RLE test file with other Rows, Columns or Bits Allocated than its segments hold.
struct ClaimCase
{
    const char* file;
    uint16_t rows; // 0: the file's own
    uint16_t columns;
    uint16_t bitsAllocated;
};

void PrintTo(const ClaimCase& c, std::ostream* out)
{
    *out << c.file << " " << c.rows << " x " << c.columns << ", " << c.bitsAllocated << " bits";
}

std::string WithClaim(const ClaimCase& c)
{
    return WithValues(c.file,
                      {{DCM_Rows, c.rows}, {DCM_Columns, c.columns}, {DCM_BitsAllocated, c.bitsAllocated}});
}

class RleClaim : public ::testing::TestWithParam<ClaimCase>
{
};

// SC_rgb_rle_2frame.dcm is 100 x 100 RGB of 8 bits (three segments of 200 bytes per frame), MR_small_RLE.dcm
// 64 x 64 of 16 bits: each claim below needs more segments or longer ones than the frame has.
TEST_P(RleClaim, BeyondWhatTheSegmentsHoldIsRefused)
{
    DecodedImage image(WithClaim(GetParam()));
    EXPECT_TRUE(image.loaded);
    EXPECT_FALSE(image.decoded);
    EXPECT_EQ(DcmImageEmpty, image.data.kind);
}

const ClaimCase claims[] = {
    {"SC_rgb_rle_2frame.dcm", 0, 65535, 32}, {"SC_rgb_rle_2frame.dcm", 65535, 65535, 0},
    {"SC_rgb_rle_2frame.dcm", 0, 0, 16},     {"MR_small_RLE.dcm", 0, 0, 8},
    {"MR_small_RLE.dcm", 32768, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(TestFiles, RleClaim, ::testing::ValuesIn(claims));

} // namespace
