/*
 * Exercises GXDcmDataset: strings by value index, numbers through the typed getters, VR lookup,
 * presence tests, raw bytes before and after Compact, sequence items, setters checked against the
 * dictionary's VR, and Copy. Most tests load a pydicom file through GXDcmFile and work on the
 * dataset pointer it gives out, which belongs to the file. Others build a dataset in memory, or
 * write a file through DicomFixture or SaveNumberedItems. The last test asks for sequence items in
 * many orders, and again after Copy has replaced the contents.
 */
#include "DicomFixture.h"
#include "GXDcmFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

const unsigned long PatientName = 0x00100010;
const unsigned long SopInstanceUid = 0x00080018;
const unsigned long ImageType = 0x00080008;
const unsigned long Modality = 0x00080060;
const unsigned long InstanceNumber = 0x00200013;
const unsigned long ImagePosition = 0x00200032;
const unsigned long ImageOrientation = 0x00200037;
const unsigned long PixelSpacing = 0x00280030;
const unsigned long Rows = 0x00280010;
const unsigned long WindowCenter = 0x00281050;
const unsigned long SliceThickness = 0x00180050;
const unsigned long AccessionNumber = 0x00080050;
const unsigned long PixelData = 0x7FE00010;
const unsigned long BeamSequence = 0x300A00B0;
const unsigned long ControlPointSequence = 0x300A0111;
const unsigned long BeamName = 0x300A00C2;
const unsigned long GantryAngle = 0x300A011E;

// Loads MR_small with false as LoadFile's second argument, the mode in which Compact can read a
// value again from the file.
class MrSmall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.LoadFile(TestFile("MR_small.dcm").c_str(), false));
        // The pointer belongs to file and stays valid while the fixture lives.
        dataset = file.GetDataset();
    }
    GXDcmFile file;
    GXDcmDataset* dataset = nullptr;
};

// Values read with pydicom.
TEST_F(MrSmall, TextsAndValueIndexes)
{
    std::string text;
    EXPECT_TRUE(dataset->GetString(PatientName, text));
    EXPECT_EQ("CompressedSamples^MR1", text);
    EXPECT_TRUE(dataset->GetString(ImageType, text, 2));
    EXPECT_EQ("OTHER", text);
    EXPECT_TRUE(dataset->GetString(ImagePosition, text, 1));
    EXPECT_EQ("-91.2000", text);
    text = "unchanged";
    // Image Type has no value at index 3, and tag 0x00091234 is absent; both reads fail and leave
    // text as it was.
    EXPECT_FALSE(dataset->GetString(ImageType, text, 3));
    EXPECT_FALSE(dataset->GetString(0x00091234, text));
    EXPECT_EQ("unchanged", text);
}

TEST_F(MrSmall, Numbers)
{
    double value = 0;
    EXPECT_TRUE(dataset->GetFloat64(ImagePosition, value, 2));
    EXPECT_DOUBLE_EQ(6.6406, value);
    EXPECT_TRUE(dataset->GetFloat64(PixelSpacing, value, 1));
    EXPECT_DOUBLE_EQ(0.3125, value);
    EXPECT_TRUE(dataset->GetFloat64(ImageOrientation, value, 4));
    EXPECT_DOUBLE_EQ(1.0, value);
    // Image Orientation holds six values, indexes 0 to 5, so index 6 fails.
    EXPECT_FALSE(dataset->GetFloat64(ImageOrientation, value, 6));
    // GetFloat64 reads the US element Rows as well as DS texts.
    EXPECT_TRUE(dataset->GetFloat64(Rows, value));
    EXPECT_DOUBLE_EQ(64.0, value);

    int number = -7;
    EXPECT_TRUE(dataset->GetInt32(InstanceNumber, number));
    EXPECT_EQ(1, number);
    EXPECT_TRUE(dataset->GetInt32(WindowCenter, number));   // "600.0" is whole
    EXPECT_EQ(600, number);
    number = -7;
    // GetInt32 takes a decimal text only when its value is whole, and a refusal leaves number at
    // its −7.
    EXPECT_FALSE(dataset->GetInt32(SliceThickness, number));   // "0.8" is not
    EXPECT_FALSE(dataset->GetInt32(Modality, number));         // not a number
    EXPECT_EQ(-7, number);

    unsigned short rows = 0;
    EXPECT_TRUE(dataset->GetUint16(Rows, rows));
    EXPECT_EQ(64, rows);
}

