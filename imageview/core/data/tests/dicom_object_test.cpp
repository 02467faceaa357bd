/*
 * Tests GXDcmObject, which reads one frame of a loaded DICOM file: the values stored when it is
 * bound, its attribute lookups, its RGB and greyscale pixel access, and its setters. Each test
 * loads either a sample file through TestFile or a GeneratedImage saved into a TestFolder. A
 * GeneratedImage's extra callback adds elements to the dataset before the file is written.
 * BoundObject then loads the file and binds a GXDcmObject to one frame of it. The file must be
 * loaded before SetDcmFile is called, and it must outlive the object, which keeps the file's
 * address, as GetDcmFile shows.
 */
#include "GeneratedImage.h"
#include "TestFolder.h"

#include <GXDcmObject.h>
#include <IImageData.h>

#include <GXDcmFile.h>
#include <GXDcmUtil.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A DICOM object bound to a file it reads, as the series makes them.
struct BoundObject
{
    // Declared before object, so it is built first and destroyed last while the object still
    // points at it.
    GXDcmFile file;
    GXDcmObject object;

    // A failed load is recorded as a test failure, but the object is bound regardless, so the test
    // carries on and its later expectations report what went wrong.
    explicit BoundObject(const std::string& path, unsigned long frame = 0)
    {
        EXPECT_TRUE(file.LoadFile(path.c_str(), false)) << path;
        object.SetDcmFile(&file, frame);
    }
};

// If the save fails, the test fails but the path is still returned, so callers need no separate
// check.
std::string Save(const TestFolder& folder, const GeneratedImage& image, const std::string& name = "image.dcm")
{
    const std::string path = folder.File(name);
    EXPECT_TRUE(image.Save(path));
    return path;
}

// Each call appends a new item to the sequence, so repeated calls for one sequence give separate
// items.
void AddSequenceValue(DcmItem& group, const DcmTagKey& sequence, const DcmTagKey& tag, const char* value)
{
    AppendItem(group, sequence)->putAndInsertString(tag, value);
}

// An enhanced multi-frame image of three frames: each frame's window and position in its
// per-frame functional group, the pixel spacing only in the shared functional group.
GeneratedImage EnhancedImage()
{
    GeneratedImage image;
    image.frames = 3;
    image.FillPixels();
    image.extra = [](DcmDataset& d) {
        DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
        AddSequenceValue(*shared, DCM_PixelMeasuresSequence, DCM_PixelSpacing, "0.5\\0.25");
        AddSequenceValue(*shared, DCM_PlaneOrientationSequence, DCM_ImageOrientationPatient,
                         "1\\0\\0\\0\\1\\0");
        // Frame f gets window centre 40 + f and width 400 + f, so frame 2 reads centre 42.
        for (int f = 0; f < 3; ++f) {
            DcmItem* frame = AppendItem(d, DCM_PerFrameFunctionalGroupsSequence);
            DcmItem* voi = AppendItem(*frame, DCM_FrameVOILUTSequence);
            voi->putAndInsertString(DCM_WindowCenter, std::to_string(40 + f).c_str());
            voi->putAndInsertString(DCM_WindowWidth, std::to_string(400 + f).c_str());
            // The z coordinate is 2.5 × f, which gives 0, 2.5 and 5.0 for frames 0 to 2.
            AddSequenceValue(*frame, DCM_PlanePositionSequence, DCM_ImagePositionPatient,
                             ("-10\\-20\\" + std::to_string(2.5 * f)).c_str());
        }
    };
    return image;
}

} // namespace

