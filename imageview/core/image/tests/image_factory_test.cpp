/*
 * Tests CreateImageObjects, which makes one image object per frame of a DICOM object, or one per
 * page of a text report. Made takes ownership of the objects it returns, and Loaded parses a file
 * into a GXDcmObject. Expected pixels come from reading the same file again through GXDcmUtil and
 * are compared byte for byte with each image's pixel record. The tests also check how frame counts
 * that disagree with the pixel data are handled, how report text is split into whole-line pages,
 * and that each page renders and draws its own text.
 */
#include "ImageFixtures.h"

#include "DicomFixture.h"
#include "PixelRecords.h"
#include "ReportFixture.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"
#include "GXUtil.h"
#include "core/image/GXImageObjectSR.h"
#include "core/image/ImageObjectFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The image objects of a DICOM object, freed with the test.
struct Made
{
    // The factory returns raw pointers, and the test takes ownership of them here so that each one
    // is freed.
    std::vector<std::unique_ptr<GXImageObject>> images;
    explicit Made(IGXDcmObject* object)
    {
        for (GXImageObject* image : CreateImageObjects(object))
            images.emplace_back(image);
    }
};

struct Loaded
{
    GXDcmObject object;
    explicit Loaded(const std::string& path)
    {
        // A parse failure is reported but does not stop construction, so the later size assertion
        // shows the file name.
        EXPECT_TRUE(object.ParseDcmFile(path.c_str(), false)) << path;
    }
};

// A report of the given number of text items, one line each.
std::string ReportFile(int lines)
{
    std::vector<std::string> items;
    for (int i = 0; i < lines; ++i)
        items.push_back("finding number " + std::to_string(i));
    return SaveTextReport(items);
}

TEST(ImageObjectFactory, OneImageObjectPerFrame)
{
    struct Case
    {
        const char* file;
        size_t images;
    } cases[] = {{"CT_small.dcm", 1},          {"MR_small.dcm", 1},
                 {"SC_rgb_small_odd.dcm", 1},  {"SC_ybr_full_422_uncompressed.dcm", 1},
                 {"SC_rgb_rle_2frame.dcm", 2}, {"rtdose.dcm", 15}};
    for (const Case& c : cases) {
        Loaded loaded(TestFile(c.file));
        Made made(&loaded.object);
        ASSERT_EQ(made.images.size(), c.images) << c.file;
        GXDcmFile file;
        // A second, independent load gives the expected pixels of each frame without going through
        // the image objects.
        ASSERT_TRUE(file.LoadFile(TestFile(c.file).c_str(), false));
        for (size_t frame = 0; frame < made.images.size(); ++frame) {
            GXImageObject& image = *made.images[frame];
            EXPECT_EQ(image.GetDcmObject(), &loaded.object);
            EXPECT_TRUE(image.GetOriginBitmapData()) << c.file << " frame " << frame;
            // Each image shows its own frame.
            DcmImageInputData expected;
            ASSERT_TRUE(GXDcmUtil::GetImageInputData(file.GetDataset(), &expected, frame)) << c.file;
            const DcmImageInputData* shown = image.GetOriginalImagePixelData();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->kind, expected.kind) << c.file;
            ASSERT_EQ(shown->byteCount, expected.byteCount) << c.file;
            EXPECT_EQ(std::memcmp(shown->buffer, expected.buffer, expected.byteCount), 0)
                << c.file << " frame " << frame;
            // The expected record owns its buffer and is released after each comparison.
            expected.Release();
        }
    }
}

TEST(ImageObjectFactory, FramesHeldByThePixelDataDecideHowManyImages)
{
    // Frames of 2 x 2 pixels of 8 bits: 4 bytes each.
    struct Case
    {
        const char* name;
        const char* frames; // null: absent
        size_t pixelBytes;
        size_t images;
    } cases[] = {
        {"three frames", "3", 12, 3},
        {"no frames", "0", 12, 0},
        {"negative frames", "-2", 12, 0},
        {"cut in the middle of frame 3", "5", 10, 2},
        {"millions claimed over one frame", "4000000", 4, 1},
        {"not one whole frame", "3", 2, 0},
        {"not one whole frame, no Number of Frames", nullptr, 2, 0},
        {"one frame, no Number of Frames", nullptr, 4, 1},
    };
    for (const Case& c : cases) {
        DicomFixture fixture(2, 2, "MONOCHROME2", 8, 8, 0);
        Bytes pixels(c.pixelBytes);
        // Byte i holds i, so the last byte of frame f is 4f + 3.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i);
        fixture.SetNativePixels(pixels);
        if (c.frames)
            fixture.Dataset().putAndInsertString(DCM_NumberOfFrames, c.frames);
        Loaded loaded(fixture.Save());
        Made made(&loaded.object);
        ASSERT_EQ(made.images.size(), c.images) << c.name;
        // Pixel bytes are checked only for cases that hold at least one whole frame.
        for (size_t frame = 0; frame < made.images.size() && c.pixelBytes >= 4; ++frame) {
            const DcmImageInputData* shown = made.images[frame]->GetOriginalImagePixelData();
            ASSERT_TRUE(shown) << c.name << " frame " << frame;
            ASSERT_EQ(shown->byteCount, 4u);
            EXPECT_EQ(shown->buffer[3], 4 * frame + 3);
        }
    }
}

