/*
 * Tests how the builder turns skins into control trees. SkinWindow (from TestWindow.h) builds its
 * window from a numbered skin resource or from XML text, and the first tests check the window
 * size, the paint-manager settings and the named controls that result. The later tests drive
 * Builder directly. Create loads a skin by resource id and type, and CreateFromText parses a
 * string. Both return nullptr on failure and leave a wide message in GetError naming the cause.
 * Every test that opens a window destroys it with DestroyWindow before it ends.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace dui;

TEST(Builder, BuildsAWindowSkinFromTheProgramsResources)
{
    // Skin resource 100 is the toolbar window shared by most suites; the 100 x 120 passed to Open
    // is overridden by the skin's own size.
    SkinWindow window(100);
    HWND hwnd = window.Open(100, 120);
    ASSERT_NE(hwnd, nullptr);
    // The wide error text is narrowed one character at a time for the failure message, so only
    // ASCII messages print readably.
    ASSERT_TRUE(window.buildError.empty()) << std::string(window.buildError.begin(), window.buildError.end());

    // The skin's window size replaces the requested one; its corners are kept.
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The 320 x 200 comes from the skin, not from the 100 x 120 requested above.
    EXPECT_EQ(rc.right - rc.left, 320);
    EXPECT_EQ(rc.bottom - rc.top, 200);
    EXPECT_EQ(window.pm.GetRoundCorner().cx, 10);
    EXPECT_EQ(window.pm.GetDefaultFont().face, L"Arial");

    // Find<T> returns the named control as that type; the plain Find returns a Control pointer,
    // and both give nullptr for unknown or empty names.
    auto* open = window.Find<Button>(L"open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetFixedWidth(), 48);
    auto* title = window.Find<Label>(L"title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), L"Ready");
    EXPECT_TRUE(title->IsEndEllipsis());
    EXPECT_NE(window.Find<Option>(L"zoomOpt"), nullptr);
    EXPECT_EQ(window.Find(L"noSuchControl"), nullptr);
    EXPECT_EQ(window.Find(L""), nullptr);
    DestroyWindow(hwnd);
}

TEST(Builder, PiecesBuiltLaterJoinTheWindowWithoutResizingIt)
{
    SkinWindow window(100);
    HWND hwnd = window.Open();
    auto* body = window.Find<Container>(L"body");
    ASSERT_NE(body, nullptr);
    Builder builder;
    for (int i = 0; i < 2; ++i) {
        // Resource 101 holds a piece whose root container has "itemOpt" as its first child; each
        // Create builds a fresh tree against the window's paint manager.
        Control* item = builder.Create(101, L"Xml", &window.pm);
        ASSERT_NE(item, nullptr) << std::string(builder.GetError().begin(), builder.GetError().end());
        ASSERT_TRUE(body->Add(item));
    }
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 320);
    // Both pieces are in the tree; lookup by name finds the first.
    EXPECT_EQ(body->GetCount(), 3);
    // Item 1 is the first added piece, so its option is the one found; the second piece's option
    // at item 2 is not returned.
    EXPECT_EQ(window.pm.FindControl(L"itemOpt"), static_cast<Container*>(body->GetItemAt(1))->GetItemAt(0));
    DestroyWindow(hwnd);
}

TEST(Builder, BrokenSkinsBuildNothingAndSayWhy)
{
    // The expected fragment is matched with find, so the full message may also carry a position or
    // element name.
    struct Case {
        const char* xml;
        const wchar_t* expected; // part of the error text
    } cases[] = {
        {"<Window><Button></Window>", L"line"},
        {"", L"empty"},
        {"   ", L"empty"},
        {"<Window size=\"1,1\"><Widget/></Window>", L"unknown element"},
        {"<Button widht=\"3\"/>", L"bad attribute widht"},
        {"<Button width=\"abc\"/>", L"bad attribute width"},
        {"<Button width=\"99999999999\"/>", L"bad attribute width"},
        {"<Label textcolor=\"#XYZ\"/>", L"bad attribute textcolor"},
        {"<Button normalimage=\"a|source=1\"/>", L"bad attribute normalimage"},
        {"<Button><Label/></Button>", L"cannot hold children"},
        {"<Window/>", L"exactly one control"},
        {"<Window><Label/><Label/></Window>", L"exactly one control"},
        {"<Window size=\"x\"><Label/></Window>", L"bad attribute size"},
        {"<Window><Label text=\"\xff\xfe\"/></Window>", L"not UTF-8"},
        {"<Label text=\"unterminated/>", L"line"},
    };
    // The window only supplies a live paint manager; each case gets a fresh Builder so no earlier
    // error carries over.
    SkinWindow window(std::string("<Label/>"));
    window.Open();
    for (const Case& c : cases) {
        Builder builder;
        EXPECT_EQ(builder.CreateFromText(c.xml, &window.pm), nullptr) << c.xml;
        EXPECT_NE(builder.GetError().find(c.expected), std::wstring::npos)
            << c.xml << " -> " << std::string(builder.GetError().begin(), builder.GetError().end());
    }
    DestroyWindow(window.GetHWND());
}

TEST(Builder, DeepNestingIsRefusedBeforeParsing)
{
    // 100000 opening tags must be rejected with a depth message rather than parsed.
    std::string xml;
    for (int i = 0; i < 100000; ++i)
        xml += "<Container>";
    for (int i = 0; i < 100000; ++i)
        xml += "</Container>";
    PaintManager pm;
    Builder builder;
    EXPECT_EQ(builder.CreateFromText(xml, &pm), nullptr);
    EXPECT_NE(builder.GetError().find(L"nested too deep"), std::wstring::npos);

    // A reasonable depth, with comments and quoted '>' on the way, builds.
    std::string fine = "<!-- <<< --><Container text=\"a>b\">";
    for (int i = 0; i < 20; ++i)
        fine += "<Container>";
    for (int i = 0; i < 20; ++i)
        fine += "</Container>";
    fine += "</Container>";
    Control* root = builder.CreateFromText(fine, &pm);
    EXPECT_NE(root, nullptr);
    // The caller deletes a tree that was built but never added to a window.
    delete root;
}

TEST(Builder, MissingOrBrokenResourcesFailClearly)
{
    PaintManager pm;
    Builder builder;
    // No resource has id 999, and the error names the skin by that id.
    EXPECT_EQ(builder.Create(999, L"Xml", &pm), nullptr);
    EXPECT_NE(builder.GetError().find(L"skin 999"), std::wstring::npos);
    // The same id 100 looked up under a different resource type also fails.
    EXPECT_EQ(builder.Create(100, L"Png", &pm), nullptr);
    EXPECT_EQ(builder.Create(102, L"Xml", &pm), nullptr);
    // The message chains skin id, line, element and the attribute problem.
    EXPECT_NE(builder.GetError().find(L"skin 102: line 1, <Button>: bad attribute widht"), std::wstring::npos);
    // A null paint manager is refused even for a skin that builds elsewhere.
    EXPECT_EQ(builder.Create(100, L"Xml", nullptr), nullptr);
}
