/*
 * Exercises the image data that GXDcmObject hands out after parsing a file: frame counts bounded
 * by the pixels actually held, pixel pointers that stay the same across calls, copies into caller
 * buffers, a failed decode remembered until the file is parsed again, window and spacing read per
 * frame from functional groups, colour pixels and photometric codes. Loaded parses a path and
 * keeps the object with its image data, RawPixels gives DCMTK's own reading of the stored values
 * as a reference, and SaveImage writes a GeneratedImage into a test folder for Loaded to read
 * back.
 */
#include "CountingDecoder.h"
#include "GeneratedImage.h"
#include "TestFolder.h"

#include <GXDcmObject.h>
#include <IImageData.h>

#include <GXDcmFile.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dctk.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A DICOM object that reads its own file, and its image data.
struct Loaded
{
    GXDcmObject object;
    // Null when the parsed file carries no image data, as for a file without Pixel Data.
    IImageData* data = nullptr;

    explicit Loaded(const std::string& path)
    {
        // The path is streamed into the failure message; a failed parse does not stop the test, so
        // later checks still run on data.
        EXPECT_TRUE(object.ParseDcmFile(path.c_str(), false)) << path;
        data = object.GetImageData();
    }
};

// The stored values of a native signed 16-bit file, read by DCMTK itself.
std::vector<int16_t> RawPixels(const std::string& path)
{
    DcmFileFormat file;
    const Uint16* values = nullptr;
    unsigned long count = 0;
    if (file.loadFile(path.c_str()).bad() ||
        file.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).bad())
        return {};
    // Pixel Data is read as unsigned 16-bit words and reinterpreted as signed because the file
    // holds signed values.
    const int16_t* signedValues = reinterpret_cast<const int16_t*>(values);
    // The values belong to file, so they are copied into the vector before file goes out of scope.
    return std::vector<int16_t>(signedValues, signedValues + count);
}

std::string SaveImage(const TestFolder& folder, const GeneratedImage& image)
{
    // Every call writes the same name, so a second image saved to one folder replaces the first.
    const std::string path = folder.File("image.dcm");
    // EXPECT rather than ASSERT, so the path is returned even after a failed save and the parse
    // reports it too.
    EXPECT_TRUE(image.Save(path));
    return path;
}

} // namespace

TEST(ImageData, SingleFrameOfRealImageDecodedOnceAndCopied)
{
    const std::string path = TestFile("MR_small.dcm");
    const std::vector<int16_t> raw = RawPixels(path);
    // 64 rows by 64 columns give 4096 stored values.
    ASSERT_EQ(64u * 64u, raw.size());
    Loaded image(path);
    ASSERT_NE(nullptr, image.data);
    EXPECT_EQ(image.data, image.object.GetImageData());
    EXPECT_EQ(1, image.data->GetFrameCount());
    EXPECT_EQ(64, image.data->GetRows());
    EXPECT_EQ(64, image.data->GetColumns());
    EXPECT_EQ(1, image.data->GetPhotometric());
    EXPECT_EQ(0, image.data->IsRGB());

    // Copying before anything is cached reads the library's record directly.
    std::vector<short> copy(raw.size(), 0);
    // A buffer one value short and a null buffer are both refused.
    EXPECT_FALSE(image.data->CopyPixelData(copy.data(), unsigned(copy.size() - 1), 0));
    EXPECT_FALSE(image.data->CopyPixelData(nullptr, unsigned(copy.size()), 0));
    ASSERT_TRUE(image.data->CopyPixelData(copy.data(), unsigned(copy.size()), 0));
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), copy.begin()));

    short* pixels = image.data->GetPixelData(0);
    ASSERT_NE(nullptr, pixels);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), pixels));
    EXPECT_EQ(pixels, image.data->GetPixelData(0));
    // Frame -1 gives the same pointer as frame 0, while frame 1 lies past the single frame.
    EXPECT_EQ(pixels, image.data->GetPixelData(-1));
    EXPECT_EQ(nullptr, image.data->GetPixelData(1));
    // A grey image has no colour pixels.
    EXPECT_EQ(nullptr, image.data->GetPixelDataRGB(0));
    std::fill(copy.begin(), copy.end(), 0);
    // A copy made after the frame is cached still matches the reference values.
    ASSERT_TRUE(image.data->CopyPixelData(copy.data(), unsigned(copy.size()), 0));
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), copy.begin()));

    double centre = 1, width = 1, spacing[2] = {};
    // The single frame has no index 1, so the call fails and leaves centre at the value it had.
    EXPECT_FALSE(image.data->GetWindow(centre, width, 1));
    EXPECT_EQ(1, centre);
    // Frame -1 is accepted here too and gives the object's own pixel spacing.
    EXPECT_TRUE(image.data->GetPixelSpacing(spacing, -1));
    EXPECT_DOUBLE_EQ(image.object.GetPixelSpacing()[0], spacing[0]);
}

