/*
 * Checks the image decoder against DICOM files built on the spot, so every input byte and expected
 * value is chosen by the test. Each test sets up a DicomFixture with size, photometric
 * interpretation, bit layout and frame count. It then adds native pixel bytes or encapsulated
 * fragments and any extra attributes, calls Save, and opens the returned path with DecodedImage,
 * optionally at a frame index. Results are read through decoded, loaded, data.kind, data.buffer
 * and byteCount, and through GreyValues or Rgb. Covered are masking and sign extension, High Bit,
 * MONOCHROME1, single-bit frames, palette colour, and JPEG, JPEG-LS and JPEG 2000 frames spread
 * over fragments.
 */
#include "DecodedImage.h"
#include "DicomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Packs each 16-bit value little-endian, low byte first, so Words({0xABC5}) gives the bytes 0xC5,
// 0xAB.
Bytes Words(std::initializer_list<uint16_t> values)
{
    Bytes bytes;
    for (uint16_t v : values) {
        bytes.push_back(uint8_t(v & 0xFF));
        bytes.push_back(uint8_t(v >> 8));
    }
    return bytes;
}

// The stored values of a record as plain numbers.
std::vector<int64_t> GreyValues(const DecodedImage& image)
{
    std::vector<int64_t> values;
    // Rows outer and columns inner, so the vector follows stored pixel order: a 2 x 2 image gives
    // (0,0), (1,0), (0,1), (1,1).
    for (int y = 0; y < image.data.rows; ++y) {
        for (int x = 0; x < image.data.columns; ++x)
            values.push_back(image.Grey(x, y));
    }
    return values;
}

// One native-pixel case for a 2 x 2 image: the bit layout handed to the fixture, the raw pixel
// bytes, the kind the decoder should report and the four values Grey should return.
struct StoredCase
{
    const char* name;
    uint16_t bitsAllocated, bitsStored, pixelRepresentation;
    Bytes bytes;
    // The expected kinds show the rule the decoder is held to: Unsigned8 of 8 bits stays Grey8 and
    // unsigned 16 of 16 stays Unsigned16, but 12 stored bits, even unsigned, and signed 8 bits
    // both widen to Signed16.
    int kind;
    std::vector<int64_t> values;   // masked to Bits Stored and sign-extended by hand
};

// Worked values: Unsigned12 keeps only the low 12 bits, so 5000 becomes 5000 - 4096 = 904.
// Signed12 masks 0xF123 to 0x123 = 291, and 0x0FFF has bit 11 set, so it becomes 4095 - 4096 = -1.
// Signed32's sixteen bytes are four little-endian words: FF FF FF FF is -1, 00 00 00 80 is
// INT32_MIN, 01 00 00 00 is 1 and 00 01 00 00 is 256.
const StoredCase storedCases[] = {
    {"Unsigned12", 16, 12, 0, Words({0, 100, 4095, 5000}), DcmImageSigned16, {0, 100, 4095, 904}},
    {"Signed12", 16, 12, 1, Words({0x0FFF, 0x0800, 0x07FF, 0xF123}), DcmImageSigned16, {-1, -2048, 2047, 291}},
    {"Signed8", 8, 8, 1, {0xFF, 0x80, 0x7F, 0x00}, DcmImageSigned16, {-1, -128, 127, 0}},
    {"Unsigned16", 16, 16, 0, Words({65535, 0, 32768, 1}), DcmImageUnsigned16, {65535, 0, 32768, 1}},
    {"Signed16", 16, 16, 1, Words({65535, 0, 32768, 1}), DcmImageSigned16, {-1, 0, -32768, 1}},
    {"Unsigned8", 8, 8, 0, {0xFF, 0x80, 0x7F, 0x00}, DcmImageGrey8, {255, 128, 127, 0}},
    {"Signed32", 32, 32, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 1, 0, 0, 0, 0, 1, 0, 0}, DcmImageSigned32,
     {-1, INT32_MIN, 1, 256}},
};

// Lets googletest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredValues : public ::testing::TestWithParam<StoredCase>
{
};

