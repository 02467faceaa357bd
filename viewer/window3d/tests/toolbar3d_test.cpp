// Every command of the 3D toolbar, through a control that records its calls.
#include "ToolBar3D.h"
#include "ViewerTestUtil.h"
#include "Window3DFixture.h"

#include <GXWinReg.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::wstring>;

// The remembered GPU choice, put back as it was after the test.
class RememberedGPUChoice
{
  public:
    // Reads the current value under the key into saved_; had_ records whether that read succeeded,
    // so the destructor can tell a stored value, even an empty one, from a missing one.
    RememberedGPUChoice() { had_ = GXWinReg::ReadHKCU(kViewerRegistryKey, kGPUEnableValue, saved_); }
    // Puts the registry back as the test found it: it writes the saved text again, or deletes the
    // value when there was none, so a missing value stays missing for the tests that follow.
    ~RememberedGPUChoice()
    {
        if (had_)
            GXWinReg::WriteHKCU(kViewerRegistryKey, kGPUEnableValue, saved_.c_str());
        else
            Forget();
    }
    static void Set(const char* value) { GXWinReg::WriteHKCU(kViewerRegistryKey, kGPUEnableValue, value); }
    // Deletes only the value, not the key, and ignores the result, so forgetting a value that is
    // already missing is harmless.
    static void Forget() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kViewerRegistryKey, kGPUEnableValue); }
    // Gives "<missing>" when the read fails, so a test can tell a deleted value from one stored as
    // an empty string.
    static std::string Get()
    {
        GXString value;
        return GXWinReg::ReadHKCU(kViewerRegistryKey, kGPUEnableValue, value) ? value.c_str() : "<missing>";
    }

  private:
    bool had_ = false;
    GXString saved_;
};

// Null when the named control is not a TabLayout, because dynamic_cast on a pointer gives null on
// a mismatch; callers that go on to dereference it rely on the fixture's layout.
dui::TabLayout* Tab(Window3DFixture& window, const wchar_t* name)
{
    return dynamic_cast<dui::TabLayout*>(window.Find(name));
}

dui::Option* Option(Window3DFixture& window, const wchar_t* name)
{
    return dynamic_cast<dui::Option*>(window.Find(name));
}

// From a fresh window: layout 0, no plane shown in 3D, no GPU.
const CommandCase kCommands[] = {
    {L"layoutBtn", Where::Body, L"", {"SetLayout(1)"}},
    {L"layoutBtn", Where::MenuPart, L"[3|1] MPR,3D", {"SetLayout(0)"}},
    {L"layoutBtn", Where::MenuPart, L"[2|2] MPR,3D", {"SetLayout(1)"}},
    {L"layoutBtn", Where::MenuPart, L"[1|1] 3D", {"SetLayout(2)"}},
    {L"cameraBtn", Where::Body, L"", {"CopyToClipboard(1)"}},
    {L"cameraBtn", Where::MenuPart, L"Capture to clipboard", {"CopyToClipboard(1)"}},
    {L"cameraBtn", Where::MenuPart, L"Capture selected window to clipboard", {"CopyToClipboard(0)"}},
    {L"colorBtn", Where::Body, L"Bone", {"SetVRPreset(0)"}},
    {L"colorBtn", Where::Body, L"Skin", {"SetVRPreset(1)"}},
    {L"colorBtn", Where::Body, L"Lune", {"SetVRPreset(2)"}},
    {L"colorBtn", Where::Body, L"Trans", {"SetVRPreset(3)"}},
    {L"axisBtn", Where::Body, L"", {"ShowMPRCross(0)"}},
    {L"tagBtn", Where::Body, L"", {"ShowOverInfo(0)"}},
    {L"mprBoxBtn", Where::Body, L"", {"Show3DMPR(1)"}},
    {L"zoomBtn", Where::Body, L"", {"SetMouseLeft3D(ZOOM)"}},
    {L"rotateDownBtn", Where::Body, L"", {"SetMouseLeft3D(ROTATE)"}},
    {L"rotateDownBtn", Where::MenuPart, L"Sagittal", {"RotateToSagittal"}},
    {L"rotateDownBtn", Where::MenuPart, L"Axial", {"RotateToAxial"}},
    {L"rotateDownBtn", Where::MenuPart, L"Coronal", {"RotateToCoronal"}},
    {L"rotateDownBtn", Where::MenuPart, L"Turn back", {"RotateToBack"}},
    {L"rotateDownBtn", Where::MenuPart, L"Screen 10\u00B0 CCW", {"RotateScreen(10)"}},
    {L"rotateDownBtn", Where::MenuPart, L"Screen 10\u00B0 CW", {"RotateScreen(-10)"}},
    {L"cutDownBtn", Where::Body, L"", {"SetMouseLeft3D(CUT)"}},
    {L"cutDownBtn", Where::MenuPart, L"Revert", {"ResetCut"}},
    {L"mprDownBtn", Where::Body, L"", {"ShowAllPlanesIn3D(1)"}},
    {L"mprDownBtn", Where::MenuPart, L"Axial Plane", {"ShowPlaneIn3D(1,1)"}},
    {L"mprDownBtn", Where::MenuPart, L"Coronal Plane", {"ShowPlaneIn3D(3,1)"}},
    {L"mprDownBtn", Where::MenuPart, L"Sagittal Plane", {"ShowPlaneIn3D(2,1)"}},
    {L"mprDownBtn", Where::MenuPart, L"Show All", {"ShowAllPlanesIn3D(1)"}},
    {L"mprDownBtn", Where::MenuPart, L"Hide All", {"ShowAllPlanesIn3D(0)"}},
    {L"boxDownBtn", Where::Body, L"", {"Show3DBox(1)"}},
    {L"boxDownBtn", Where::MenuPart, L"Default Size", {"ResetVisibleBox"}},
    // Without a GPU the effect button is disabled.
    {L"effectDownBtn", Where::Body, L"", {}},
    {L"effectDownBtn", Where::MenuPart, L"GPU", {}},
    // Menus dismissed: nothing happens.
    {L"layoutBtn", Where::MenuPart, L"", {}},
    {L"cameraBtn", Where::MenuPart, L"", {}},
    {L"colorBtn", Where::Body, L"", {}},
    {L"rotateDownBtn", Where::MenuPart, L"", {}},
    {L"cutDownBtn", Where::MenuPart, L"", {}},
    {L"mprDownBtn", Where::MenuPart, L"", {}},
    {L"boxDownBtn", Where::MenuPart, L"", {}},
};