TEST(DicomObject, StoredValuesOfRealCtImage)
{
    BoundObject bound(TestFile("CT_small.dcm"));
    GXDcmObject& o = bound.object;
    EXPECT_STREQ("1.3.6.1.4.1.5962.1.1.1.1.1.20040119072730.12322", o.GetSopInstanceUID());
    EXPECT_STREQ("1.3.6.1.4.1.5962.1.2.1.20040119072730.12322", o.GetStudyInstanceUID());
    EXPECT_STREQ("1.3.6.1.4.1.5962.1.3.1.1.20040119072730.12322", o.GetSeriesInstanceUID());
    EXPECT_EQ(1, o.GetInstanceNumber());
    EXPECT_EQ(128, o.GetRows());
    EXPECT_EQ(128, o.GetColumns());
    EXPECT_STREQ("FFS", o.GetPatientPosition());
    // One spacing value of the file serves both axes.
    EXPECT_DOUBLE_EQ(0.661468, o.GetPixelSpacing()[0]);
    EXPECT_DOUBLE_EQ(0.661468, o.GetPixelSpacing()[1]);
    EXPECT_DOUBLE_EQ(-158.135803, o.GetImagePositionPatient()[0]);
    EXPECT_DOUBLE_EQ(-75.699997, o.GetImagePositionPatient()[2]);
    EXPECT_DOUBLE_EQ(1.0, o.GetImageOrientationPatient()[0]);
    EXPECT_DOUBLE_EQ(1.0, o.GetImageOrientationPatient()[4]);
    EXPECT_DOUBLE_EQ(-1024.0, o.GetRescaleIntercept());
    EXPECT_DOUBLE_EQ(1.0, o.GetRescaleSlope());
    EXPECT_EQ(0, o.GetWindowWidth());
    EXPECT_EQ(&bound.file, o.GetDcmFile());
    EXPECT_EQ(0u, o.GetFrameIndex());

    // A single-frame image: no frame count, top-level attributes only.
    int frames = -1;
    // With no Number of Frames element, GetFrameNumber fails and leaves its out-parameter
    // untouched.
    EXPECT_FALSE(o.GetFrameNumber(frames));
    EXPECT_EQ(-1, frames);
    std::string modality;
    // Tags are passed as one 32-bit number with the group in the high half and the element in the
    // low half; 0x00080060 is Modality.
    EXPECT_TRUE(o.GetAttributeValue(0x00080060, modality));
    EXPECT_EQ("CT", modality);
    const char* vr = nullptr;
    EXPECT_TRUE(o.GetAttributeVR(0x00080060, vr));
    EXPECT_STREQ("CS", vr);
    EXPECT_TRUE(o.AttributeExists(0x7FE00010));
    EXPECT_FALSE(o.AttributeExists(0x00280008));
    int unchanged = 12345;
    // A failed lookup leaves the out-value as it was.
    EXPECT_FALSE(o.GetAttributeValue(0x00280008, unchanged, 0));
    EXPECT_EQ(12345, unchanged);
}