TEST_P(StoredValues, AreMaskedAndSignExtended)
{
    const StoredCase& c = GetParam();
    DicomFixture fixture(2, 2, "MONOCHROME2", c.bitsAllocated, c.bitsStored, c.pixelRepresentation);
    fixture.SetNativePixels(c.bytes);
    DecodedImage image(fixture.Save());
    ASSERT_TRUE(image.decoded);
    EXPECT_EQ(c.kind, image.data.kind);
    EXPECT_EQ(c.values, GreyValues(image));
}

// Each case name becomes the test suffix, as in
// Generated/StoredValues.AreMaskedAndSignExtended/Signed12; the names must stay unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Generated, StoredValues, ::testing::ValuesIn(storedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratedImage, StoredBitsBelowTheHighBit)
{
    // 12 bits stored with High Bit 15: the value sits in the top bits of each word.
    DicomFixture fixture(1, 2, "MONOCHROME2", 16, 12, 1);
    // With High Bit 15 and 12 bits stored, the stored value is bits 4 to 15 of each word.
    fixture.Dataset().putAndInsertUint16(DCM_HighBit, 15);
    fixture.SetNativePixels(Words({0xABC5, 0x0017}));
    DecodedImage image(fixture.Save());
    ASSERT_TRUE(image.decoded);
    // 0xABC5 shifted right by 4 is 0xABC = 2748; bit 11 is set, so as a signed 12-bit value it is
    // 2748 - 4096 = -1348. 0x0017 gives 0x001, and its low nibble 7 is dropped.
    EXPECT_EQ((std::vector<int64_t>{0xABC - 0x1000, 0x001}), GreyValues(image));
}

TEST(GeneratedImage, MonochromeOneKeepsValuesAndCarriesItsFlag)
{
    DicomFixture fixture(1, 2, "MONOCHROME1", 16, 12, 0);
    fixture.SetNativePixels(Words({10, 20}));
    DecodedImage image(fixture.Save());
    ASSERT_TRUE(image.decoded);
    // MONOCHROME1 is expected to leave the stored values uninverted and only OR its flag into
    // kind, so the base kind stays Signed16 and DcmIsGreyKind still accepts it.
    EXPECT_EQ(DcmImageSigned16 | DcmImageMonochrome1, image.data.kind);
    EXPECT_TRUE(DcmIsGreyKind(image.data.kind));
    EXPECT_EQ((std::vector<int64_t>{10, 20}), GreyValues(image));
}

TEST(GeneratedImage, SingleBitFramesNeedNotStartOnAByte)
{
    // Two frames of 3 x 3 bits: frame 1 starts at bit 9.
    DicomFixture fixture(3, 3, "MONOCHROME2", 1, 1, 0, 2);
    // Nine bits per frame: frame 0 is bits 0 to 8 and frame 1 is bits 9 to 17. The expected values
    // show pixels taken from the least significant bit upward; frame 1's pattern 0b110011001
    // yields 1, 0, 0, 1, 1, 0, 0, 1, 1.
    const uint32_t bits = 0b101010101u | 0b110011001u << 9;
    // The 18 bits fill three bytes, and the zero fourth byte brings the pixel data to an even
    // length.
    fixture.SetNativePixels({uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), 0});
    const std::string path = fixture.Save();
    DecodedImage first(path, 0);
    DecodedImage second(path, 1);
    ASSERT_TRUE(first.decoded);
    ASSERT_TRUE(second.decoded);
    EXPECT_EQ((std::vector<int64_t>{1, 0, 1, 0, 1, 0, 1, 0, 1}), GreyValues(first));
    EXPECT_EQ((std::vector<int64_t>{1, 0, 0, 1, 1, 0, 0, 1, 1}), GreyValues(second));
}

