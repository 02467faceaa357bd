#include "ReportFixture.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"

#include <GXTextCodec.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace {

// The pages as measuring all the rest of the text for every page cuts them: the reference
// for the library, which measures only what a page can hold.
std::vector<std::wstring> PagesMeasuringEverything(const std::wstring& text)
{
    std::vector<std::wstring> pages;
    Gdiplus::FontFamily family(L"Times New Roman");
    Gdiplus::Font font(&family, 24.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsLineLimit);
    HDC memory = CreateCompatibleDC(nullptr);
    {
        Gdiplus::Graphics graphics(memory);
        const Gdiplus::RectF box(0, 0, 728, 964);
        size_t start = 0;
        while (text.find_first_not_of(L" \r\n", start) != std::wstring::npos) {
            const size_t rest = text.size() - start;
            Gdiplus::RectF bounds;
            INT fitted = 0, lines = 0;
            graphics.MeasureString(text.c_str() + start, INT(rest), &font, box, &format, &bounds, &fitted,
                                   &lines);
            const size_t length = fitted > 0 ? std::min(size_t(fitted), rest) : rest;
            pages.push_back(text.substr(start, length));
            start += length;
        }
    }
    DeleteDC(memory);
    return pages;
}

// Short lines, lines that wrap, and paragraphs longer than a page.
std::wstring MixedText()
{
    std::wstring text;
    for (int i = 0; i < 250; ++i) {
        text += L"finding " + std::to_wstring(i);
        if (i % 7 == 0)
            for (int w = 0; w < 40; ++w)
                text += L" wrapped" + std::to_wstring(w);
        if (i % 97 == 0)
            for (int w = 0; w < 1500; ++w)
                text += L" long" + std::to_wstring(w);
        text += L"\n";
    }
    return text;
}

// "finding number 0", "finding number 1", ...
std::vector<std::string> NumberedFindings(int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back("finding number " + std::to_string(i));
    return items;
}