// Each case writes intercept and slope at up to three levels: the top level, frame 0's per-frame
// group and the shared group. It then checks which pair the bound object reads.
TEST(DicomObject, RescaleRule)
{
    struct Case
    {
        const char* name;
        // Rows with 0 frames expect the functional groups to be ignored, and rows with 2 expect
        // them to be read.
        int frames;
        const char* top[2];      // intercept, slope at the top level (null: absent)
        const char* perFrame[2]; // in frame 0's Pixel Value Transformation
        const char* shared[2];   // in the shared Pixel Value Transformation
        // Traced through the rows, a level counts only when it holds an intercept, and a missing
        // slope then reads 1. With no intercept anywhere the result is 0 and 1. So a lone
        // top-level slope of 2 gives 0 and 1, and a per-frame group holding only slope 7 falls
        // through to the top level's -1 and 4.
        double intercept, slope;
    } cases[] = {
        {"top level", 0, {"-1024", "2"}, {}, {}, -1024, 2},
        {"slope without intercept", 0, {nullptr, "2"}, {}, {}, 0, 1},
        {"intercept without slope", 0, {"-10", nullptr}, {}, {}, -10, 1},
        {"per-frame wins", 2, {"-1", "1"}, {"-3", "3"}, {"-2", "2"}, -3, 3},
        {"shared when no per-frame", 2, {"-1", "1"}, {}, {"-2", "2"}, -2, 2},
        {"top level after empty groups", 2, {"-1", "4"}, {nullptr, "7"}, {}, -1, 4},
        {"groups ignored without frame count", 0, {"-1", "1"}, {"-3", "3"}, {"-2", "2"}, -1, 1},
        {"nothing anywhere", 0, {}, {}, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        GeneratedImage image;
        image.frames = c.frames;
        image.FillPixels();
        // Capturing c by reference holds up because image, and so the callback, lives only within
        // this iteration.
        image.extra = [&c](DcmDataset& d) {
            const auto put = [](DcmItem& item, const char* const values[2]) {
                if (values[0])
                    item.putAndInsertString(DCM_RescaleIntercept, values[0]);
                if (values[1])
                    item.putAndInsertString(DCM_RescaleSlope, values[1]);
            };
            put(d, c.top);
            // A group item is added only when the case has a value for it, so rows without group
            // values leave the sequence out entirely.
            if (c.perFrame[0] || c.perFrame[1])
                put(*AppendItem(*AppendItem(d, DCM_PerFrameFunctionalGroupsSequence),
                                DCM_PixelValueTransformationSequence),
                    c.perFrame);
            if (c.shared[0] || c.shared[1])
                put(*AppendItem(*AppendItem(d, DCM_SharedFunctionalGroupsSequence),
                                DCM_PixelValueTransformationSequence),
                    c.shared);
        };
        BoundObject bound(Save(folder, image));
        EXPECT_DOUBLE_EQ(c.intercept, bound.object.GetRescaleIntercept());
        EXPECT_DOUBLE_EQ(c.slope, bound.object.GetRescaleSlope());
    }
}

TEST(DicomObject, EnhancedMultiFrameGeometryAndWindowFromFunctionalGroups)
{
    TestFolder folder;
    const std::string path = Save(folder, EnhancedImage());
    // The same file is bound three times: to frames 0 and 2, and to frame 3, which the three-frame
    // image does not have.
    BoundObject frame0(path), frame2(path, 2), beyond(path, 3);

    // Stored values: frame 0's per-frame group, else the shared group.
    EXPECT_DOUBLE_EQ(40, frame0.object.GetWindowCenter());
    EXPECT_DOUBLE_EQ(400, frame0.object.GetWindowWidth());
    EXPECT_DOUBLE_EQ(0.5, frame0.object.GetPixelSpacing()[0]);
    EXPECT_DOUBLE_EQ(1, frame0.object.GetImageOrientationPatient()[0]);
    EXPECT_DOUBLE_EQ(-20, frame0.object.GetImagePositionPatient()[1]);
    EXPECT_EQ(2u, frame2.object.GetFrameIndex());
    EXPECT_DOUBLE_EQ(42, frame2.object.GetWindowCenter());
    EXPECT_DOUBLE_EQ(5.0, frame2.object.GetImagePositionPatient()[2]);
    EXPECT_EQ(0u, beyond.object.GetFrameIndex()); // no frame 3: the index stays

    // Frame-wise values: the shared spacing and orientation for every frame.
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        double spacing[2] = {}, orientation[6] = {}, position[3] = {};
        // The frame-wise getters take the frame as an argument, so one object bound to frame 0 can
        // read every frame.
        ASSERT_TRUE(frame0.object.GetPixelSpacing(spacing, f));
        EXPECT_DOUBLE_EQ(0.5, spacing[0]);
        EXPECT_DOUBLE_EQ(0.25, spacing[1]);
        ASSERT_TRUE(frame0.object.GetImageOrientationPatient(orientation, f));
        EXPECT_DOUBLE_EQ(1, orientation[0]);
        EXPECT_DOUBLE_EQ(1, orientation[4]);
        ASSERT_TRUE(frame0.object.GetImagePositionPatient(position, f));
        EXPECT_DOUBLE_EQ(2.5 * f, position[2]);
    }
    double spacing[2] = {7, 7};
    // A frame past the last one fails and leaves the caller's buffer unchanged.
    EXPECT_FALSE(frame0.object.GetPixelSpacing(spacing, 3));
    EXPECT_EQ(7, spacing[0]);
    int frames = 0;
    EXPECT_TRUE(frame0.object.GetFrameNumber(frames));
    EXPECT_EQ(3, frames);
}