// One menu to open: the control clicked, the part of it clicked, and the item texts the single
// shown menu must list, compared in order.
struct MenuCase
{
    const wchar_t* control;
    Where where;
    Texts texts;
};

// colorBtn opens its menu from its body, while the split buttons open theirs from the menu part;
// the effect menu is listed only because the test marks the GPU as supported.
const MenuCase kMenus[] = {
    {L"layoutBtn", Where::MenuPart, {L"[3|1] MPR,3D", L"[2|2] MPR,3D", L"[1|1] 3D"}},
    {L"cameraBtn", Where::MenuPart, {L"Capture to clipboard", L"Capture selected window to clipboard"}},
    {L"colorBtn", Where::Body, {L"Bone", L"Skin", L"Lune", L"Trans"}},
    {L"rotateDownBtn",
     Where::MenuPart,
     {L"Sagittal", L"Axial", L"Coronal", L"Turn back", L"-", L"Screen 10\u00B0 CCW", L"Screen 10\u00B0 CW"}},
    {L"cutDownBtn", Where::MenuPart, {L"Revert"}},
    {L"mprDownBtn",
     Where::MenuPart,
     {L"Axial Plane", L"Coronal Plane", L"Sagittal Plane", L"-", L"Show All", L"Hide All"}},
    {L"boxDownBtn", Where::MenuPart, {L"Default Size"}},
    {L"effectDownBtn", Where::MenuPart, {L"CPU", L"GPU"}},
};

} // namespace

// Each row gets a fresh fixture, so the rows' expected calls assume layout 0, no planes shown in
// 3D and no GPU; a row with an empty item dismisses the menu and expects no call.
TEST(ToolBar3D, EachControlAndMenuItemMakesItsCall)
{
    for (const CommandCase& command : kCommands) {
        Window3DFixture window;
        window.Click(command.control, command.where, command.item);
        EXPECT_EQ(window.control().calls, command.expected)
            << Narrow(command.control) << " / " << Narrow(command.item);
    }
}

