// Every command of the toolbar, through a control that records its calls.
#include "FakeImagora.h"
#include "ToolbarFixture.h"
#include "ViewerTestUtil.h"

#include <dui/Dui.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row gives the control, where it is clicked, the menu item to choose (empty means dismissed)
// and the calls expected. Body clicks on split controls repeat one item of their menu: rotate's
// body equals "Rotate 90°CCW", which is Rotate(1). colorsBtn only opens its menu, so its rows
// choose through a Body click.
const CommandCase kCommands[] = {
    {L"rotateBtn", Where::Body, L"", {"Rotate(1)"}},
    {L"rotateBtn", Where::MenuPart, L"Rotate 90\u00B0CCW", {"Rotate(1)"}},
    {L"rotateBtn", Where::MenuPart, L"Rotate 90\u00B0CW", {"Rotate(0)"}},
    {L"rotateBtn", Where::MenuPart, L"Flip horizontal", {"FlipX"}},
    {L"rotateBtn", Where::MenuPart, L"Flip vertical", {"FlipY"}},
    {L"rotateBtn", Where::MenuPart, L"Clear transformations", {"ResetTransfer"}},
    {L"cameraBtn", Where::Body, L"", {"CopyToClipboard"}},
    {L"cameraBtn", Where::MenuPart, L"Capture to clipboard", {"CopyToClipboard"}},
    {L"wwDownBtn", Where::Body, L"", {"SetMouseMode2D(1)"}},
    {L"wwDownBtn", Where::MenuPart, L"Default window", {"ResetWW"}},
    {L"wwDownBtn", Where::MenuPart, L"CT Abdomen", {"WW(40,300)"}},
    {L"wwDownBtn", Where::MenuPart, L"CT Angio", {"WW(60,300)"}},
    {L"wwDownBtn", Where::MenuPart, L"CT Bone", {"WW(300,2000)"}},
    {L"wwDownBtn", Where::MenuPart, L"CT Brain", {"WW(35,90)"}},
    {L"wwDownBtn", Where::MenuPart, L"CT Chest", {"WW(40,350)"}},
    {L"wwDownBtn", Where::MenuPart, L"CT Lung", {"WW(-500,1500)"}},
    {L"wwDownBtn", Where::MenuPart, L"Negative", {"Inverse"}},
    {L"colorsBtn", Where::Body, L"Grayscale", {"SetColorPalette(0)"}},
    {L"colorsBtn", Where::Body, L"Hot Iron", {"SetColorPalette(1)"}},
    {L"colorsBtn", Where::Body, L"PET", {"SetColorPalette(2)"}},
    {L"colorsBtn", Where::Body, L"Hot Metal Blue", {"SetColorPalette(3)"}},
    {L"colorsBtn", Where::Body, L"PET 20 Step", {"SetColorPalette(4)"}},
    {L"graphicDownBtn", Where::Body, L"", {"SetMouseMode2D(7)"}},
    {L"graphicDownBtn", Where::MenuPart, L"Length", {"SetMouseMode2D(7)"}},
    {L"graphicDownBtn", Where::MenuPart, L"Ellipse", {"SetMouseMode2D(6)"}},
    {L"graphicDownBtn", Where::MenuPart, L"Rectangle", {"SetMouseMode2D(5)"}},
    {L"graphicDownBtn", Where::MenuPart, L"Angle", {"SetMouseMode2D(8)"}},
    {L"graphicDownBtn", Where::MenuPart, L"Remove all", {"DeleteAllGraphics"}},
    {L"panBtn", Where::Body, L"", {"SetMouseMode2D(3)"}},
    {L"zoomBtn", Where::Body, L"", {"SetMouseMode2D(2)"}},
    {L"tagBtn", Where::Body, L"", {"ShowOverInfo(0)"}},
    {L"tagBtn", Where::MenuPart, L"Annotations", {"ShowOverInfo(0)"}},
    {L"tagBtn", Where::MenuPart, L"Hide Patient Data", {"HidePatientData(1)"}},
    {L"3DBtn", Where::Body, L"", {}},
    // Menus dismissed: nothing happens.
    {L"rotateBtn", Where::MenuPart, L"", {}},
    {L"wwDownBtn", Where::MenuPart, L"", {}},
    {L"colorsBtn", Where::Body, L"", {}},
};

} // namespace

