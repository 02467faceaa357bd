/*
 * Tests the parsers in dui/Style.h that turn skin attribute text into colours, integers,
 * rectangles, sizes, fonts and image references. Each parser returns false on bad input. For
 * colours and integers the tests also check that a failed parse leaves the output untouched.
 */
#include "dui/Style.h"

#include <gtest/gtest.h>

using namespace dui;

TEST(Style, ColorsAcceptSixOrEightHexDigits)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        // Alpha is the top byte: six digits get alpha FF and eight give it explicitly, so
        // "#80112233" becomes 0x80112233; the '#' is required and surrounding spaces are allowed.
        Color value;
    } cases[] = {
        {L"#FF0000", true, 0xFFFF0000},  {L"#80112233", true, 0x80112233}, {L" #00ff00 ", true, 0xFF00FF00},
        {L"#12345", false, 0},           {L"FF0000", false, 0},            {L"#GG0000", false, 0},
        {L"red", false, 0},              {L"#", false, 0},                 {L"#1234567890", false, 0},
    };
    for (const Case& c : cases) {
        // 7 is a sentinel that must survive a failed parse.
        Color value = 7;
        EXPECT_EQ(ParseColor(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 7u) << c.text;
    }
}

TEST(Style, NumbersAndRectanglesAreBoundsChecked)
{
    int number = 5;
    EXPECT_TRUE(ParseInt(L"-42", number));
    EXPECT_EQ(number, -42);
    // 99999999999 is outside int range; "1e3" and "0x10" fail because only plain decimals with an
    // optional minus sign are accepted.
    for (const wchar_t* bad : {L"", L"-", L"4x", L"99999999999", L"1e3", L"0x10"}) {
        number = 5;
        EXPECT_FALSE(ParseInt(bad, number)) << bad;
        EXPECT_EQ(number, 5);
    }
    RECT rc{};
    EXPECT_TRUE(ParseRect(L"1, 2,3 ,4", rc));
    // Weights keep the fields apart: 1 + 2*10 + 3*100 + 4*1000 = 4321, so the values land in left,
    // top, right, bottom order.
    EXPECT_EQ(rc.left + rc.top * 10 + rc.right * 100 + rc.bottom * 1000, 4321);
    for (const wchar_t* bad : {L"1,2,3", L"1,2,3,4,5", L"1,,3,4", L"a,b,c,d"})
        EXPECT_FALSE(ParseRect(bad, rc)) << bad;
    SIZE size{};
    EXPECT_TRUE(ParseSize(L"197,197", size));
    EXPECT_EQ(size.cx, 197);
    // Negative sizes are refused.
    EXPECT_FALSE(ParseSize(L"-1,4", size));
}

TEST(Style, FontsNameFaceSizeAndStyles)
{
    FontSpec font;
    ASSERT_TRUE(ParseFont(L"Microsoft YaHei,14,bold", font));
    EXPECT_EQ(font.face, L"Microsoft YaHei");
    EXPECT_EQ(font.size, 14);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    // A face and a size are both required; sizes 0 and 401 fail while 14 passes, and "heavy" is
    // not an accepted style.
    for (const wchar_t* bad : {L"Arial", L"Arial,0", L"Arial,12,heavy", L",12", L"Arial,401"})
        EXPECT_FALSE(ParseFont(bad, font)) << bad;
}

TEST(Style, ImageReferencesCarrySourceCornerAndDest)
{
    ImageSpec image;
    ASSERT_TRUE(ParseImage(L"icons|source=0,0,16,16|corner=2,2,2,2|dest=8,8,24,24", image));
    EXPECT_EQ(image.name, L"icons");
    EXPECT_TRUE(image.hasSource);
    EXPECT_EQ(image.source.right, 16);
    EXPECT_EQ(image.corner.left, 2);
    EXPECT_TRUE(image.hasDest);
    EXPECT_EQ(image.dest.left, 8);
    // Empty text is accepted and yields an empty image.
    ASSERT_TRUE(ParseImage(L"", image));
    EXPECT_TRUE(image.IsEmpty());
    // Options need four numbers and a value, a name must come first, unknown keys fail, and a
    // source whose right is left of its left fails, as does a negative corner.
    for (const wchar_t* bad : {L"a|source=0,0", L"|source=0,0,4,4", L"a|foo=1,2,3,4", L"a|source=4,0,2,2",
                               L"a|corner=-1,0,0,0", L"a|source"})
        EXPECT_FALSE(ParseImage(bad, image)) << bad;
}
