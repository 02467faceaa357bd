/*
 * Tests GXDcmUtil's attribute listing, structured report text, report page rendering and thumbnail
 * creation against sample files. The listing tests walk the flat AttributeSet that GetAttributeSet
 * fills. They use Find to locate a tag, then check the positions after it to see how sequence
 * items nest. The report tests load a file through GXDcmFile, then read its content as indented
 * UTF-8 lines or render it to grey pages requested by index from zero. The thumbnail tests read
 * the returned bitmap back through Pixels and free it with DeleteObject before checking any pixel.
 */
#include "DecodedImage.h"
#include "DicomFixture.h"

#include <dcmtk/dcmsr/dsrdoc.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Scans linearly from index from onward and returns the first item with the tag, or null. Passing
// a sequence's index keeps earlier attributes with the same tag out of the result, so the search
// lands on the sequence's contents.
const AttributeItem* Find(const AttributeSet& set, unsigned long tag, size_t from = 0)
{
    for (size_t i = from; i < set.items.size(); ++i) {
        if (set.items[i].tag == tag)
            return &set.items[i];
    }
    return nullptr;
}

TEST(AttributeListing, NestsSequenceItems)
{
    const std::string path = TestFile("rtplan.dcm");
    AttributeSet set;
    ASSERT_TRUE(GXDcmUtil::GetAttributeSet(path.c_str(), set));
    EXPECT_EQ(path, set.title);
    ASSERT_FALSE(set.items.empty());
    // Shifting right by 16 keeps the upper half of the tag, its group number.
    EXPECT_EQ(0x0002u, set.items.front().tag >> 16);   // meta information first

    const AttributeItem* beams = Find(set, 0x300A00B0);
    ASSERT_NE(nullptr, beams);
    EXPECT_EQ("(300A,00B0)", beams->tagText);
    EXPECT_EQ("SQ", beams->vr);
    EXPECT_EQ("BeamSequence", beams->description);
    EXPECT_EQ(1, beams->depth);
    // Pointer difference gives the sequence's index in items, so at + 1 is the entry listed right
    // after it. That entry must be an item tag at depth 2, one level below the sequence's depth of
    // 1.
    const size_t at = size_t(beams - set.items.data());
    EXPECT_EQ(0xFFFEE000u, set.items[at + 1].tag);
    EXPECT_EQ(2, set.items[at + 1].depth);
    // Searching from at finds the beam's name inside the first item at depth 2; the angle at depth
    // 3 sits one level deeper still, inside a sequence nested in the item.
    const AttributeItem* name = Find(set, 0x300A00C2, at);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("Field 1", name->value);
    EXPECT_EQ(2, name->depth);
    const AttributeItem* angle = Find(set, 0x300A011E, at);
    ASSERT_NE(nullptr, angle);
    EXPECT_EQ(3, angle->depth);
}

TEST(AttributeListing, ShortensLongBinaryValues)
{
    AttributeSet set;
    ASSERT_TRUE(GXDcmUtil::GetAttributeSet(TestFile("MR_small.dcm").c_str(), set));
    const AttributeItem* pixels = Find(set, 0x7FE00010);
    ASSERT_NE(nullptr, pixels);
    // A value of 8192 bytes is too long to list in full: the listing starts with the first words
    // and ends in an ellipsis instead of showing them all.
    EXPECT_EQ(8192, pixels->length);
    EXPECT_EQ("OW", pixels->vr);
    EXPECT_EQ(0u, pixels->value.find("0389\\03fb\\04cb"));   // the first bytes, read with pydicom
    EXPECT_EQ("...", pixels->value.substr(pixels->value.size() - 3));
    const AttributeItem* type = Find(set, 0x00080008);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ("DERIVED\\SECONDARY\\OTHER", type->value);
    // Multiplicity is kept as text and counts the backslash-separated values, here three.
    EXPECT_EQ("3", type->multiplicity);
}

TEST(AttributeListing, CharacterSetAndFailure)
{
    AttributeSet set;
    ASSERT_TRUE(GXDcmUtil::GetAttributeSet(CharsetFile("chrH32.dcm").c_str(), set));
    EXPECT_EQ("ISO 2022 IR 13\\ISO 2022 IR 87", set.characterSet);
    // The same set is reused after a successful read, so this checks that a failure empties items
    // and title rather than leaving the earlier file's content behind.
    EXPECT_FALSE(GXDcmUtil::GetAttributeSet(TestFile("no_such_file.dcm").c_str(), set));
    EXPECT_TRUE(set.items.empty());
    EXPECT_TRUE(set.title.empty());
    EXPECT_FALSE(GXDcmUtil::GetAttributeSet(nullptr, set));
}