// Slice Thickness, Spacing Between Slices and Patient's Name are each placed at different levels,
// and the test shows which level every lookup reads.
TEST(DicomObject, AttributeLookupAsksPerFrameThenSharedGroupThenTopLevel)
{
    TestFolder folder;
    GeneratedImage image;
    image.frames = 2;
    image.FillPixels();
    image.extra = [](DcmDataset& d) {
        // Slice Thickness in each place; Spacing Between Slices in the shared group and at
        // the top level; Patient's Name at the top level only.
        d.putAndInsertString(DCM_SliceThickness, "4.5");
        d.putAndInsertString(DCM_SpacingBetweenSlices, "9");
        d.putAndInsertString(DCM_PatientName, "Doe^Jane");
        DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
        shared->putAndInsertString(DCM_SliceThickness, "3.5");
        shared->putAndInsertString(DCM_SpacingBetweenSlices, "8");
        AppendItem(d, DCM_PerFrameFunctionalGroupsSequence)->putAndInsertString(DCM_SliceThickness, "2.5");
        AppendItem(d, DCM_PerFrameFunctionalGroupsSequence)
            ->putAndInsertString(DCM_SliceThickness, "1.5\\0.5");
    };
    const std::string path = Save(folder, image);
    BoundObject frame0(path), frame1(path, 1);

    double value = 0;
    // The last argument picks a value by its position in a multi-valued element. Frame 1's text
    // 1.5\0.5 at position 1 therefore gives 0.5 below, while frame 0's single value gives 2.5.
    EXPECT_TRUE(frame0.object.GetAttributeValue(0x00180050, value, 0));
    EXPECT_DOUBLE_EQ(2.5, value);
    EXPECT_TRUE(frame1.object.GetAttributeValue(0x00180050, value, 1));
    EXPECT_DOUBLE_EQ(0.5, value);
    // Frame 0's per-frame group lacks this element, so the shared group's 8 wins over the top
    // level's 9.
    EXPECT_TRUE(frame0.object.GetAttributeValue(0x00180088, value, 0));
    EXPECT_DOUBLE_EQ(8, value);
    std::string text;
    // Without a position, the text form gives the first value, 1.5, taken from the bound frame's
    // own group.
    EXPECT_TRUE(frame1.object.GetAttributeValue(0x00180050, text));
    EXPECT_EQ("1.5", text);
    std::wstring wide;
    // Patient's Name is in no functional group, so the lookup falls through to the top level.
    EXPECT_TRUE(frame0.object.GetAttributeValue(0x00100010, wide));
    EXPECT_EQ(L"Doe^Jane", wide);
    GXString ansi;
    EXPECT_TRUE(frame0.object.GetAttributeValue(0x00100010, ansi, 0));
    EXPECT_STREQ("Doe^Jane", ansi.c_str());
    const char* stored = nullptr;
    // The raw text form also follows the group order, returning the shared group's "8".
    EXPECT_TRUE(frame0.object.GetAttributeValue(0x00180088, stored));
    EXPECT_STREQ("8", stored);
    int frames = 0;
    EXPECT_TRUE(frame0.object.GetAttributeValue(0x00280008, frames, 0));
    EXPECT_EQ(2, frames);
    // Existence and VR look at the top level only.
    EXPECT_FALSE(frame0.object.AttributeExists(0x00209113));
    EXPECT_TRUE(frame0.object.AttributeExistsWithValue(0x00100010));
}