TEST(ToolbarCommands, EachControlAndMenuItemMakesItsCall)
{
    // Each row gets a fresh control and toolbar, so calls start empty and no tool state carries
    // over.
    for (const CommandCase& command : kCommands) {
        FakeImagora control;
        ToolbarFixture toolbar(&control);
        toolbar.bar().EnableButtons(true);
        toolbar.Click(command.control, command.where, command.item);
        // The control name and the item are added to a failing check so the row can be told apart.
        EXPECT_EQ(control.calls, command.expected)
            << Narrow(command.control) << " / " << Narrow(command.item);
    }
}

TEST(ToolbarCommands, SecondClickOnAToolReturnsTheLeftButtonToNoTool)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.bar().EnableButtons(true);
    // Angle is the fourth item of the graphics menu and shows page 3 of graphicTab.
    toolbar.Click(L"graphicDownBtn", Where::MenuPart, L"Angle");
    auto* tab = dynamic_cast<dui::TabLayout*>(toolbar.Find(L"graphicTab"));
    auto* angle = dynamic_cast<dui::Option*>(toolbar.Find(L"angleOpt"));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 3);
    EXPECT_TRUE(angle->IsSelected());

    // A body click on the selected tool turns it off (mode 0). The next one brings back the last
    // tool picked, Angle (8), not Length.
    toolbar.Click(L"graphicDownBtn", Where::Body);
    EXPECT_FALSE(angle->IsSelected());
    toolbar.Click(L"graphicDownBtn", Where::Body);
    EXPECT_TRUE(angle->IsSelected());
    EXPECT_EQ(control.calls, (Calls{"SetMouseMode2D(8)", "SetMouseMode2D(0)", "SetMouseMode2D(8)"}));
}

TEST(ToolbarCommands, ToolsExcludeEachOther)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.bar().EnableButtons(true);
    toolbar.Click(L"panBtn");
    // Choosing the window tool deselects pan. Two clicks on zoom turn it on and then off, leaving
    // no tool selected.
    toolbar.Click(L"wwDownBtn", Where::Body);
    EXPECT_FALSE(dynamic_cast<dui::Option*>(toolbar.Find(L"panOpt"))->IsSelected());
    EXPECT_TRUE(dynamic_cast<dui::Option*>(toolbar.Find(L"wwOpt"))->IsSelected());
    toolbar.Click(L"zoomBtn");
    toolbar.Click(L"zoomBtn");
    EXPECT_EQ(control.calls,
              (Calls{"SetMouseMode2D(3)", "SetMouseMode2D(1)", "SetMouseMode2D(2)", "SetMouseMode2D(0)"}));
    for (const wchar_t* name : {L"panOpt", L"zoomOpt", L"wwOpt", L"lineOpt"})
        EXPECT_FALSE(dynamic_cast<dui::Option*>(toolbar.Find(name))->IsSelected()) << Narrow(name);
}

TEST(ToolbarCommands, AnnotationsFlagFollowsTheButtonAndItsMenu)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.bar().EnableButtons(true);
    // Annotations start shown. The body click turns them off, and the menu item turns them back
    // on, so both flip one flag.
    EXPECT_TRUE(toolbar.bar().IsAnnotationsShown());
    toolbar.Click(L"tagBtn");
    toolbar.Click(L"tagBtn", Where::MenuPart, L"Annotations");
    EXPECT_TRUE(toolbar.bar().IsAnnotationsShown());
    EXPECT_EQ(control.calls, (Calls{"ShowOverInfo(0)", "ShowOverInfo(1)"}));
}

TEST(ToolbarCommands, CaptureOfTheSelectedWindowGoesToThatWindow)
{
    FakeImagora control;
    control.hasSelection = true;
    ToolbarFixture toolbar(&control);
    toolbar.bar().EnableButtons(true);
    // With a selection the item carries this longer text, and the call goes to the series rather
    // than the control.
    toolbar.Click(L"cameraBtn", Where::MenuPart, L"Capture selected window to clipboard");
    EXPECT_EQ(control.calls, (Calls{"Series.CopyToClipboard"}));
}