TEST(ImageObjectFactory, PixelDataCutShortOfAFrameGivesNoImageForThatFrame)
{
    // rtdose: 15 frames of 10 x 10 pixels of 32 bits (400 bytes); CT_small and MR_small: one
    // frame of 128 x 128 and 64 x 64 pixels of 16 bits (32768 and 8192 bytes). Cuts one
    // pixel short, as an odd length is read with a pad byte.
    struct Case
    {
        const char* file;
        size_t pixelBytes;
        size_t images;
    } cases[] = {
        {"rtdose.dcm", 0, 0},      {"rtdose.dcm", 3, 0},      {"rtdose.dcm", 398, 0},
        {"rtdose.dcm", 1400, 3},   {"rtdose.dcm", 5998, 14},  {"CT_small.dcm", 0, 0},
        {"CT_small.dcm", 3, 0},    {"CT_small.dcm", 32766, 0}, {"MR_small.dcm", 3, 0},
        {"MR_small.dcm", 8190, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.file) + " cut to " + std::to_string(c.pixelBytes) + " bytes";
        DcmFileFormat original;
        ASSERT_TRUE(original.loadFile(TestFile(c.file).c_str()).good()) << c.file;
        Loaded loaded(SaveWithPixelDataCut(original, c.pixelBytes));
        Made made(&loaded.object);
        ASSERT_EQ(made.images.size(), c.images) << label;
        // Each whole frame still shows its own pixels.
        GXDcmFile whole;
        ASSERT_TRUE(whole.LoadFile(TestFile(c.file).c_str(), false));
        for (size_t frame = 0; frame < made.images.size(); ++frame) {
            DcmImageInputData expected;
            ASSERT_TRUE(GXDcmUtil::GetImageInputData(whole.GetDataset(), &expected, frame)) << label;
            const DcmImageInputData* shown = made.images[frame]->GetOriginalImagePixelData();
            ASSERT_TRUE(shown && shown->byteCount == expected.byteCount) << label << " frame " << frame;
            EXPECT_EQ(std::memcmp(shown->buffer, expected.buffer, expected.byteCount), 0)
                << label << " frame " << frame;
            expected.Release();
        }
    }
}

TEST(ImageObjectFactory, OtherObjectsGiveNoImage)
{
    // A null object gives no images.
    EXPECT_TRUE(CreateImageObjects(nullptr).empty());
    // No pixel data: an image of another modality, a report of the wrong case, a report
    // without text.
    for (const char* modality : {"CT", "sr", "SR"}) {
        DicomFixture fixture(2, 2, "MONOCHROME2", 8, 8, 0);
        fixture.Dataset().putAndInsertString(DCM_Modality, modality);
        Loaded loaded(fixture.Save());
        EXPECT_TRUE(Made(&loaded.object).images.empty()) << modality;
    }
}

TEST(ImageObjectFactory, ReportPagesEachShowTheirOwnPage)
{
    Loaded loaded(ReportFile(150));
    Made made(&loaded.object);
    // About 35 lines fit a page.
    ASSERT_GE(made.images.size(), 4u);
    ASSERT_LE(made.images.size(), 6u);

    // As many pages as the DICOM library renders.
    DcmImageInputData beyond;
    // Asking for the page just past the last must fail, so the object count equals the number of
    // pages rendered.
    EXPECT_FALSE(GXDcmUtil::GetImagePixelDataOfSR(loaded.object.GetDcmFile()->GetDataset(), &beyond,
                                                  int(made.images.size())));
    std::wstring joined;
    std::vector<std::vector<uint8_t>> pictures;
    for (size_t page = 0; page < made.images.size(); ++page) {
        GXImageObjectSR* report = dynamic_cast<GXImageObjectSR*>(made.images[page].get());
        ASSERT_TRUE(report) << "page " << page;
        EXPECT_EQ(report->GetPageIndex(), int(page));
        joined += report->GetPageText();
        const GXImagePresentationState& state = report->GetImagePresentationState();
        // Each page carries a window of centre 127 and width 255.
        EXPECT_DOUBLE_EQ(state.windowCentre, 127);
        EXPECT_DOUBLE_EQ(state.windowWidth, 255);
        Gdiplus::Bitmap* bitmap = report->GetOriginBitmapData();
        ASSERT_TRUE(bitmap) << "page " << page;
        // Every page is 728 x 964 pixels.
        EXPECT_EQ(bitmap->GetWidth(), 728u);
        EXPECT_EQ(bitmap->GetHeight(), 964u);
        pictures.push_back(ReadIndexes(*bitmap));
    }
    for (size_t page = 1; page < pictures.size(); ++page)
        EXPECT_NE(pictures[page], pictures[page - 1]) << "page " << page << " repeats the page before";

    std::string text;
    ASSERT_TRUE(GXDcmUtil::GetSRContentUTF8(loaded.object.GetDcmFile()->GetDataset(), text));
    const std::wstring whole = GXUtil::UTF82WStr(text.c_str());
    // The pages joined in order are a prefix of the report text, and whatever follows them is only
    // spaces and line breaks.
    EXPECT_EQ(joined, whole.substr(0, joined.size()));
    EXPECT_EQ(whole.find_first_not_of(L" \r\n", joined.size()), std::wstring::npos);
}