// GetPixelDataRGB packs each pixel into one unsigned long as 0xRRGGBB, row by row. Since the image
// is 3 pixels wide, i / 3 picks the expected row.
TEST(DicomObject, RgbPixelsOfNativeEightBitImages)
{
    // pydicom's 3 x 3 RGB image: rows of 0xA68D34, 0x3F57B0 and 0x9E9E9E.
    BoundObject real(TestFile("SC_rgb_small_odd.dcm"));
    const unsigned long* pixels = real.object.GetPixelDataRGB();
    ASSERT_NE(nullptr, pixels);
    const unsigned long rows[] = {0xA68D34, 0x3F57B0, 0x9E9E9E};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(rows[i / 3], pixels[i]) << i;
    // A second call returns the same buffer, so the packed pixels are built once and kept.
    EXPECT_EQ(pixels, real.object.GetPixelDataRGB());

    BoundObject grey(TestFile("CT_small.dcm"));
    // Greyscale data gives no RGB buffer.
    EXPECT_EQ(nullptr, grey.object.GetPixelDataRGB());
    // Encapsulated pixel data is never read as raw bytes.
    BoundObject jpeg(TestFile("SC_rgb_jpeg_dcmtk.dcm"));
    EXPECT_EQ(nullptr, jpeg.object.GetPixelDataRGB());
}

TEST(DicomObject, RgbFramesStayInsideThePixelData)
{
    // Two frames of 1 x 2 RGB pixels whose Number of Frames claims three.
    TestFolder folder;
    GeneratedImage image;
    image.rows = 1;
    image.columns = 2;
    image.frames = 3;
    image.extra = [](DcmDataset& d) {
        d.putAndInsertUint16(DCM_SamplesPerPixel, 3);
        d.putAndInsertString(DCM_PhotometricInterpretation, "RGB");
        d.putAndInsertUint16(DCM_PlanarConfiguration, 0);
        d.putAndInsertUint16(DCM_BitsAllocated, 8);
        d.putAndInsertUint16(DCM_BitsStored, 8);
        d.putAndInsertUint16(DCM_HighBit, 7);
        d.putAndInsertUint16(DCM_PixelRepresentation, 0);
        // The 12 bytes hold two frames of 2 pixels × 3 samples each, so frame 1 starts at byte 6.
        const Uint8 bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        d.putAndInsertUint8Array(DCM_PixelData, bytes, sizeof bytes);
    };
    const std::string path = Save(folder, image);
    BoundObject frame1(path, 1), frame2(path, 2);
    const unsigned long* pixels = frame1.object.GetPixelDataRGB();
    ASSERT_NE(nullptr, pixels);
    // Frame 1's bytes 7, 8 and 9 pack as 0x070809, with red in the high byte.
    EXPECT_EQ(0x070809u, pixels[0]);
    EXPECT_EQ(0x0A0B0Cu, pixels[1]);
    EXPECT_EQ(2u, frame2.object.GetFrameIndex());
    // Frame 2 would start at byte 12, past the end of the data, so it has no pixels. Its index is
    // still 2 because Number of Frames claims three.
    EXPECT_EQ(nullptr, frame2.object.GetPixelDataRGB());
}

