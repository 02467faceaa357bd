/*
 * Checks that GXDcmGetSet::Set writes a pixel record into a dataset that
 * GXDcmUtil::GetImageInputData decodes back unchanged, that records with inconsistent fields are
 * refused, and that GXDcmUtil::GenerateUID yields distinct, well-formed UIDs. SignedPixels gives a
 * consistent 2 x 3 signed 16-bit MONOCHROME2 record, and each refusal case changes one of its
 * fields.
 */
#include "DecodedImage.h"
#include "GXDcmGetSet.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// DICOM tags packed as group in the high 16 bits and element in the low: Number of Frames,
// Photometric Interpretation and Pixel Representation.
const unsigned long NumberOfFrames = 0x00280008;
const unsigned long Photometric = 0x00280004;
const unsigned long PixelRepresentation = 0x00280103;

// Only the pointer is stored, so the caller's array must outlive the record; highBit 15 is
// bitsStored - 1, as a consistent record needs.
GXDcmImagePixel SignedPixels(const int16_t* pixels)
{
    GXDcmImagePixel pixel;
    pixel.samplesPerPixel = 1;
    pixel.photometric = GXDcmMonochrome2;
    pixel.rows = 2;
    pixel.columns = 3;
    pixel.bitsAllocated = 16;
    pixel.bitsStored = 16;
    pixel.highBit = 15;
    pixel.pixelRepresentation = GXDcmSigned;
    pixel.pixels = pixels;
    return pixel;
}

TEST(ImageWriting, SignedSixteenBitImageDecodesAgain)
{
    const int16_t pixels[12] = {-1000, -1, 0, 1, 2000, 32767, 5, 6, 7, 8, 9, 10};
    GXDcmDataset dataset;
    ASSERT_TRUE(GXDcmGetSet::Set(&dataset, SignedPixels(pixels), 0));
    std::string text;
    // Preset to 9 so that the check below shows the value was read rather than left.
    unsigned short representation = 9;
    EXPECT_TRUE(dataset.GetString(Photometric, text));
    EXPECT_EQ("MONOCHROME2", text);
    EXPECT_TRUE(dataset.GetUint16(PixelRepresentation, representation));
    EXPECT_EQ(1, representation);
    EXPECT_FALSE(dataset.TagExists(NumberOfFrames));

    DcmImageInputData data;
    ASSERT_TRUE(GXDcmUtil::GetImageInputData(&dataset, &data, 0));
    EXPECT_EQ(DcmImageSigned16, data.kind);
    EXPECT_EQ(2, data.rows);
    EXPECT_EQ(3, data.columns);
    // 12 bytes are 2 rows x 3 columns of 2-byte values, the whole first frame.
    EXPECT_EQ(0, std::memcmp(pixels, data.buffer, 12));

    // Two frames: the second decodes from the second block.
    ASSERT_TRUE(GXDcmGetSet::Set(&dataset, SignedPixels(pixels), 2));
    EXPECT_TRUE(dataset.GetString(NumberOfFrames, text));
    EXPECT_EQ("2", text);
    ASSERT_TRUE(GXDcmUtil::GetImageInputData(&dataset, &data, 1));
    // Frame 1 starts 6 values in, bytes 12 to 23 of the array.
    EXPECT_EQ(0, std::memcmp(pixels + 6, data.buffer, 12));
    data.Release();
}

TEST(ImageWriting, InconsistentRecordsAreRefused)
{
    const int16_t pixels[6] = {};
    GXDcmDataset dataset;
    GXDcmImagePixel twelve = SignedPixels(pixels);
    twelve.bitsAllocated = 12;
    GXDcmImagePixel highBit = SignedPixels(pixels);
    highBit.highBit = 11;
    GXDcmImagePixel signedColour = SignedPixels(pixels);
    signedColour.photometric = GXDcmRGB;
    signedColour.samplesPerPixel = 3;
    GXDcmImagePixel noPixels = SignedPixels(nullptr);
    GXDcmImagePixel unknownCode = SignedPixels(pixels);
    unknownCode.pixelRepresentation = 0;
    // Each record differs from a valid one in one field: 12 bits allocated against 16 stored, high
    // bit 11, a signed RGB record, no pixels, and a representation code of 0.
    for (const GXDcmImagePixel* pixel : {&twelve, &highBit, &signedColour, &noPixels, &unknownCode})
        EXPECT_FALSE(GXDcmGetSet::Set(&dataset, *pixel, 0));
    EXPECT_FALSE(GXDcmGetSet::Set(nullptr, SignedPixels(pixels), 0));
    // None of the refused calls wrote the Photometric tag.
    EXPECT_FALSE(dataset.TagExists(Photometric));
}

TEST(Uids, AreUniqueAndWellFormed)
{
    std::set<std::string> seen;
    // 300 rounds of 3 kinds make 900 UIDs, which must all differ, across kinds too.
    for (int i = 0; i < 300; ++i) {
        for (GXUIDType type : {GXUIDStudy, GXUIDSeries, GXUIDInstance}) {
            const std::string uid = GXDcmUtil::GenerateUID(type).c_str();
            EXPECT_TRUE(seen.insert(uid).second) << uid;
            // The DICOM UID rules: at most 64 characters, only digits and dots, and no empty
            // component between two dots.
            EXPECT_LE(uid.size(), 64u);
            EXPECT_EQ(std::string::npos, uid.find_first_not_of("0123456789.")) << uid;
            EXPECT_EQ(std::string::npos, uid.find("..")) << uid;
        }
    }
}

} // namespace