// The const char* overload returns a pointer into text kept by the dataset: asking again for the
// same tag gives the same address, and reading another tag in between leaves the first text
// intact.
TEST_F(MrSmall, TextPointersStayWhileTheDatasetLives)
{
    const char* first = nullptr;
    const char* again = nullptr;
    const char* other = nullptr;
    ASSERT_TRUE(dataset->GetString(PatientName, first));
    ASSERT_TRUE(dataset->GetString(Modality, other));
    ASSERT_TRUE(dataset->GetString(PatientName, again));
    EXPECT_EQ(first, again);
    EXPECT_STREQ("CompressedSamples^MR1", first);
    EXPECT_STREQ("MR", other);
}

TEST_F(MrSmall, VrAndPresence)
{
    const char* vr = nullptr;
    EXPECT_TRUE(dataset->GetVR(PatientName, vr));
    EXPECT_STREQ("PN", vr);
    EXPECT_TRUE(dataset->GetVR(PixelData, vr));
    EXPECT_STREQ("OW", vr);
    EXPECT_TRUE(dataset->TagExists(Rows));
    EXPECT_FALSE(dataset->TagExists(0x00091234));
}

TEST_F(MrSmall, RawBytesAndCompact)
{
    // The first bytes of the pixel data, read with pydicom.
    const unsigned char expected[] = {137, 3, 251, 3, 203, 4};
    const unsigned char* bytes = nullptr;
    unsigned long length = 0;
    // The whole Pixel Data value is returned, not only its first bytes.
    ASSERT_TRUE(dataset->GetUint8Array(PixelData, bytes, length));
    EXPECT_EQ(8192u, length);
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof(expected)));

    // Compacting frees the value; it is read from the file again when asked for.
    dataset->Compact(PixelData);
    // Compact frees the value, so a pointer obtained before it must not be used; the bytes are
    // fetched again through the getter, which reads them from the file.
    ASSERT_TRUE(dataset->GetUint8Array(PixelData, bytes, length));
    EXPECT_EQ(8192u, length);
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof(expected)));
}

TEST(Dataset, CompactKeepsValuesThatCannotBeReadAgain)
{
    GXDcmFile file;
    // With true as the second argument, Compact leaves the value in memory, and the bytes are
    // still there after it.
    ASSERT_TRUE(file.LoadFile(TestFile("MR_small.dcm").c_str(), true));
    file.GetDataset()->Compact(PixelData);
    const unsigned char* bytes = nullptr;
    unsigned long length = 0;
    EXPECT_TRUE(file.GetDataset()->GetUint8Array(PixelData, bytes, length));
    EXPECT_EQ(8192u, length);
}

TEST(Dataset, EmptyElementsExistWithoutValue)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(CharsetFile("chrArab.dcm").c_str(), false));
    std::string text = "unchanged";
    // Accession Number is present with zero length in chrArab: TagExists is true,
    // TagExistsWithValue is false, and GetString fails without touching text.
    EXPECT_TRUE(file.GetDataset()->TagExists(AccessionNumber));
    EXPECT_FALSE(file.GetDataset()->TagExistsWithValue(AccessionNumber));
    EXPECT_FALSE(file.GetDataset()->GetString(AccessionNumber, text));
    EXPECT_EQ("unchanged", text);
}

TEST(Dataset, SequenceItemsLiveWithTheirParent)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("rtplan.dcm").c_str(), false));
    GXDcmDataset* beam = nullptr;
    GXDcmDataset* point = nullptr;
    GXDcmDataset* missing = nullptr;
    ASSERT_TRUE(file.GetDataset()->GetSequenceItem(BeamSequence, beam, 0));
    // Beam Sequence has a single item, so index 1 fails and the out-pointer is null afterward.
    EXPECT_FALSE(file.GetDataset()->GetSequenceItem(BeamSequence, missing, 1));
    EXPECT_EQ(nullptr, missing);
    ASSERT_TRUE(beam->GetSequenceItem(ControlPointSequence, point, 1));
    // Asking for index 1 and then index 0 shows that an item before the one last returned can
    // still be reached.
    ASSERT_TRUE(beam->GetSequenceItem(ControlPointSequence, point, 0));

    GXDcmDataset* again = nullptr;
    ASSERT_TRUE(file.GetDataset()->GetSequenceItem(BeamSequence, again, 0));
    // Items are objects held by their parent: asking again for the same item returns the same
    // pointer.
    EXPECT_EQ(beam, again);
    std::string name;
    double angle = -1;
    EXPECT_TRUE(beam->GetString(BeamName, name));
    EXPECT_EQ("Field 1", name);
    EXPECT_TRUE(point->GetFloat64(GantryAngle, angle));
    EXPECT_EQ(0.0, angle);
    EXPECT_FALSE(file.GetDataset()->TagExists(BeamName));   // items are not searched from the top
}