TEST(DicomObject, SettersStoreCopies)
{
    GXDcmObject object;
    unsigned long rgb[] = {1, 2, 3, 4, 5, 6};
    // The arguments are the buffer, then rows (2), then columns (3).
    object.SetPixelDataRGB(rgb, 2, 3);
    // Changing the caller's array afterwards must not show through the object.
    rgb[0] = 99;
    EXPECT_EQ(2, object.GetRows());
    EXPECT_EQ(3, object.GetColumns());
    ASSERT_NE(nullptr, object.GetPixelDataRGB());
    EXPECT_EQ(1u, object.GetPixelDataRGB()[0]);
    EXPECT_EQ(6u, object.GetPixelDataRGB()[5]);

    short grey[] = {1, 2};
    // Zero rows and a null buffer are both rejected, leaving the earlier 2 × 3 size in place.
    object.SetPixelData(grey, 0, 2); // ignored
    object.SetPixelData(nullptr, 1, 2);
    EXPECT_EQ(2, object.GetRows());
    object.SetPixelData(grey, 1, 2);
    EXPECT_EQ(1, object.GetRows());
    EXPECT_EQ(2, object.GetColumns());

    double orientation[6] = {0, 1, 0, 0, 0, -1}, position[3] = {1, 2, 3}, spacing[2] = {0.7, 0.8};
    object.SetImageOrientationPatient(orientation);
    object.SetImagePositionPatient(position);
    object.SetPixelSpacing(spacing);
    EXPECT_EQ(-1, object.GetImageOrientationPatient()[5]);
    EXPECT_EQ(3, object.GetImagePositionPatient()[2]);
    EXPECT_EQ(0.8, object.GetPixelSpacing()[1]);
    // An object never bound to a file has no image data and no frame-wise geometry.
    EXPECT_EQ(nullptr, object.GetImageData());
    EXPECT_FALSE(object.GetPixelSpacing(spacing, 0));
    DcmImageInputData record;
    EXPECT_FALSE(object.GetImagePixelData(&record, 0, false));
    // A null record just fails, the same as an unbound object.
    EXPECT_FALSE(object.GetImagePixelData(nullptr, 0, false));
}

TEST(DicomObject, ParsingAnotherFileReplacesValuesAndDecodedPixels)
{
    TestFolder folder;
    GeneratedImage first;
    first.instanceNumber = 4;
    first.FillPixels();
    GeneratedImage second = first;
    second.instanceNumber = -1;
    second.rows = 2;
    // Every pixel of the 2-row image is 77, so reading 77 at pixel 5 shows the decoded data was
    // replaced.
    second.pixels.assign(second.rows * second.columns, 77);
    const std::string a = Save(folder, first, "a.dcm"), b = Save(folder, second, "b.dcm");

    GXDcmObject object;
    // A null path fails without touching the object.
    EXPECT_FALSE(object.ParseDcmFile(nullptr, false));
    ASSERT_TRUE(object.ParseDcmFile(a.c_str(), false));
    EXPECT_EQ(4, object.GetInstanceNumber());
    ASSERT_NE(nullptr, object.GetImageData());
    EXPECT_EQ(GeneratedImage::Fill(0, 1, 2), object.GetImageData()->GetPixelData(0)[5]);
    ASSERT_TRUE(object.ParseDcmFile(b.c_str(), false));
    // The second file's instance number reads back as 0, so the first file's 4 does not linger.
    EXPECT_EQ(0, object.GetInstanceNumber());
    EXPECT_EQ(2, object.GetRows());
    ASSERT_NE(nullptr, object.GetImageData());
    EXPECT_EQ(77, object.GetImageData()->GetPixelData(0)[5]);
    // A missing file fails.
    EXPECT_FALSE(object.ParseDcmFile(folder.File("missing.dcm").c_str(), false));
}

TEST(DicomObject, PixelRecordOfAFrameComesFromTheDicomLibrary)
{
    TestFolder folder;
    BoundObject bound(Save(folder, EnhancedImage()));
    DcmImageInputData record;
    // This decodes frame 1 of the three-frame enhanced image into a record whose buffer is given
    // back by Release.
    ASSERT_TRUE(bound.object.GetImagePixelData(&record, 1, true));
    EXPECT_EQ(DcmImageSigned16, record.kind);
    EXPECT_EQ(4, record.rows);
    EXPECT_EQ(3, record.columns);
    EXPECT_EQ(GeneratedImage::Fill(1, 0, 0), reinterpret_cast<const int16_t*>(record.buffer)[0]);
    record.Release();
    // Frame 3 is past the last frame, so no record is produced.
    EXPECT_FALSE(bound.object.GetImagePixelData(&record, 3, true));
}
