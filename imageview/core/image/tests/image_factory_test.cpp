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
            expected.Release();
        }
    }
}

TEST(ImageObjectFactory, NumberOfFramesDecidesHowManyImages)
{
    struct Case
    {
        const char* frames;
        size_t images;
    } cases[] = {{"3", 3}, {"0", 0}, {"-2", 0}, {"4000000", 65535}};
    for (const Case& c : cases) {
        DicomFixture fixture(2, 2, "MONOCHROME2", 8, 8, 0);
        fixture.SetNativePixels({1, 2, 3, 4});
        fixture.Dataset().putAndInsertString(DCM_NumberOfFrames, c.frames);
        Loaded loaded(fixture.Save());
        EXPECT_EQ(Made(&loaded.object).images.size(), c.images) << c.frames;
    }
}

TEST(ImageObjectFactory, OtherObjectsGiveNoImage)
{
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
        EXPECT_DOUBLE_EQ(state.windowCentre, 127);
        EXPECT_DOUBLE_EQ(state.windowWidth, 255);
        Gdiplus::Bitmap* bitmap = report->GetOriginBitmapData();
        ASSERT_TRUE(bitmap) << "page " << page;
        EXPECT_EQ(bitmap->GetWidth(), 728u);
        EXPECT_EQ(bitmap->GetHeight(), 964u);
        pictures.push_back(ReadIndexes(*bitmap));
    }
    for (size_t page = 1; page < pictures.size(); ++page)
        EXPECT_NE(pictures[page], pictures[page - 1]) << "page " << page << " repeats the page before";

    std::string text;
    ASSERT_TRUE(GXDcmUtil::GetSRContentUTF8(loaded.object.GetDcmFile()->GetDataset(), text));
    const std::wstring whole = GXUtil::UTF82WStr(text.c_str());
    EXPECT_EQ(joined, whole.substr(0, joined.size()));
    EXPECT_EQ(whole.find_first_not_of(L" \r\n", joined.size()), std::wstring::npos);
}

TEST(ImageObjectFactory, LastPageOfALongReportRendersItsOwnText)
{
    // Each page renders the text it was given, without paging the report again.
    Loaded loaded(ReportFile(2000));
    Made made(&loaded.object);
    ASSERT_GT(made.images.size(), 2001u / 40);
    GXImageObjectSR* last = dynamic_cast<GXImageObjectSR*>(made.images.back().get());
    ASSERT_TRUE(last);
    const DcmImageInputData* rendered = last->GetOriginalImagePixelData();
    ASSERT_TRUE(rendered);
    DcmImageInputData own;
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
    EXPECT_TRUE(page.DrawImage(canvas.Dc(), RECT{0, 0, 364, 482}, false));
    EXPECT_EQ(PixelAt(canvas, 364, 360, 478)[1], 255); // white paper
    // The report has no Columns or Rows: no mapping.
    GXPointF out;
    EXPECT_FALSE(page.ImageToRenderRectCoords(GXRectF{0, 0, 364, 482}, GXPointF{10, 10}, out));
}

TEST(ImageObjectFactory, ReportTextSplitsIntoPagesOfWholeLines)
{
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
        EXPECT_EQ(whole[end], L'\n') << "page ending at " << end;
    }
    EXPECT_EQ(end + 1, whole.size());
    // Text in UTF-8 arrives as UTF-16.
    const std::vector<std::wstring> accented = SplitTextIntoPages("caf\xC3\xA9");
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented.front(), L"caf\u00E9");
}

} // namespace
