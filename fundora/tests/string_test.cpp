/*
 * Tests GXString, which keeps a narrow text in the ANSI code page and a UTF-16 copy that is
 * converted through that code page. The tests cover empty and null input, conversion both ways,
 * appending, concatenation and assignment keeping both forms in step, comparison, independent
 * copies, and printf-style formatting of any length. Cases that depend on particular characters
 * are skipped unless the code page is 1252.
 */
#include "GXString.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Expected conversions come from the published table of Windows code page 1252, the
// ANSI code page of the test prefix.
void RequireCodePage1252()
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", these cases are written for 1252";
}

} // namespace

TEST(GXString, EmptyAndNullTextsGiveEmptyNonNullPointers)
{
    const GXString made;
    const GXString fromNullNarrow(static_cast<const char*>(nullptr));
    const GXString fromNullWide(static_cast<const wchar_t*>(nullptr));
    // All three construction paths must give non-null pointers to empty texts in both forms.
    for (const GXString* text : {&made, &fromNullNarrow, &fromNullWide}) {
        ASSERT_NE(text->c_str(), nullptr);
        ASSERT_NE(text->c_wstr(), nullptr);
        EXPECT_STREQ(text->c_str(), "");
        EXPECT_STREQ(text->c_wstr(), L"");
        EXPECT_TRUE(text->empty());
    }
}

TEST(GXString, AnsiTextConvertsToUtf16ThroughTheCodePage)
{
    RequireCodePage1252();
    struct Case
    {
        const char* ansi;
        const wchar_t* wide;
    };
    const Case cases[] = {
        {"plain", L"plain"},     {"\xE9t\xE9", L"\u00E9t\u00E9"},         {"\x80 5", L"\u20AC 5"},
        {"37\xB0", L"37\u00B0"}, {"M\xFCller^Hans", L"M\u00FCller^Hans"},
    };
    for (const Case& c : cases) {
        const GXString text(c.ansi);
        EXPECT_STREQ(text.c_wstr(), c.wide) << c.ansi;
        // Each case is also converted back from UTF-16, so the conversion must round-trip in both
        // directions.
        EXPECT_STREQ(GXString(c.wide).c_str(), c.ansi) << c.ansi;
    }
}

TEST(GXString, Utf16OutsideTheCodePageBecomesTheDefaultCharacter)
{
    RequireCodePage1252();
    const GXString text(L"a\u65E5b");
    // The wide copy must also read a?b. It follows the narrow text, not the UTF-16 that was given.
    EXPECT_STREQ(text.c_str(), "a?b");
    EXPECT_STREQ(text.c_wstr(), L"a?b");
}

TEST(GXString, AppendAndConcatenateKeepTheWideCopyCurrent)
{
    GXString text("C:\\data");
    text += "\\";
    text += GXString("study");
    EXPECT_STREQ(text.c_str(), "C:\\data\\study");
    EXPECT_STREQ(text.c_wstr(), L"C:\\data\\study");

    // Appending a string to itself must double it, not repeat a text that is partly overwritten.
    text += text;
    EXPECT_STREQ(text.c_str(), "C:\\data\\studyC:\\data\\study");

    EXPECT_STREQ((GXString("a") + GXString("b")).c_wstr(), L"ab");
    EXPECT_STREQ((GXString("a") + "b").c_str(), "ab");
    EXPECT_STREQ(("a" + GXString("b")).c_str(), "ab");
    // Appending a null pointer adds nothing.
    EXPECT_STREQ((GXString("a") + static_cast<const char*>(nullptr)).c_str(), "a");

    text = L"wide";
    EXPECT_STREQ(text.c_str(), "wide");
    text = "narrow";
    EXPECT_STREQ(text.c_wstr(), L"narrow");
}

TEST(GXString, ComparesByText)
{
    const GXString text("1.2.840");
    EXPECT_TRUE(text == "1.2.840");
    EXPECT_TRUE("1.2.840" == text);
    EXPECT_TRUE(text == GXString("1.2.840"));
    EXPECT_TRUE(text != "1.2.84");
    // A null pointer compares equal to an empty GXString and unequal to any text.
    EXPECT_TRUE(GXString() == static_cast<const char*>(nullptr));
    EXPECT_FALSE(text == static_cast<const char*>(nullptr));
}

TEST(GXString, CopiesAreIndependent)
{
    GXString original("one");
    const GXString copy(original);
    original += " two";
    EXPECT_STREQ(copy.c_str(), "one");
    EXPECT_STREQ(copy.c_wstr(), L"one");
    EXPECT_STREQ(original.c_wstr(), L"one two");
}

TEST(GXString, FormatWritesResultsOfAnyLength)
{
    GXString text("old");
    text.format("%.1fmm %d %s", 2.25, -7, "x");
    // The expected rounding of 2.25 to one decimal place is 2.2.
    EXPECT_STREQ(text.c_str(), "2.2mm -7 x");
    EXPECT_STREQ(text.c_wstr(), L"2.2mm -7 x");

    const std::string longPart(100000, 'q');
    // The result is 100007 characters: the 100000 q's, the two angle brackets and five digits.
    // Formatting must not be limited by any fixed buffer size.
    text.format("<%s>%05d", longPart.c_str(), 42);
    EXPECT_EQ(text.length(), longPart.size() + 7);
    EXPECT_EQ(std::string(text.c_str()), "<" + longPart + ">00042");
    EXPECT_EQ(std::wstring(text.c_wstr()).size(), text.length());

    // A null format string gives an empty text.
    text.format(nullptr);
    EXPECT_STREQ(text.c_str(), "");
}