TEST(GeneratedImage, FramesBeyondTheDataFail)
{
    DicomFixture fixture(2, 2, "MONOCHROME2", 8, 8, 0, 3);
    // Three frames are declared, but eight bytes hold only two frames of 2 x 2 one-byte pixels, so
    // frame 2 would start at byte 8, past the end.
    fixture.SetNativePixels({1, 2, 3, 4, 5, 6, 7, 8});
    const std::string path = fixture.Save();
    EXPECT_TRUE(DecodedImage(path, 1).decoded);
    DecodedImage missing(path, 2);
    // A frame index beyond the data must leave the file loaded but the record undecoded, with kind
    // Empty and no buffer.
    EXPECT_TRUE(missing.loaded);
    EXPECT_FALSE(missing.decoded);
    EXPECT_EQ(DcmImageEmpty, missing.data.kind);
    EXPECT_EQ(nullptr, missing.data.buffer);
}

TEST(GeneratedImage, PaletteColourWithSixteenBitEntries)
{
    DicomFixture fixture(1, 4, "PALETTE COLOR", 8, 8, 0);
    DcmDataset& d = fixture.Dataset();
    // Three entries mapping stored values 10, 11, 12; others take the nearest end.
    const Uint16 descriptor[] = {3, 10, 16};
    const Uint16 red[] = {0x0000, 0x8000, 0xFFFF}, green[] = {0xFFFF, 0x1000, 0x0000}, blue[] = {0x4000, 0x4000, 0x4000};
    d.putAndInsertUint16Array(DCM_RedPaletteColorLookupTableDescriptor, descriptor, 3);
    d.putAndInsertUint16Array(DCM_GreenPaletteColorLookupTableDescriptor, descriptor, 3);
    d.putAndInsertUint16Array(DCM_BluePaletteColorLookupTableDescriptor, descriptor, 3);
    d.putAndInsertUint16Array(DCM_RedPaletteColorLookupTableData, red, 3);
    d.putAndInsertUint16Array(DCM_GreenPaletteColorLookupTableData, green, 3);
    d.putAndInsertUint16Array(DCM_BluePaletteColorLookupTableData, blue, 3);
    fixture.SetNativePixels({0, 10, 11, 200});
    DecodedImage image(fixture.Save());
    ASSERT_TRUE(image.decoded);
    ASSERT_EQ(DcmImageRGB, image.data.kind);
    // Expected colours are the high byte of each 16-bit entry. Stored 0 lies below 10, so it takes
    // entry 0 (0x0000, 0xFFFF, 0x4000 become 0x00, 0xFF, 0x40). Stored 11 takes entry 1 (0x80,
    // 0x10, 0x40), and 200 takes the last entry.
    EXPECT_EQ((std::array<int, 3>{0x00, 0xFF, 0x40}), image.Rgb(0, 0));
    EXPECT_EQ((std::array<int, 3>{0x00, 0xFF, 0x40}), image.Rgb(1, 0));
    EXPECT_EQ((std::array<int, 3>{0x80, 0x10, 0x40}), image.Rgb(2, 0));
    EXPECT_EQ((std::array<int, 3>{0xFF, 0x00, 0x40}), image.Rgb(3, 0));
}

TEST(GeneratedImage, PaletteColourWithSegmentedTables)
{
    // pydicom's SPRING palette: red 255, green rising 0..255, blue falling 255..0.
    DcmFileFormat palette;
    ASSERT_TRUE(palette.loadFile(PaletteFile("spring.dcm").c_str()).good());
    DicomFixture fixture(1, 4, "PALETTE COLOR", 8, 8, 0);
    const DcmTagKey copied[] = {DCM_RedPaletteColorLookupTableDescriptor, DCM_GreenPaletteColorLookupTableDescriptor,
                                DCM_BluePaletteColorLookupTableDescriptor, DCM_SegmentedRedPaletteColorLookupTableData,
                                DCM_SegmentedGreenPaletteColorLookupTableData,
                                DCM_SegmentedBluePaletteColorLookupTableData};
    for (const DcmTagKey& tag : copied) {
        DcmElement* element = nullptr;
        // With its last argument true, DCMTK hands back a copy of the element. insert then gives
        // that copy to the fixture's dataset, replacing any element with the same tag, while the
        // palette file keeps its own.
        ASSERT_TRUE(palette.getDataset()->findAndGetElement(tag, element, OFFalse, OFTrue).good());
        fixture.Dataset().insert(element, OFTrue);
    }
    fixture.SetNativePixels({0, 64, 128, 255});
    DecodedImage image(fixture.Save());
    ASSERT_TRUE(image.decoded);
    for (int x = 0; x < 4; ++x) {
        // The pixels are 0, 64, 128 and 255; x * 64 would give 192 for the last one, hence the
        // special case.
        const int value = x == 3 ? 255 : x * 64;
        EXPECT_EQ((std::array<int, 3>{255, value, 255 - value}), image.Rgb(x, 0)) << "value " << value;
    }
}