// The guard keeps the effect menu's registry choice from leaking into other tests. Each menu must
// open once, with its top left corner at the control's bottom left corner in screen coordinates,
// and opening it alone must send no call to the control.
TEST(ToolBar3D, EachMenuListsItsItemsUnderItsControl)
{
    RememberedGPUChoice remembered;
    for (const MenuCase& menu : kMenus) {
        Window3DFixture window([](FakeVisualCtrl& control) { control.gpuSupported = true; });
        window.Click(menu.control, menu.where);
        ASSERT_EQ(window.menus().size(), 1u) << Narrow(menu.control);
        EXPECT_EQ(TextsOf(window.menus()[0]), menu.texts);
        POINT under{window.Find(menu.control)->GetPos().left, window.Find(menu.control)->GetPos().bottom};
        ClientToScreen(window.toolbar(), &under);
        EXPECT_EQ(window.menus()[0].at.x, under.x) << Narrow(menu.control);
        EXPECT_EQ(window.menus()[0].at.y, under.y) << Narrow(menu.control);
        EXPECT_TRUE(window.control().calls.empty());
    }
}

// The body click moves 0 to 1, 1 to 2 and 2 back to 0, taking the current layout from the control
// each time: with the fake reporting layout 7, the next click asks for SetLayout(0).
TEST(ToolBar3D, LayoutButtonCyclesThroughTheThreeLayouts)
{
    Window3DFixture window;
    for (int i = 0; i < 3; ++i)
        window.Click(L"layoutBtn");
    EXPECT_EQ(window.control().calls, (Calls{"SetLayout(1)", "SetLayout(2)", "SetLayout(0)"}));
    window.control().layout = 7; // a layout the cycle does not know starts it again
    window.Click(L"layoutBtn");
    EXPECT_EQ(window.control().calls.back(), "SetLayout(0)");
}

// Each click sends the inverse of the button's current state: the cross starts shown, so the first
// axisBtn click sends ShowMPRCross(0). Two rounds bring all three buttons back to their starting
// states.
TEST(ToolBar3D, OnOffButtonsFlipTheirState)
{
    Window3DFixture window;
    ToolBar3D& bar = window.window().GetToolBar();
    EXPECT_TRUE(bar.IsCrossShown());
    EXPECT_TRUE(bar.IsOverlayShown());
    EXPECT_FALSE(bar.IsMPRBoxShown());
    for (const wchar_t* name : {L"axisBtn", L"tagBtn", L"mprBoxBtn", L"axisBtn", L"tagBtn", L"mprBoxBtn"})
        window.Click(name);
    EXPECT_EQ(window.control().calls, (Calls{"ShowMPRCross(0)", "ShowOverInfo(0)", "Show3DMPR(1)",
                                             "ShowMPRCross(1)", "ShowOverInfo(1)", "Show3DMPR(0)"}));
    EXPECT_TRUE(bar.IsCrossShown());
    EXPECT_TRUE(bar.IsOverlayShown());
    EXPECT_FALSE(bar.IsMPRBoxShown());
}

// Clicking the selected tool again deselects it and falls back to ROTATE. Traced: zoom gives ZOOM,
// zoom again gives ROTATE, and rotate gives ROTATE and selects rotateOpt. Rotate again still gives
// ROTATE but deselects it. Zoom then cut gives ZOOM and CUT and moves the selection to cutOpt, and
// cut again gives ROTATE.
TEST(ToolBar3D, ToolsToggleAndExcludeEachOther)
{
    Window3DFixture window;
    window.Click(L"zoomBtn");
    window.Click(L"zoomBtn");
    window.Click(L"rotateDownBtn");
    EXPECT_TRUE(Option(window, L"rotateOpt")->IsSelected());
    window.Click(L"rotateDownBtn");
    EXPECT_FALSE(Option(window, L"rotateOpt")->IsSelected());
    window.Click(L"zoomBtn");
    window.Click(L"cutDownBtn");
    EXPECT_FALSE(Option(window, L"zoomOpt")->IsSelected());
    EXPECT_TRUE(Option(window, L"cutOpt")->IsSelected());
    window.Click(L"cutDownBtn");
    EXPECT_EQ(window.control().calls,
              (Calls{"SetMouseLeft3D(ZOOM)", "SetMouseLeft3D(ROTATE)", "SetMouseLeft3D(ROTATE)",
                     "SetMouseLeft3D(ROTATE)", "SetMouseLeft3D(ZOOM)", "SetMouseLeft3D(CUT)",
                     "SetMouseLeft3D(ROTATE)"}));

    // Cleared so that the box toggle is checked on its own: the first click shows the box, the
    // second hides it.
    window.control().calls.clear();
    window.Click(L"boxDownBtn");
    window.Click(L"boxDownBtn");
    EXPECT_EQ(window.control().calls, (Calls{"Show3DBox(1)", "Show3DBox(0)"}));
}