// "0", "1", ...: lines short enough that a report's item limit comes before its text limit.
std::vector<std::string> Numbers(int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

struct Paging
{
    std::wstring text;
    std::vector<std::wstring> pages;
};

// Reads the report's text and cuts it into pages, on a thread of its own that the test
// gives up after two minutes.
Paging PageReport(const std::string& path, bool& finished)
{
    auto paging = std::async(std::launch::async, [path] {
        Paging result;
        GXDcmFile file;
        std::string utf8;
        if (file.LoadFile(path.c_str(), false) && GXDcmUtil::GetSRContentUTF8(file.GetDataset(), utf8)) {
            result.text = GXTextCodec::ToWide(utf8.data(), utf8.size(), CP_UTF8);
            result.pages = GXDcmUtil::SplitSRTextIntoPages(result.text);
        }
        return result;
    });
    finished = paging.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    if (!finished) {
        ADD_FAILURE() << "paging did not finish";
        std::_Exit(1); // the thread cannot be stopped; leaving is the only way out
    }
    return paging.get();
}

// Pages follow each other without gap or overlap and hold all the text but the line breaks after it.
void ExpectPagesCoverText(const Paging& paging)
{
    std::wstring joined;
    for (const std::wstring& page : paging.pages) {
        EXPECT_FALSE(page.empty());
        joined += page;
    }
    ASSERT_LE(joined.size(), paging.text.size());
    EXPECT_TRUE(paging.text.compare(0, joined.size(), joined) == 0);
    EXPECT_EQ(std::wstring::npos, paging.text.find_first_not_of(L" \r\n", joined.size()));
}

TEST(ReportLayout, PagesAreThoseOfMeasuringAllTheRest)
{
    const std::wstring text = MixedText();
    const std::vector<std::wstring> pages = GXDcmUtil::SplitSRTextIntoPages(text);
    ASSERT_GT(pages.size(), 20u);
    EXPECT_EQ(PagesMeasuringEverything(text), pages);
}

TEST(ReportLayout, TenThousandItemsArePaged)
{
    bool finished = false;
    const Paging paging = PageReport(SaveTextReport(NumberedFindings(10000)), finished);
    ASSERT_TRUE(finished);
    // 10,001 lines, each well within the page width, about 35 lines a page.
    EXPECT_GT(paging.pages.size(), 10001u / 40);
    EXPECT_LT(paging.pages.size(), 10001u / 30);
    ExpectPagesCoverText(paging);
}

TEST(ReportLayout, AMegabyteTextItemIsPaged)
{
    std::string words;
    while (words.size() < 1000000)
        words += "word" + std::to_string(words.size() % 1000) + " ";
    bool finished = false;
    const Paging paging = PageReport(SaveTextReport({words}), finished);
    ASSERT_TRUE(finished);
    EXPECT_GT(paging.pages.size(), 100u);
    ExpectPagesCoverText(paging);
}

TEST(ReportLayout, AReportOfFortyThousandItemsIsReadToItsFirstTwentyThousand)
{
    bool finished = false;
    const Paging paging = PageReport(SaveTextReport(Numbers(40000)), finished);
    ASSERT_TRUE(finished);
    // The root container and the first 20,000 items below it, in tree order.
    std::wstring expected = L"Report\n";
    for (int i = 0; i < 20000; ++i)
        expected += L"  Line: " + std::to_wstring(i) + L"\n";
    EXPECT_TRUE(paging.text == expected)
        << paging.text.size() << " characters read, " << expected.size() << " expected";
    EXPECT_GT(paging.pages.size(), 20000u / 40);
    EXPECT_LT(paging.pages.size(), 20000u / 30);
    ASSERT_FALSE(paging.pages.empty());
    EXPECT_EQ(0u, paging.pages.front().rfind(L"Report\n  Line: 0\n  Line: 1\n", 0));
    ExpectPagesCoverText(paging);
}

TEST(ReportLayout, ItemsAreCountedInTreeOrderAcrossLevels)
{
    // 12,000 findings below the root, each with a detail below it: the first 20,000 items in
    // tree order are the first 10,000 findings, each followed by its detail.
    DcmFileFormat report;
    MakeTextReport(Numbers(12000), report);
    DcmSequenceOfItems* content = nullptr;
    ASSERT_TRUE(report.getDataset()->findAndGetSequence(DCM_ContentSequence, content).good());
    int i = 0;
    for (DcmObject* object = content->nextInContainer(nullptr); object;
         object = content->nextInContainer(object), ++i) {
        DcmItem* finding = OFstatic_cast(DcmItem*, object);
        DcmItem* detail = new DcmItem(*finding);
        detail->putAndInsertString(DCM_TextValue, ("d" + std::to_string(i)).c_str());
        ASSERT_TRUE(finding->insertSequenceItem(DCM_ContentSequence, detail).good());
    }
    bool finished = false;
    const Paging paging = PageReport(DicomFixture::SaveFile(report), finished);
    ASSERT_TRUE(finished);
    std::wstring expected = L"Report\n";
    for (int i = 0; i < 10000; ++i) {
        expected += L"  Line: " + std::to_wstring(i) + L"\n";
        expected += L"    Line: d" + std::to_wstring(i) + L"\n";
    }
    EXPECT_TRUE(paging.text == expected)
        << paging.text.size() << " characters read, " << expected.size() << " expected";
}

TEST(ReportLayout, ATextOfMoreThanHalfAMegabyteIsCutAtACharacter)
{
    // A report without Specific Character Set is read as Latin-1: each "\xE9" becomes "é", two
    // bytes in UTF-8, so that an odd byte limit falls inside a character.
    GXDcmFile file;
    std::string text;
    ASSERT_TRUE(file.LoadFile(SaveTextReport({"xy" + std::string(3000000, '\xE9')}).c_str(), false));
    ASSERT_TRUE(GXDcmUtil::GetSRContentUTF8(file.GetDataset(), text));
    // "Report", then "  Line: xy" and the accents that fit 512 KB, and a line break.
    const std::string start = "Report\n  Line: xy";
    const size_t accents = (512 * 1024 - start.size()) / 2;
    ASSERT_EQ(start.size() + 2 * accents + 1, text.size());
    std::string expected = start;
    for (size_t i = 0; i < accents; ++i)
        expected += "\xC3\xA9";
    expected += "\n";
    EXPECT_TRUE(expected == text);
}

} // namespace
