/*
 * Checks GXUtil's text helpers: UTF-8 and ANSI text converted to UTF-16, and printf-style
 * formatting into a wide string. Null input gives an empty string in each helper.
 */
#include "GXUtil.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

TEST(GXUtilText, Utf8ConvertsToUtf16)
{
    struct Case
    {
        const char* utf8;
        const wchar_t* wide;
    };
    // Expected UTF-16 worked out from the UTF-8 encoding rules.
    const Case cases[] = {
        {"", L""},
        {"plain", L"plain"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GXUtil::UTF82WStr(c.utf8), c.wide) << c.utf8;
    // A null pointer is expected to give an empty wide string rather than fail.
    EXPECT_EQ(GXUtil::UTF82WStr(nullptr), L"");
}

TEST(GXUtilText, AnsiConvertsToUtf16ThroughTheCodePage)
{
    // The ANSI results depend on the process code page, so on any other code page the test is
    // skipped rather than failed.
    if (GetACP() != 1252)
        GTEST_SKIP() << "cases written for code page 1252";
    EXPECT_EQ(GXUtil::C2WStr("OrvaTools DICOM Viewer - Ver1.7.1"), L"OrvaTools DICOM Viewer - Ver1.7.1");
    EXPECT_EQ(GXUtil::C2WStr("\xE9\x80\xB0"), L"\u00E9\u20AC\u00B0");
    EXPECT_EQ(GXUtil::C2WStr(nullptr), L"");
}

TEST(GXUtilText, FormatWritesUtf16OfAnyLength)
{
    EXPECT_EQ(GXUtil::Format(L"%.1fmm", 3.0), L"3.0mm");
    EXPECT_EQ(GXUtil::Format(L"%d KB/%ls", 500, L"900 KB"), L"500 KB/900 KB");
    // The test expects %s in the wide format to take a narrow string argument.
    EXPECT_EQ(GXUtil::Format(L"%s", "narrow"), L"narrow");
    const std::wstring longText(50000, L'w');
    // A result of 50000 characters shows that Format is not bound to a fixed-size buffer.
    EXPECT_EQ(GXUtil::Format(L"[%ls]", longText.c_str()), L"[" + longText + L"]");
    EXPECT_EQ(GXUtil::Format(nullptr), L"");
}