TEST(ImageData, FramesOfMultiFrameImageKeepTheirPointers)
{
    TestFolder folder;
    GeneratedImage generated;
    generated.frames = 3;
    generated.FillPixels();
    Loaded image(SaveImage(folder, generated));
    ASSERT_NE(nullptr, image.data);
    EXPECT_EQ(3, image.data->GetFrameCount());

    // All three pointers are taken before any is checked again, so decoding a later frame must not
    // move an earlier frame's pixels.
    short* frames[3] = {};
    for (int f = 0; f < 3; ++f) {
        frames[f] = image.data->GetPixelData(f);
        ASSERT_NE(nullptr, frames[f]) << f;
    }
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(frames[f], image.data->GetPixelData(f));
        for (int r = 0; r < generated.rows; ++r)
            for (int c = 0; c < generated.columns; ++c)
                EXPECT_EQ(GeneratedImage::Fill(f, r, c), frames[f][r * generated.columns + c]);
    }
    EXPECT_EQ(nullptr, image.data->GetPixelData(3));
}

TEST(ImageData, FramesAreThoseThePixelDataHolds)
{
    struct Case
    {
        const char* name;
        // Number of Frames as written into the file, which may disagree with the pixels held.
        int numberOfFrames;
        int valuesHeld; // of 12 values (4 rows x 3 columns) a frame
        // Frames expected: the smaller of the claim and the whole frames held, so 30 values give 2
        // whole frames of 12 with 6 left over, and 36 give 3 but are capped at the claimed 2.
        int frames;
    } cases[] = {
        {"cut in the middle of frame 3", 5, 30, 2},
        {"millions claimed over one frame", 4000000, 12, 1},
        {"fewer claimed than held", 2, 36, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        GeneratedImage generated;
        generated.frames = 3;
        generated.FillPixels();
        // The three filled frames are cut to the held count before the claim is changed, so claim
        // and data disagree.
        generated.pixels.resize(size_t(c.valuesHeld));
        generated.frames = c.numberOfFrames;
        Loaded image(SaveImage(folder, generated));
        ASSERT_NE(nullptr, image.data);
        EXPECT_EQ(c.frames, image.data->GetFrameCount());
        int frames = 0;
        ASSERT_TRUE(image.object.GetFrameNumber(frames));
        EXPECT_EQ(c.frames, frames);
        for (int f = 0; f < c.frames; ++f) {
            const short* pixels = image.data->GetPixelData(f);
            ASSERT_NE(nullptr, pixels) << f;
            // Index 11 is row 3, column 2 (3 * 3 + 2), the last value of the frame, so a frame
            // held only in part would fail here.
            EXPECT_EQ(GeneratedImage::Fill(f, 3, 2), pixels[11]) << f;
        }
        // Past the last frame held nothing exists: no pixels, no geometry.
        EXPECT_EQ(nullptr, image.data->GetPixelData(c.frames));
        std::vector<short> buffer(12);
        EXPECT_FALSE(image.data->CopyPixelData(buffer.data(), unsigned(buffer.size()), c.frames));
        double position[3];
        EXPECT_FALSE(image.data->GetImagePosition(position, c.frames));
    }
}

TEST(ImageData, FrameThatFailsToDecodeIsDecodedOnceUntilTheFileIsReadAgain)
{
    // FrameCalls is read below as the number of frame decodes made so far.
    CountingDecoder decoder;
    TestFolder folder;
    GeneratedImage generated;
    generated.frames = 2;
    generated.syntax = CountingDecoder::syntax;
    // Replaces the Pixel Data with an encapsulated sequence: an empty first item, then two
    // fragments of damaged bytes that cannot decode.
    generated.extra = [](DcmDataset& d) {
        auto* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
        sequence->insert(new DcmPixelItem(DCM_PixelItemTag)); // no offset table
        for (int fragment = 0; fragment < 2; ++fragment) {
            auto* item = new DcmPixelItem(DCM_PixelItemTag);
            const Uint8 damaged[4] = {0xDE, 0xAD, 0xBE, 0xEF};
            item->putUint8Array(damaged, 4);
            sequence->insert(item);
        }
        auto* pixels = new DcmPixelData(DCM_PixelData);
        pixels->putOriginalRepresentation(CountingDecoder::syntax, nullptr, sequence);
        // OFTrue replaces any Pixel Data element already in the dataset.
        d.insert(pixels, OFTrue);
    };
    const std::string path = SaveImage(folder, generated);
    Loaded image(path);
    ASSERT_NE(nullptr, image.data);
    ASSERT_EQ(2, image.data->GetFrameCount());

    // Every read-out of frame 1: pixel values, colour pixels, copies, again and again.
    std::vector<short> buffer(12);
    // Three rounds of three reads of frame 1 must together cause a single decode.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(nullptr, image.data->GetPixelData(1));
        EXPECT_EQ(nullptr, image.data->GetPixelDataRGB(1));
        EXPECT_FALSE(image.data->CopyPixelData(buffer.data(), unsigned(buffer.size()), 1));
    }
    EXPECT_EQ(1, decoder.FrameCalls());
    // A copy that fails first is remembered too.
    EXPECT_FALSE(image.data->CopyPixelData(buffer.data(), unsigned(buffer.size()), 0));
    EXPECT_EQ(nullptr, image.data->GetPixelData(0));
    // The failed copy of frame 0 decoded once, and the null pointer that follows cost no further
    // decode.
    EXPECT_EQ(2, decoder.FrameCalls());

    // The file read again is decoded again.
    ASSERT_TRUE(image.object.ParseDcmFile(path.c_str(), false));
    IImageData* again = image.object.GetImageData();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(nullptr, again->GetPixelData(1));
    EXPECT_EQ(nullptr, again->GetPixelData(1));
    EXPECT_EQ(3, decoder.FrameCalls());
}