TEST(ToolbarCommands, DisabledButtonsAndAMissingControlDoNothing)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    // rotateBtn and panBtn are disabled until EnableButtons, so these clicks make no calls.
    toolbar.Click(L"rotateBtn"); // disabled by the skin
    toolbar.Click(L"panBtn");
    EXPECT_TRUE(control.calls.empty());

    toolbar.bar().EnableButtons(true);
    // With no control, even openFolderBtn, which is always enabled, opens no menu.
    toolbar.bar().SetImagora(nullptr);
    toolbar.Click(L"rotateBtn");
    toolbar.Click(L"openFolderBtn");
    EXPECT_TRUE(toolbar.menus().empty());
    EXPECT_TRUE(control.calls.empty());
}

TEST(ToolbarCommands, EnableButtonsLeavesOpenAppsAndContactAlone)
{
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    // These buttons follow EnableButtons. The buttons in always stay enabled in both states.
    const wchar_t* const view[] = {
        L"graphicDownBtn", L"lineOpt",    L"ellipseOpt", L"rectangleOpt",  L"angleOpt",  L"layoutBtn",
        L"tagBtn",         L"tagDownBtn", L"zoomOpt",    L"zoomBtn",       L"panOpt",    L"panBtn",
        L"wwOpt",          L"wwDownBtn",  L"cameraBtn",  L"cameraDownBtn", L"rotateBtn", L"rotateDownBtn",
        L"colorsBtn",      L"histBtn",    L"3DBtn"};
    const wchar_t* const always[] = {L"openFolderBtn", L"folderDownBtn", L"appBtn", L"contactBtn"};
    auto expectEnabled = [&](bool enabled) {
        for (const wchar_t* name : view) {
            ASSERT_NE(toolbar.Find(name), nullptr) << Narrow(name);
            EXPECT_EQ(toolbar.Find(name)->IsEnabled(), enabled) << Narrow(name);
        }
        for (const wchar_t* name : always)
            EXPECT_TRUE(toolbar.Find(name)->IsEnabled()) << Narrow(name);
    };
    expectEnabled(false); // as the skin has them
    toolbar.bar().EnableButtons(true);
    expectEnabled(true);
    toolbar.bar().EnableButtons(false);
    expectEnabled(false);
}

TEST(ToolbarCommands, APickedLayoutIsSetAndSelectsWindowZeroWhenNothingIsSelected)
{
    for (bool selection : {false, true}) {
        FakeImagora control;
        control.hasSelection = selection;
        ToolbarFixture toolbar(&control);
        toolbar.bar().EnableButtons(true);
        // Pressed without pumping: the popup closes when it loses the focus, which other
        // programs on the display may take.
        const POINT at = Center(toolbar.Find(L"layoutBtn"));
        // The messages are sent directly, without ::Click and its pump, so the popup is still open
        // when it is looked up.
        SendMessageW(toolbar.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageW(toolbar.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        HWND popup = ThreadWindowOfClass(L"ViewerLayout");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(GetWindow(popup, GW_OWNER), toolbar.hwnd());
        RECT rc{};
        GetWindowRect(popup, &rc);
        const RECT& under = toolbar.Find(L"layoutBtn")->GetPos();
        // The toolbar is at the screen's origin, so the popup's screen position is the button's
        // bottom-left corner.
        EXPECT_EQ(rc.left, under.left);
        EXPECT_EQ(rc.top, under.bottom);
        // The cell in row 2, column 3: cells are 34 pixels, 4 apart, inset 5.
        const POINT cell{5 + 2 * 38 + 17, 5 + 1 * 38 + 17};
        SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        Pump();
        // A click on a cell closes the popup.
        EXPECT_FALSE(IsWindow(popup));
        const Calls expected =
            selection ? Calls{"SetLayout(2,3)"} : Calls{"SetLayout(2,3)", "Series.SetSelected(1)"};
        EXPECT_EQ(control.calls, expected);
    }
}