// MR_small as a JPEG 2000 codestream, and its pixels from the uncompressed file.
struct MrSmall
{
    Bytes codestream;
    std::vector<int64_t> pixels;

    MrSmall()
    {
        // The lossless file's fragments are joined into one codestream, which the tests then
        // repeat, halve or damage as needed.
        const std::vector<Bytes> fragments = ReadFragments(TestFile("MR_small_jp2klossless.dcm"));
        for (const Bytes& fragment : fragments)
            codestream.insert(codestream.end(), fragment.begin(), fragment.end());
        // The reference pixels come from the uncompressed MR_small, so any JPEG 2000 frame built
        // from the codestream must decode to exactly these values.
        DecodedImage image(TestFile("MR_small.dcm"));
        pixels = GreyValues(image);
    }

    // The codestream with its image size (in the SIZ marker segment) overwritten.
    Bytes Broken() const
    {
        Bytes broken = codestream;
        // Bytes 8 to 15 are Xsiz and Ysiz, which follow SOC (2 bytes), the SIZ marker (2), Lsiz
        // (2) and Rsiz (2). Zeroing them gives a zero image size. A codestream shorter than 16
        // bytes is returned unchanged.
        if (broken.size() >= 16)
            std::fill(broken.begin() + 8, broken.begin() + 16, 0);
        return broken;
    }

    DicomFixture Fixture(int frames, uint16_t bitsAllocated = 16) const
    {
        // MR_small is 64 x 64 and signed. Bits Stored equals Bits Allocated here, so passing 8
        // declares a depth below the 16-bit codestream's.
        return DicomFixture(64, 64, "MONOCHROME2", bitsAllocated, bitsAllocated, 1, frames);
    }
};

TEST(GeneratedImage, JpegTwoThousandFramesWithOneFragmentEach)
{
    const MrSmall mr;
    DicomFixture fixture = mr.Fixture(4);
    // Four frames are declared for three fragments. Frame 1 is the damaged codestream and frame 3
    // has no fragment at all. The empty list means no offset table entries.
    fixture.SetFragments(EXS_JPEG2000LosslessOnly, {mr.codestream, mr.Broken(), mr.codestream}, {});
    const std::string path = fixture.Save();
    EXPECT_EQ(mr.pixels, GreyValues(DecodedImage(path, 0)));
    EXPECT_EQ(mr.pixels, GreyValues(DecodedImage(path, 2)));
    EXPECT_FALSE(DecodedImage(path, 1).decoded);   // a frame that does not decode
    EXPECT_FALSE(DecodedImage(path, 3).decoded);   // Number of Frames larger than the data
}

