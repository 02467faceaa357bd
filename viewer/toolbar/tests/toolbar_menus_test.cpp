// The toolbar's menus as the user sees them: texts, separators, checks and greys, and
// their place under the clicked control.
#include "FakeImagora.h"
#include "ShellStart.h"
#include "ToolbarFixture.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::wstring>;

// One menu to open: the control, the place clicked, and its item texts, with a separator written
// as "-".
struct MenuCase
{
    const wchar_t* control;
    Where where;
    Texts texts;
};

// colorsBtn is clicked on its body because its whole button opens the menu. The others open theirs
// from the menu part.
const MenuCase kMenus[] = {
    {L"openFolderBtn", Where::MenuPart, {L"Open DICOM folder", L"Open DICOM file"}},
    {L"tagBtn", Where::MenuPart, {L"Annotations", L"Hide Patient Data", L"Show DICOM tags"}},
    {L"graphicDownBtn",
     Where::MenuPart,
     {L"Length", L"Ellipse", L"Rectangle", L"Angle", L"-", L"Remove all"}},
    {L"wwDownBtn",
     Where::MenuPart,
     {L"Default window", L"-", L"CT Abdomen", L"CT Angio", L"CT Bone", L"CT Brain", L"CT Chest", L"CT Lung",
      L"-", L"Negative"}},
    {L"rotateBtn",
     Where::MenuPart,
     {L"Rotate 90\u00B0CCW", L"Rotate 90\u00B0CW", L"-", L"Flip horizontal", L"Flip vertical", L"-",
      L"Clear transformations"}},
    {L"cameraBtn", Where::MenuPart, {L"Capture to clipboard", L"Capture the selected window"}},
    {L"colorsBtn", Where::Body, {L"Grayscale", L"Hot Iron", L"PET", L"Hot Metal Blue", L"PET 20 Step"}},
};

} // namespace

TEST(ToolbarMenus, EachMenuListsItsItemsUnderItsControl)
{
    for (const MenuCase& menu : kMenus) {
        FakeImagora control;
        ToolbarFixture toolbar(&control);
        toolbar.bar().EnableButtons(true);
        toolbar.Click(menu.control, menu.where);
        // No item is chosen, so each click records one menu, which is dismissed without a call.
        ASSERT_EQ(toolbar.menus().size(), 1u);
        EXPECT_EQ(TextsOf(toolbar.menus()[0]), menu.texts);
        // The toolbar sits at the screen's origin: the menu opens at the control's bottom-left.
        const RECT& under = toolbar.Find(menu.control)->GetPos();
        EXPECT_EQ(toolbar.menus()[0].at.x, under.left);
        EXPECT_EQ(toolbar.menus()[0].at.y, under.bottom);
        EXPECT_TRUE(control.calls.empty());
    }
}

TEST(ToolbarMenus, AnnotationsAndHiddenPatientDataAreChecked)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.bar().EnableButtons(true);
    toolbar.Click(L"tagBtn", Where::MenuPart);
    // The fake reports hidden patient data from here on, so the second menu checks that item.
    control.patientDataHidden = true;
    toolbar.Click(L"tagBtn"); // annotations off
    toolbar.Click(L"tagBtn", Where::MenuPart);
    ASSERT_EQ(toolbar.menus().size(), 2u);
    const std::vector<ShownMenuItem>& before = toolbar.menus()[0].items;
    const std::vector<ShownMenuItem>& after = toolbar.menus()[1].items;
    // The first menu checks only Annotations.
    EXPECT_TRUE(before[0].checked);
    EXPECT_FALSE(before[1].checked);
    EXPECT_FALSE(before[2].checked);
    EXPECT_FALSE(after[0].checked);
    EXPECT_TRUE(after[1].checked);
    toolbar.Click(L"tagBtn", Where::MenuPart, L"Hide Patient Data");
    // Choosing the checked item asks for the opposite of the control's state.
    EXPECT_EQ(control.calls.back(), "HidePatientData(0)");
}

TEST(ToolbarMenus, CaptureOfTheSelectedWindowIsGreyedWithoutASelection)
{
    for (bool selection : {false, true}) {
        FakeImagora control;
        control.hasSelection = selection;
        ToolbarFixture toolbar(&control);
        toolbar.bar().EnableButtons(true);
        // Neither case makes a call. With a selection the item's text differs from the one asked
        // for, and without one the item is greyed.
        toolbar.Click(L"cameraBtn", Where::MenuPart, L"Capture the selected window");
        ASSERT_EQ(toolbar.menus().size(), 1u);
        const ShownMenuItem& second = toolbar.menus()[0].items.at(1);
        EXPECT_EQ(second.text,
                  selection ? L"Capture selected window to clipboard" : L"Capture the selected window");
        EXPECT_EQ(second.greyed, !selection);
        EXPECT_FALSE(toolbar.menus()[0].items[0].greyed);
        EXPECT_TRUE(control.calls.empty()); // a greyed item cannot be chosen
    }
}

TEST(ToolbarMenus, CompanionToolsAndContactMenus)
{
    std::vector<std::wstring> opened;
    SetShellOpenForTests(
        [&](const std::wstring& file, const std::wstring&, const std::wstring&) { opened.push_back(file); });
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    // The first menu is dismissed. Only the contact menu has an item chosen.
    toolbar.Click(L"appBtn");
    toolbar.Click(L"contactBtn", Where::Body, L"Messaging: OrvaTools");
    SetShellOpenForTests({});
    ASSERT_EQ(toolbar.menus().size(), 2u);
    EXPECT_EQ(toolbar.menus()[0].items.size(), 4u);
    for (const ShownMenuItem& item : toolbar.menus()[0].items)
        EXPECT_FALSE(item.text.empty());
    EXPECT_EQ(TextsOf(toolbar.menus()[1]), (Texts{L"Email: support@orvatools.com", L"Messaging: OrvaTools",
                                                  L"-", L"Website: www.orvatools.com"}));
    // Choosing the messaging item makes exactly one shell open.
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://www.orvatools.com"}));
}

TEST(ToolbarMenus, ShowDicomTagsOpensATagDialogOwnedByTheToolbar)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.bar().EnableButtons(true);
    toolbar.Click(L"tagBtn", Where::MenuPart, L"Show DICOM tags");
    // The tag dialog is found among this thread's windows by the standard dialog class.
    HWND dialog = ThreadWindowOfClass(L"#32770");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), toolbar.hwnd());
    DestroyWindow(dialog); // the dialog frees itself
    Pump();
}