// The tab index encodes the shown planes: 1 means axial only, 5 means axial and sagittal, 3 means
// sagittal only. The plane numbers are 1 for axial, 2 for sagittal and 3 for coronal. A second
// Axial pick turns the plane off, sending ShowPlaneIn3D(1,0) and moving the tab from 5 to 3.
TEST(ToolBar3D, PlaneIconShowsWhichPlanesAreOn)
{
    Window3DFixture window;
    dui::TabLayout* tab = Tab(window, L"mprTab");
    ASSERT_NE(tab, nullptr);
    window.Click(L"mprDownBtn", Where::MenuPart, L"Axial Plane");
    EXPECT_EQ(tab->GetCurSel(), 1);
    window.Click(L"mprDownBtn", Where::MenuPart, L"Sagittal Plane");
    EXPECT_EQ(tab->GetCurSel(), 5);
    window.Click(L"mprDownBtn", Where::MenuPart, L"Axial Plane");
    EXPECT_EQ(tab->GetCurSel(), 3);
    EXPECT_EQ(window.control().calls,
              (Calls{"ShowPlaneIn3D(1,1)", "ShowPlaneIn3D(2,1)", "ShowPlaneIn3D(1,0)"}));

    // The icon part: any plane shown hides them all, none shown shows them all.
    window.Click(L"mprDownBtn");
    // Only sagittal was shown, so the icon click hides all the planes; index 0 stands for both
    // none and all.
    EXPECT_EQ(tab->GetCurSel(), 0);
    // With no plane shown, the same click shows them all, and the icon stays at 0.
    window.Click(L"mprDownBtn");
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_EQ(window.control().calls.back(), "ShowAllPlanesIn3D(1)");
    // Starting from all shown, the Coronal item turns only coronal off, which leaves axial and
    // sagittal, index 5.
    window.Click(L"mprDownBtn", Where::MenuPart, L"Coronal Plane");
    EXPECT_EQ(tab->GetCurSel(), 5); // coronal hidden: axial and sagittal
    EXPECT_EQ(window.control().calls.back(), "ShowPlaneIn3D(3,0)");
}

// The fake's planes array is indexed by plane number: 1 axial, 3 coronal, 2 sagittal. The menu's
// first three items follow the order axial, coronal, sagittal, so their checks are compared in
// that order.
TEST(ToolBar3D, PlaneIconForEveryCombination)
{
    struct Case
    {
        bool axial, coronal, sagittal;
        int item;
    };
    // The index is 0 for all and for none, 4 to 6 for two planes, and 1 to 3 for a single plane.
    const Case cases[] = {{true, true, true, 0},   {true, true, false, 4},  {true, false, true, 5},
                          {false, true, true, 6},  {true, false, false, 1}, {false, true, false, 2},
                          {false, false, true, 3}, {false, false, false, 0}};
    Window3DFixture window;
    for (const Case& c : cases) {
        FakeVisualCtrl& control = window.control();
        control.planes[1] = c.axial;
        control.planes[3] = c.coronal;
        control.planes[2] = c.sagittal;
        window.Click(L"mprDownBtn", Where::MenuPart); // dismissed: the icon still follows the planes
        EXPECT_EQ(Tab(window, L"mprTab")->GetCurSel(), c.item) << c.axial << c.coronal << c.sagittal;
        const std::vector<ShownMenuItem>& items = window.menus().back().items;
        EXPECT_EQ(items[0].checked, c.axial);
        EXPECT_EQ(items[1].checked, c.coronal);
        EXPECT_EQ(items[2].checked, c.sagittal);
    }
}

// The fixture leaves gpuSupported false, so even with "true" stored, the button and its tab are
// disabled and stay at CPU (0). Neither click opens a menu, the stored value is left as it was,
// and creation sends no SetGPUEnabled call at all.
TEST(ToolBar3D, WithoutGPUSupportTheEffectControlsAreDisabled)
{
    RememberedGPUChoice remembered;
    RememberedGPUChoice::Set("true");
    Window3DFixture window;
    EXPECT_FALSE(window.Find(L"effectDownBtn")->IsEnabled());
    EXPECT_FALSE(window.Find(L"effectTab")->IsEnabled());
    EXPECT_EQ(Tab(window, L"effectTab")->GetCurSel(), 0);
    window.Click(L"effectDownBtn");
    window.Click(L"effectDownBtn", Where::MenuPart, L"GPU");
    EXPECT_TRUE(window.menus().empty());
    EXPECT_EQ(RememberedGPUChoice::Get(), "true");
    EXPECT_FALSE(window.control().gpuEnabled);
    for (const std::string& call : window.creationCalls())
        EXPECT_EQ(call.find("SetGPUEnabled"), std::string::npos) << call;
}