TEST(GeneratedImage, JpegTwoThousandFramesSplitOverFragments)
{
    const MrSmall mr;
    // & binds more loosely than /, so this is (size / 2) & ~1: half is rounded down to even, so
    // head needs no padding byte.
    const size_t half = mr.codestream.size() / 2 & ~size_t(1);
    const Bytes head(mr.codestream.begin(), mr.codestream.begin() + half);
    const Bytes tail(mr.codestream.begin() + half, mr.codestream.end());
    // Offset table values count from the first fragment item. Each item has an 8-byte header and
    // an even length, so frame 1 starts after head, tail and tail's pad byte. For a 5001-byte
    // codestream: 8 + 2500 + 8 + 2501 + 1 = 5018.
    const Uint32 secondFrame = Uint32(8 + head.size() + 8 + tail.size() + tail.size() % 2);
    // Runs once with the table and once without; both frames are expected to decode either way.
    for (const bool withTable : {true, false}) {
        DicomFixture fixture = mr.Fixture(2);
        fixture.SetFragments(EXS_JPEG2000LosslessOnly, {head, tail, head, tail},
                             withTable ? std::vector<Uint32>{0, secondFrame} : std::vector<Uint32>{});
        const std::string path = fixture.Save();
        EXPECT_EQ(mr.pixels, GreyValues(DecodedImage(path, 0))) << "offset table " << withTable;
        EXPECT_EQ(mr.pixels, GreyValues(DecodedImage(path, 1))) << "offset table " << withTable;
    }
}

TEST(GeneratedImage, JpegTwoThousandDeeperThanBitsAllocatedFails)
{
    const MrSmall mr;
    // Declares 8 bits allocated for a 16-bit codestream: loading is expected to succeed but
    // decoding to be refused.
    DicomFixture fixture = mr.Fixture(0, 8);
    fixture.SetFragments(EXS_JPEG2000LosslessOnly, {mr.codestream}, {});
    DecodedImage image(fixture.Save());
    EXPECT_TRUE(image.loaded);
    EXPECT_FALSE(image.decoded);
}

TEST(GeneratedImage, JpegFrameThatFailsToDecode)
{
    // Frames of SC_rgb_jpeg_dcmtk; the second keeps only its start of image marker.
    const Bytes frame = ReadFragments(TestFile("SC_rgb_jpeg_dcmtk.dcm")).at(0);
    // Same length as the good frame, all zeros apart from the start of image marker FF D8.
    Bytes broken(frame.size(), 0);
    broken[0] = 0xFF;
    broken[1] = 0xD8;
    // 100 x 100, YBR_FULL, 8 bits, two frames of three samples: the layout of SC_rgb_jpeg_dcmtk.
    DicomFixture fixture(100, 100, "YBR_FULL", 8, 8, 0, 2, 3);
    fixture.SetFragments(EXS_JPEGProcess1, {frame, broken}, {});
    const std::string path = fixture.Save();
    DecodedImage good(path, 0);
    EXPECT_TRUE(good.decoded);
    EXPECT_EQ(DcmImageRGB, good.data.kind);
    EXPECT_FALSE(DecodedImage(path, 1).decoded);
}

TEST(GeneratedImage, JpegFramesSplitOverFragmentsAreFoundByTheOffsetTable)
{
    // Two frames of SC_rgb_jpeg_dcmtk's codestream, each in two fragments: only the
    // offset table tells where the second frame starts.
    const Bytes codestream = ReadFragments(TestFile("SC_rgb_jpeg_dcmtk.dcm")).at(0);
    const size_t half = codestream.size() / 2 & ~size_t(1);
    const Bytes head(codestream.begin(), codestream.begin() + half);
    const Bytes tail(codestream.begin() + half, codestream.end());
    // Same arithmetic as in the JPEG 2000 split test: two 8-byte item headers plus head, tail and
    // tail's pad byte.
    const Uint32 secondFrame = Uint32(8 + head.size() + 8 + tail.size() + tail.size() % 2);
    DicomFixture fixture(100, 100, "YBR_FULL", 8, 8, 0, 2, 3);
    fixture.SetFragments(EXS_JPEGProcess1, {head, tail, head, tail}, {0, secondFrame});
    const std::string path = fixture.Save();
    DecodedImage original(TestFile("SC_rgb_jpeg_dcmtk.dcm"));
    ASSERT_TRUE(original.decoded);
    // The reference is the original file's single decoded frame; each of the two split frames must
    // match it byte for byte.
    const Bytes expected(original.data.buffer, original.data.buffer + original.data.byteCount);
    for (const unsigned long frame : {0ul, 1ul}) {
        DecodedImage image(path, frame);
        ASSERT_TRUE(image.decoded) << "frame " << frame;
        EXPECT_EQ(expected, Bytes(image.data.buffer, image.data.buffer + image.data.byteCount))
            << "frame " << frame;
    }
}