TEST(Dataset, TextsLoseTheirPaddingOnTheWayBack)
{
    DicomFixture fixture(1, 1, "MONOCHROME2", 8, 8, 0);
    // The fixture writes the name with trailing spaces, and GetString returns it without them.
    fixture.Dataset().putAndInsertString(DCM_PatientName, "Doe^John   ");
    // This UID has seven characters, an odd length, so it is padded to an even length in the file;
    // the text read back has no padding.
    fixture.Dataset().putAndInsertString(DCM_SOPInstanceUID, "1.2.345");
    fixture.SetNativePixels({0, 0});
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(fixture.Save().c_str(), false));
    std::string text;
    EXPECT_TRUE(file.GetDataset()->GetString(PatientName, text));
    EXPECT_EQ("Doe^John", text);
    EXPECT_TRUE(file.GetDataset()->GetString(SopInstanceUid, text));
    EXPECT_EQ("1.2.345", text);
}

TEST(Dataset, SettersFollowTheDictionary)
{
    GXDcmDataset dataset;
    EXPECT_TRUE(dataset.SetString(PatientName, "Roe^Jane"));
    EXPECT_TRUE(dataset.SetInt32(InstanceNumber, 12));
    EXPECT_TRUE(dataset.SetInt32(Rows, 512));
    // The dictionary gives Rows the VR US, which cannot hold −1, so SetInt32 fails.
    EXPECT_FALSE(dataset.SetInt32(Rows, -1));          // US cannot hold it
    // Setting value index 2 of Image Position leaves indexes 0 and 1 empty; the value reads back
    // as the text "5".
    EXPECT_TRUE(dataset.SetInt32(ImagePosition, 5, 2));   // DS values before it stay empty
    // A null buffer of length 0 creates Pixel Data with no value: it exists but has no value.
    EXPECT_TRUE(dataset.SetUint8Array(PixelData, nullptr, 0));
    // A null string is refused.
    EXPECT_FALSE(dataset.SetString(PatientName, nullptr));

    std::string text;
    int number = 0;
    unsigned short rows = 0;
    EXPECT_TRUE(dataset.GetString(PatientName, text));
    EXPECT_EQ("Roe^Jane", text);
    EXPECT_TRUE(dataset.GetInt32(InstanceNumber, number));
    EXPECT_EQ(12, number);
    EXPECT_TRUE(dataset.GetUint16(Rows, rows));
    EXPECT_EQ(512, rows);
    EXPECT_TRUE(dataset.GetString(ImagePosition, text, 2));
    EXPECT_EQ("5", text);
    const char* vr = nullptr;
    // The VR comes from the dictionary, US for Rows, and not from which setter wrote the value.
    EXPECT_TRUE(dataset.GetVR(Rows, vr));
    EXPECT_STREQ("US", vr);
    EXPECT_TRUE(dataset.TagExists(PixelData));
    EXPECT_FALSE(dataset.TagExistsWithValue(PixelData));
}

TEST(Dataset, CopyIsIndependentOfItsSource)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("rtplan.dcm").c_str(), false));
    GXDcmDataset copy;
    // The Modality set before Copy is overwritten by the source's value.
    copy.SetString(Modality, "XX");
    ASSERT_TRUE(copy.Copy(*file.GetDataset()));
    std::string text;
    EXPECT_TRUE(copy.GetString(Modality, text));
    EXPECT_EQ("RTPLAN", text);
    GXDcmDataset* beam = nullptr;
    ASSERT_TRUE(copy.GetSequenceItem(BeamSequence, beam, 0));
    EXPECT_TRUE(beam->GetString(BeamName, text));
    EXPECT_EQ("Field 1", text);

    // A change to the copy does not reach the source dataset.
    copy.SetString(Modality, "CT");
    EXPECT_TRUE(file.GetDataset()->GetString(Modality, text));
    EXPECT_EQ("RTPLAN", text);
}

