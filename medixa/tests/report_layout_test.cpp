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

struct Paging
{
    std::wstring text;
    std::vector<std::wstring> pages;
};

// Reads the report's text and cuts it into pages, on a thread of its own that the test
// gives up after half a minute.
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
    finished = paging.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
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
    std::vector<std::string> items;
    for (int i = 0; i < 10000; ++i)
        items.push_back("finding number " + std::to_string(i));
    bool finished = false;
    const Paging paging = PageReport(SaveTextReport(items), finished);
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

} // namespace