// A codestream cut where its scan starts (so that the frame header stays in the first fragment,
// where the JPEG checks look for it), the rest in pieces of two bytes.
std::vector<Bytes> InTinyFragments(const Bytes& codestream)
{
    const uint8_t startOfScan[] = {0xFF, 0xDA};
    size_t cut = size_t(
        std::search(codestream.begin(), codestream.end(), std::begin(startOfScan), std::end(startOfScan)) -
        codestream.begin());
    // Rounds the cut up to even so the first fragment has an even length, then clamps it to the
    // size. If no marker is found, search returns end, cut equals the size and the whole
    // codestream is one fragment. A marker at byte 611 gives a cut at 612.
    cut = std::min(cut + cut % 2, codestream.size());
    std::vector<Bytes> fragments{Bytes(codestream.begin(), codestream.begin() + cut)};
    // The rest goes in 2-byte pieces; with an odd total the last piece holds a single byte.
    for (size_t at = cut; at < codestream.size(); at += 2)
        fragments.emplace_back(codestream.begin() + at,
                               codestream.begin() + std::min(at + 2, codestream.size()));
    return fragments;
}

// Frames of hundreds of fragments each (which the decoders are given joined) decode as the
// test file's own frame of one fragment; two frames, found by the offset table.
TEST(GeneratedImage, FramesInHundredsOfFragmentsDecodeAsInOne)
{
    const struct
    {
        const char* file;
        E_TransferSyntax syntax;
        uint16_t rows, columns, samples, bitsAllocated, pixelRepresentation;
        const char* photometric;
    } cases[] = {
        {"SC_rgb_jpeg_dcmtk.dcm", EXS_JPEGProcess1, 100, 100, 3, 8, 0, "YBR_FULL"},
        {"JPGExtended.dcm", EXS_JPEGProcess2_4, 1024, 256, 1, 16, 0, "MONOCHROME2"},
        {"MR_small_jpeg_ls_lossless.dcm", EXS_JPEGLSLossless, 64, 64, 1, 16, 1, "MONOCHROME2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        DecodedImage original(TestFile(c.file));
        ASSERT_TRUE(original.decoded);
        const Bytes expected(original.data.buffer, original.data.buffer + original.data.byteCount);
        const std::vector<Bytes> frame = InTinyFragments(ReadFragments(TestFile(c.file)).at(0));
        // More than 500 pieces ensures that each frame really is spread over hundreds of
        // fragments.
        ASSERT_GT(frame.size(), 500u);
        std::vector<Bytes> fragments = frame;
        // Frame 1 is a second copy of frame 0's fragments, so both frames must decode to the same
        // reference.
        fragments.insert(fragments.end(), frame.begin(), frame.end());
        Uint32 secondFrame = 0;
        for (const Bytes& fragment : frame)
            secondFrame += Uint32(8 + fragment.size() + fragment.size() % 2);
        DcmFileFormat source;
        ASSERT_TRUE(source.loadFile(TestFile(c.file).c_str()).good());
        Uint16 bitsStored = 0;
        // Bits Stored differs from file to file, so it is taken from the source file; it stays 0
        // if the attribute is absent.
        source.getDataset()->findAndGetUint16(DCM_BitsStored, bitsStored);
        DicomFixture fixture(c.rows, c.columns, c.photometric, c.bitsAllocated, bitsStored,
                             c.pixelRepresentation, 2, c.samples);
        fixture.SetFragments(c.syntax, fragments, {0, secondFrame});
        const std::string path = fixture.Save();
        for (const unsigned long index : {0ul, 1ul}) {
            DecodedImage image(path, index);
            ASSERT_TRUE(image.decoded) << "frame " << index;
            EXPECT_EQ(expected, Bytes(image.data.buffer, image.data.buffer + image.data.byteCount))
                << "frame " << index;
        }
    }
}

} // namespace