// Only a missing value or exactly "true" selects the GPU; the match is case sensitive, so "TRUE"
// and "" both give CPU. Creation must send exactly one SetGPUEnabled call, matching the choice.
TEST(ToolBar3D, EffectChoiceStartsFromTheRegistry)
{
    struct Case
    {
        const char* remembered; // null: missing
        int item;
        bool gpu;
    };
    const Case cases[] = {
        {nullptr, 1, true}, {"true", 1, true}, {"false", 0, false}, {"TRUE", 0, false}, {"", 0, false}};
    // Declared once outside the loop, so the value as found is restored only after all the cases.
    RememberedGPUChoice remembered;
    for (const Case& c : cases) {
        if (c.remembered)
            RememberedGPUChoice::Set(c.remembered);
        else
            RememberedGPUChoice::Forget();
        Window3DFixture window([&](FakeVisualCtrl& control) { control.gpuSupported = true; });
        EXPECT_TRUE(window.Find(L"effectDownBtn")->IsEnabled());
        EXPECT_EQ(Tab(window, L"effectTab")->GetCurSel(), c.item)
            << (c.remembered ? c.remembered : "missing");
        EXPECT_EQ(window.control().gpuEnabled, c.gpu);
        Calls gpuCalls;
        // find == 0 keeps only calls that start with the name, not those that merely contain it.
        for (const std::string& call : window.creationCalls())
            if (call.find("SetGPUEnabled") == 0)
                gpuCalls.push_back(call);
        EXPECT_EQ(gpuCalls, (Calls{c.gpu ? "SetGPUEnabled(1)" : "SetGPUEnabled(0)"}));
    }
}

// A body click flips between CPU and GPU. Picking GPU while already on GPU still sends
// SetGPUEnabled(1) and writes "true" again, while a dismissed menu sends nothing, so six steps
// make five calls.
TEST(ToolBar3D, EffectButtonAndMenuSwitchAndRememberTheChoice)
{
    RememberedGPUChoice remembered;
    RememberedGPUChoice::Set("false");
    Window3DFixture window([](FakeVisualCtrl& control) { control.gpuSupported = true; });
    dui::TabLayout* tab = Tab(window, L"effectTab");
    struct Step
    {
        Where where;
        const wchar_t* item;
        int expectedItem;
        const char* expectedValue;
    };
    const Step steps[] = {{Where::Body, L"", 1, "true"},         {Where::Body, L"", 0, "false"},
                          {Where::MenuPart, L"GPU", 1, "true"},  {Where::MenuPart, L"GPU", 1, "true"},
                          {Where::MenuPart, L"CPU", 0, "false"}, {Where::MenuPart, L"", 0, "false"}};
    for (const Step& step : steps) {
        window.Click(L"effectDownBtn", step.where, step.item);
        EXPECT_EQ(tab->GetCurSel(), step.expectedItem) << Narrow(step.item);
        EXPECT_EQ(RememberedGPUChoice::Get(), step.expectedValue) << Narrow(step.item);
    }
    EXPECT_EQ(window.control().calls, (Calls{"SetGPUEnabled(1)", "SetGPUEnabled(0)", "SetGPUEnabled(1)",
                                             "SetGPUEnabled(1)", "SetGPUEnabled(0)"}));
}

// The stored value and the tab follow the choice even when the engine refuses the GPU, though the
// fake's gpuEnabled stays false.
TEST(ToolBar3D, ChoiceIsRememberedEvenWhenTheEngineRefusesTheGPU)
{
    RememberedGPUChoice remembered;
    RememberedGPUChoice::Set("false");
    Window3DFixture window([](FakeVisualCtrl& control) {
        control.gpuSupported = true;
        control.gpuRefused = true;
    });
    window.Click(L"effectDownBtn", Where::MenuPart, L"GPU");
    EXPECT_EQ(RememberedGPUChoice::Get(), "true");
    EXPECT_EQ(Tab(window, L"effectTab")->GetCurSel(), 1);
    EXPECT_FALSE(window.control().gpuEnabled);
}