TEST(ImageObjectFactory, LastPageOfALongReportRendersItsOwnText)
{
    // Each page renders the text it was given, without paging the report again.
    Loaded loaded(ReportFile(2000));
    Made made(&loaded.object);
    // 2000 lines at about 40 a page need more than 50 pages.
    ASSERT_GT(made.images.size(), 2001u / 40);
    GXImageObjectSR* last = dynamic_cast<GXImageObjectSR*>(made.images.back().get());
    ASSERT_TRUE(last);
    const DcmImageInputData* rendered = last->GetOriginalImagePixelData();
    ASSERT_TRUE(rendered);
    DcmImageInputData own;
    // Rendering the last page's text on its own must give the same bytes as the image holds.
    ASSERT_TRUE(GXDcmUtil::RenderSRPage(last->GetPageText(), &own));
    ASSERT_EQ(own.byteCount, rendered->byteCount);
    EXPECT_EQ(0, std::memcmp(own.buffer, rendered->buffer, own.byteCount));
    own.Release();
}

TEST(ImageObjectFactory, ReportFileGivesPagesWithoutImageGeometry)
{
    Loaded loaded(TestFile("test-SR.dcm"));
    Made made(&loaded.object);
    ASSERT_EQ(made.images.size(), 1u);
    GXImageObject& page = *made.images.front();
    ASSERT_TRUE(page.HasPixelData());
    EXPECT_EQ(page.GetOriginalImagePixelData()->columns, 728);
    MemoryCanvas canvas(364, 482);
    // The 728-wide page is drawn into a 364 x 482 canvas, half its size.
    EXPECT_TRUE(page.DrawImage(canvas.Dc(), RECT{0, 0, 364, 482}, false));
    // The green byte of a pixel near the bottom-right corner is 255.
    EXPECT_EQ(PixelAt(canvas, 364, 360, 478)[1], 255); // white paper
    // The report has no Columns or Rows: no mapping.
    GXPointF out;
    // Without Columns or Rows the report has no image-to-rectangle mapping, so the call fails.
    EXPECT_FALSE(page.ImageToRenderRectCoords(GXRectF{0, 0, 364, 482}, GXPointF{10, 10}, out));
}

TEST(ImageObjectFactory, ReportTextSplitsIntoPagesOfWholeLines)
{
    // Empty text or text of only whitespace gives no pages.
    EXPECT_TRUE(SplitTextIntoPages("").empty());
    EXPECT_TRUE(SplitTextIntoPages(" \r\n\n").empty());
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += "line " + std::to_string(i) + "\n";
    const std::vector<std::wstring> pages = SplitTextIntoPages(lines);
    ASSERT_GE(pages.size(), 2u);
    // Every page ends where a line ends, and together they hold the whole text.
    const std::wstring whole = GXUtil::UTF82WStr(lines.c_str());
    size_t end = 0;
    for (const std::wstring& page : pages) {
        EXPECT_EQ(whole.compare(end, page.size(), page), 0);
        end += page.size();
        // Each page stops just before a newline, and that newline belongs to no page.
        EXPECT_EQ(whole[end], L'\n') << "page ending at " << end;
    }
    // Only the final newline lies outside all pages, so end + 1 reaches the text's length.
    EXPECT_EQ(end + 1, whole.size());
    // Text in UTF-8 arrives as UTF-16.
    const std::vector<std::wstring> accented = SplitTextIntoPages("caf\xC3\xA9");
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented.front(), L"caf\u00E9");
}

} // namespace