// A file whose sequences hold items numbered from first (Instance Number) on, count of each.
std::string SaveNumberedItems(std::initializer_list<DcmTagKey> sequences, int first, int count)
{
    DcmFileFormat file;
    for (int i = 0; i < count; ++i) {
        for (const DcmTagKey& sequence : sequences) {
            DcmItem* item = nullptr;
            // Position −2 makes DCMTK's findOrCreateSequenceItem append a new item on each call.
            // Because the loop over sequences is inside the loop over i, every sequence grows in
            // step, and item i holds Instance Number first + i.
            EXPECT_TRUE(file.getDataset()->findOrCreateSequenceItem(sequence, item, -2).good());
            item->putAndInsertString(DCM_InstanceNumber, std::to_string(first + i).c_str());
        }
    }
    // Returns the path of the written file, which the caller passes to LoadFile.
    return DicomFixture::SaveFile(file);
}

// Items found in order are found from the item before; every order of asking gives the item of
// the index asked for, also after the dataset changed.
TEST(Dataset, SequenceItemsInAnyOrder)
{
    // The same tags as the two DCMTK keys the file was built with, in the form GXDcmDataset takes.
    const unsigned long PerFrameGroups = 0x52009230, ReferencedImages = 0x00081140;
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(
        SaveNumberedItems({DCM_PerFrameFunctionalGroupsSequence, DCM_ReferencedImageSequence}, 0, 40).c_str(),
        false));
    GXDcmDataset& dataset = *file.GetDataset();
    // Returns −1 when either the item or its Instance Number is missing, so a wrong or absent item
    // shows as a wrong number.
    const auto numberOf = [&](unsigned long sequence, unsigned long index) {
        GXDcmDataset* item = nullptr;
        int number = -1;
        if (!dataset.GetSequenceItem(sequence, item, index) || !item->GetInt32(InstanceNumber, number))
            return -1;
        return number;
    };
    std::vector<unsigned long> order;
    for (unsigned long i = 0; i < 40; ++i)
        order.push_back(i); // ascending
    for (unsigned long i = 40; i-- > 0;)
        order.push_back(i); // descending
    for (unsigned long i : {5ul, 5ul, 6ul, 6ul, 9ul, 10ul, 0ul, 1ul, 39ul, 38ul, 39ul})
        order.push_back(i); // repeated, skipping, to the ends
    // Each index is asked three times, with the other sequence in between, so a lookup in one
    // sequence must not disturb where a lookup in the other begins.
    for (unsigned long i : order) {
        EXPECT_EQ(int(i), numberOf(PerFrameGroups, i)) << i;
        EXPECT_EQ(int(i), numberOf(ReferencedImages, i)) << i; // another sequence in between
        EXPECT_EQ(int(i), numberOf(PerFrameGroups, i)) << i;
    }
    // The 40 items have indexes 0 to 39, so index 40 fails.
    EXPECT_EQ(-1, numberOf(PerFrameGroups, 40));

    // The contents replaced by another dataset's: the items are those of its sequence.
    EXPECT_EQ(3, numberOf(PerFrameGroups, 3));
    // Index 3 is the last one asked before Copy, so the lookups of 4 and then 3 afterward must
    // come from the new sequence, not from the position found in the old one.
    GXDcmFile other;
    ASSERT_TRUE(
        other.LoadFile(SaveNumberedItems({DCM_PerFrameFunctionalGroupsSequence}, 1000, 10).c_str(), false));
    ASSERT_TRUE(dataset.Copy(*other.GetDataset()));
    EXPECT_EQ(1004, numberOf(PerFrameGroups, 4));
    EXPECT_EQ(1003, numberOf(PerFrameGroups, 3));
    // The new sequence holds 10 items numbered 1000 to 1009, so index 10 fails.
    EXPECT_EQ(-1, numberOf(PerFrameGroups, 10));
}

} // namespace