TEST(StructuredReport, ContentAsIndentedLines)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("test-SR.dcm").c_str(), false));
    std::string text;
    // The title stands at column zero, and each level of the content tree adds two spaces of
    // indent: four spaces mark depth two, six mark depth three.
    ASSERT_TRUE(GXDcmUtil::GetSRContentUTF8(file.GetDataset(), text));
    // The content tree as pydicom shows it: the title, then items by depth.
    EXPECT_EQ(0u, text.find("Diagnosis\n"));
    EXPECT_NE(std::string::npos, text.find("\n    Text Code: A mass of\n"));
    EXPECT_NE(std::string::npos, text.find("\n      Code: Sample Code 1\n"));
    EXPECT_NE(std::string::npos, text.find("\n    Diameter: 3 cm\n"));
    EXPECT_NE(std::string::npos, text.find("Code: Inferred Sample Text"));
}

// A report is read as its tree stands, also where the tree breaks a rule of its document type
// (here an image reference below a text item in a Basic Text SR).
TEST(StructuredReport, ATreeAgainstItsDocumentTypeIsStillRead)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("reportsi.dcm").c_str(), false));
    std::string text;
    // The image reference under Report Text comes out with six spaces, one level below the text
    // item, even though its document type forbids that relation.
    ASSERT_TRUE(GXDcmUtil::GetSRContentUTF8(file.GetDataset(), text));
    // The tree as pydicom shows it.
    EXPECT_EQ("Document Title\n"
              "  Observation Context Mode: DIRECT\n"
              "  Recording Observer's Name: Enter text\n"
              "  Recording Observer's Organization Name: Enter text\n"
              "  Observation Context Mode: PATIENT\n"
              "  Section Heading\n"
              "    Report Text: Enter text\n"
              "      Image Reference\n"
              "    Image Reference\n",
              text);
}

TEST(StructuredReport, OtherObjectsHaveNoReport)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("MR_small.dcm").c_str(), false));
    // Seeding the string checks that both failing calls leave the output untouched, for a dataset
    // without a report and for a null dataset.
    std::string text = "unchanged";
    EXPECT_FALSE(GXDcmUtil::GetSRContentUTF8(file.GetDataset(), text));
    EXPECT_FALSE(GXDcmUtil::GetSRContentUTF8(nullptr, text));
    EXPECT_EQ("unchanged", text);
}

TEST(StructuredReport, PageRendersBlackTextOnWhite)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("test-SR.dcm").c_str(), false));
    DcmImageInputData page;
    // Page 0 is the first page. It is an 8-bit grey image of 728 by 964 pixels, one byte per
    // pixel, and it is freed with Release.
    ASSERT_TRUE(GXDcmUtil::GetImagePixelDataOfSR(file.GetDataset(), &page, 0));
    EXPECT_EQ(DcmImageGrey8, page.kind);
    EXPECT_EQ(728, page.columns);
    EXPECT_EQ(964, page.rows);
    const unsigned char* begin = page.buffer;
    const unsigned char* end = begin + page.byteCount;
    // Over three quarters of the bytes at 255 and more than 200 bytes below 64 mean dark text on a
    // white page.
    const size_t white = size_t(std::count(begin, end, 255));
    const size_t dark = size_t(std::count_if(begin, end, [](unsigned char v) { return v < 64; }));
    EXPECT_GT(white, page.byteCount * 3 / 4);
    EXPECT_GT(dark, 200u);
    EXPECT_EQ(255, page.buffer[page.byteCount - 1]);   // the short report leaves the bottom empty
    page.Release();
    // The short report fits one page, so index 1 is past the end and fails.
    EXPECT_FALSE(GXDcmUtil::GetImagePixelDataOfSR(file.GetDataset(), &page, 1));
}