TEST(ImageData, WindowAndGeometryPerFrameFromFunctionalGroups)
{
    TestFolder folder;
    GeneratedImage generated;
    generated.frames = 2;
    generated.FillPixels();
    // Top-level window 1/2 and spacing 9\9 are set too; the expectations show the per-frame VOI
    // items and the shared pixel measures taking precedence.
    generated.extra = [](DcmDataset& d) {
        d.putAndInsertString(DCM_WindowCenter, "1");
        d.putAndInsertString(DCM_WindowWidth, "2");
        d.putAndInsertString(DCM_PixelSpacing, "9\\9");
        DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
        AppendItem(*shared, DCM_PixelMeasuresSequence)->putAndInsertString(DCM_PixelSpacing, "0.3\\0.4");
        // Each pass appends a new per-frame item, so the item at index f carries the window of
        // frame f.
        for (int f = 0; f < 2; ++f) {
            DcmItem* voi =
                AppendItem(*AppendItem(d, DCM_PerFrameFunctionalGroupsSequence), DCM_FrameVOILUTSequence);
            voi->putAndInsertString(DCM_WindowCenter, f == 0 ? "-600" : "40");
            voi->putAndInsertString(DCM_WindowWidth, f == 0 ? "1500" : "80");
        }
    };
    Loaded image(SaveImage(folder, generated));
    ASSERT_NE(nullptr, image.data);
    const double expected[2][2] = {{-600, 1500}, {40, 80}};
    for (int f = 0; f < 2; ++f) {
        double centre = 0, width = 0, spacing[2] = {};
        ASSERT_TRUE(image.data->GetWindow(centre, width, f));
        EXPECT_EQ(expected[f][0], centre);
        EXPECT_EQ(expected[f][1], width);
        ASSERT_TRUE(image.data->GetPixelSpacing(spacing, f));
        EXPECT_DOUBLE_EQ(0.3, spacing[0]);
        EXPECT_DOUBLE_EQ(0.4, spacing[1]);
    }
}

TEST(ImageData, RgbImageGivesColourPixelsOnly)
{
    struct Case
    {
        const char* file;
    } cases[] = {{"SC_rgb_small_odd.dcm"}, {"SC_rgb_jpeg_dcmtk.dcm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded image(TestFile(c.file));
        ASSERT_NE(nullptr, image.data);
        EXPECT_EQ(1, image.data->IsRGB());
        // A colour image gives no grey pixels, and its colour pointer is the same on each call.
        EXPECT_EQ(nullptr, image.data->GetPixelData(0));
        const unsigned long* pixels = image.data->GetPixelDataRGB(0);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(pixels, image.data->GetPixelDataRGB(0));
    }
    Loaded small(TestFile("SC_rgb_small_odd.dcm"));
    // RGB reports photometric code 2.
    EXPECT_EQ(2, small.data->GetPhotometric());
    const unsigned long* pixels = small.data->GetPixelDataRGB(0);
    EXPECT_EQ(0xA68D34u, pixels[0]);
    EXPECT_EQ(0x3F57B0u, pixels[4]);
    EXPECT_EQ(0x9E9E9Eu, pixels[8]);
}

TEST(ImageData, PhotometricCodes)
{
    struct Case
    {
        const char* photometric; // null: absent
        // Expected code: MONOCHROME2 gives 1, RGB 2, and every other value, absent included, gives
        // 0.
        int code;
    } cases[] = {
        {"MONOCHROME1", 0},   {"MONOCHROME2", 1}, {"RGB", 2},
        {"PALETTE COLOR", 0}, {"YBR_FULL", 0},    {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photometric ? c.photometric : "absent");
        TestFolder folder;
        GeneratedImage generated;
        generated.FillPixels();
        // The lambda holds c by reference, which stays valid because SaveImage runs it within the
        // same pass.
        generated.extra = [&c](DcmDataset& d) {
            if (c.photometric)
                d.putAndInsertString(DCM_PhotometricInterpretation, c.photometric);
            else
                d.findAndDeleteElement(DCM_PhotometricInterpretation);
        };
        Loaded image(SaveImage(folder, generated));
        ASSERT_NE(nullptr, image.data);
        EXPECT_EQ(c.code, image.data->GetPhotometric());
    }
}

TEST(ImageData, NoImageDataWithoutPixelData)
{
    TestFolder folder;
    GeneratedImage generated; // no pixels
    Loaded image(SaveImage(folder, generated));
    // Without Pixel Data no image data exists, and the object reports no position for frame 0.
    EXPECT_EQ(nullptr, image.data);
    double position[3];
    EXPECT_FALSE(image.object.GetImagePositionPatient(position, 0));
}