TEST(StructuredReport, LongReportsRenderPageByPage)
{
    // A Basic Text SR of 150 text items: about 35 lines fit a page, so five pages.
    DSRDocument document(DSRTypes::DT_BasicTextSR);
    document.setPatientName("Doe^Jane");
    document.getTree().addContentItem(DSRTypes::RT_isRoot, DSRTypes::VT_Container,
                                      DSRCodedEntryValue("1", "99TEST", "Report"));
    // The first text item goes below the root container as its child. Each later one is added
    // after the current item at the same level, so all 150 become siblings.
    for (int i = 0; i < 150; ++i) {
        if (i == 0)
            document.getTree().addChildContentItem(DSRTypes::RT_contains, DSRTypes::VT_Text,
                                                   DSRCodedEntryValue("2", "99TEST", "Line"));
        else
            document.getTree().addContentItem(DSRTypes::RT_contains, DSRTypes::VT_Text,
                                              DSRCodedEntryValue("2", "99TEST", "Line"));
        // Each add leaves the new item current, so the value lands on the item just added.
        document.getTree().getCurrentContentItem().setStringValue(("finding number " + std::to_string(i)).c_str());
    }
    DcmFileFormat written;
    // The document is written to a dataset and saved to a file, so it is read through the same
    // GXDcmFile path as the sample files.
    ASSERT_TRUE(document.write(*written.getDataset()).good());
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(DicomFixture::SaveFile(written).c_str(), false));
    GXDcmDataset* dataset = file.GetDataset();

    std::string text;
    ASSERT_TRUE(GXDcmUtil::GetSRContentUTF8(dataset, text));
    EXPECT_EQ(0u, text.find("Report\n  Line: finding number 0\n  Line: finding number 1\n"));
    // About 35 lines fit a page; every full page has text down to its last line, the last
    // page leaves its lower half empty.
    std::vector<DcmImageInputData> pages(1);
    // Pages are requested at indices 0, 1, 2 and so on until a call fails. The vector always ends
    // in one entry waiting for the next attempt, which pop_back drops.
    while (GXDcmUtil::GetImagePixelDataOfSR(dataset, &pages.back(), int(pages.size() - 1)))
        pages.emplace_back();
    pages.pop_back();
    // The root plus 150 items make 151 lines; at about 35 lines a page that gives five pages, and
    // the check accepts four to six.
    ASSERT_GE(pages.size(), 4u);
    ASSERT_LE(pages.size(), 6u);
    for (size_t p = 0; p < pages.size(); ++p) {
        const DcmImageInputData& page = pages[p];
        const unsigned char* lowerHalf = page.buffer + page.byteCount / 2;
        // One byte per pixel, so 60 times columns bytes are the last 60 pixel rows; with 728
        // columns that is 43,680 bytes.
        const unsigned char* lastLines = page.buffer + page.byteCount - 60 * size_t(page.columns);
        const unsigned char* end = page.buffer + page.byteCount;
        // A page that is not the last must have some non-white pixel in its last 60 rows; the last
        // page must be white over its whole lower half.
        if (p + 1 < pages.size())
            EXPECT_LT(std::count(lastLines, end, 255), end - lastLines) << "page " << p;
        else
            EXPECT_EQ(end - lowerHalf, std::count(lowerHalf, end, 255));
    }
    for (DcmImageInputData& page : pages)
        page.Release();
}

// The thumbnail's pixels, top-down, 0x00RRGGBB.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int& width, int& height)
{
    // GetObject supplies the size. The negative height in the request asks GetDIBits for top-down
    // rows, so index y * width + x is row y from the top.
    BITMAP info = {};
    GetObject(bitmap, sizeof(info), &info);
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = width;
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel is one uint32_t with the bytes blue, green, red and an unused byte, so
    // read little-endian it is 0x00RRGGBB once the top byte is masked off.
    request.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(size_t(width) * height);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

TEST(Thumbnail, FitsTheFirstFrameOnBlack)
{
    // JPEG2000.dcm is 256 columns by 1024 rows: 23 x 90 in the middle of 90 x 90.
    HBITMAP bitmap = GXDcmUtil::CreateBitmap(TestFile("JPEG2000.dcm").c_str(), 90, 90);
    ASSERT_NE(nullptr, bitmap);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = Pixels(bitmap, width, height);
    DeleteObject(bitmap);
    ASSERT_EQ(90, width);
    ASSERT_EQ(90, height);
    for (int y = 0; y < 90; ++y) {
        // The 23-pixel-wide image, centred in 90 columns, spans about columns 33 to 56, so columns
        // 10 and 80 must be black in every row.
        EXPECT_EQ(0u, pixels[size_t(y) * 90 + 10]);
        EXPECT_EQ(0u, pixels[size_t(y) * 90 + 80]);
    }
    // The brightest pixel of row 45 within the image's span must be non-zero, with equal blue and
    // green bytes as a grey value has.
    const auto centre = std::max_element(pixels.begin() + 45 * 90 + 33, pixels.begin() + 45 * 90 + 56);
    EXPECT_GT(*centre & 0xFF, 0u);
    EXPECT_EQ((*centre >> 8) & 0xFF, *centre & 0xFF);   // grey
}

TEST(Thumbnail, ColourImagesKeepTheirColours)
{
    HBITMAP bitmap = GXDcmUtil::CreateBitmap(TestFile("SC_rgb_rle.dcm").c_str(), 50, 50);
    ASSERT_NE(nullptr, bitmap);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = Pixels(bitmap, width, height);
    DeleteObject(bitmap);
    // Rows 2 and 47 of 50, at the middle column, sample the top and bottom bands after scaling.
    EXPECT_EQ(0xFF0000u, pixels[size_t(2) * 50 + 25]);    // the red band at the top
    EXPECT_EQ(0xFFFFFFu, pixels[size_t(47) * 50 + 25]);   // the white band at the bottom
}

TEST(Thumbnail, NothingForFilesWithoutAnImage)
{
    // No bitmap comes back for a file without an image, a missing file, or a zero target width.
    EXPECT_EQ(nullptr, GXDcmUtil::CreateBitmap(TestFile("rtplan.dcm").c_str(), 90, 90));
    EXPECT_EQ(nullptr, GXDcmUtil::CreateBitmap(TestFile("no_such_file.dcm").c_str(), 90, 90));
    EXPECT_EQ(nullptr, GXDcmUtil::CreateBitmap(TestFile("MR_small.dcm").c_str(), 0, 90));
}

} // namespace
