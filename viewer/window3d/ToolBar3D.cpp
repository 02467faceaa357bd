/*
 * Runs the 3D window's toolbar: it builds the skin on WM_CREATE, binds each named control to a
 * handler and restores the processor-or-GPU choice from the registry. Every bound click is dropped
 * while no control is set, so the handlers use control_ without checking. Split controls share one
 * rule: a click on the icon part acts, a click elsewhere opens that control's menu, and a menu
 * maker builds entries from the control's current state. On-off buttons keep their state in
 * members and send it on each click.
 */
#include "ToolBar3D.h"

#include "SkinWindow.h"
#include "SplitControls.h"
#include "resources/ViewerResources.h"

#include <GXWinReg.h>
#include <IGXVisualCtrl.h>

#include <cstring>

// Registry value under the viewer key holding "true" or "false" for the GPU choice.
const char kGPUEnableValue[] = "GPUEnable";

namespace {

// Pages of "effectTab".
constexpr int kProcessorPage = 0;
constexpr int kGPUPage = 1;

// Plane numbers of the control.
constexpr int kAxial = 1;
constexpr int kSagittal = 2;
constexpr int kCoronal = 3;

// The page of "mprTab" that shows which planes are on.
int PlanesPage(bool axial, bool coronal, bool sagittal)
{
    // All three planes, and also none at all, show page 0. Two planes show pages 4 to 6, and one
    // plane shows pages 1 to 3; for example axial with sagittal is page 5.
    if (axial && coronal && sagittal)
        return 0;
    if (axial && coronal)
        return 4;
    if (axial && sagittal)
        return 5;
    if (coronal && sagittal)
        return 6;
    if (axial)
        return 1;
    if (coronal)
        return 2;
    if (sagittal)
        return 3;
    return 0;
}

struct Choice
{
    const wchar_t* text;
    int value;
};

// The layout values are the ones the control's SetLayout takes, in the order NextLayout cycles
// through them.
const Choice kLayouts[] = {{L"[3|1] MPR,3D", 0}, {L"[2|2] MPR,3D", 1}, {L"[1|1] 3D", 2}};
const Choice kPresets[] = {{L"Bone", 0}, {L"Skin", 1}, {L"Lune", 2}, {L"Trans", 3}};
// Listed in menu order, which is not the order of the plane numbers.
const Choice kPlanes[] = {
    {L"Axial Plane", kAxial}, {L"Coronal Plane", kCoronal}, {L"Sagittal Plane", kSagittal}};

} // namespace

LRESULT ToolBar3D::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_CREATE returns 0 here without reaching the paint manager, once the skin, the bindings and
    // the effect mode are set up.
    if (msg == WM_CREATE) {
        BuildSkinWindow(GetHWND(), pm_, IDX_TOOLBAR3D, nullptr);
        BindButtons();
        InitEffectMode();
        return 0;
    }
    LRESULT result = 0;
    // Other messages go to the paint manager first, and then to the base window when it does not
    // handle them.
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void ToolBar3D::BindButtons()
{
    struct Binding
    {
        const wchar_t* name;
        ClickHandler handler;
    };
    static const Binding bindings[] = {
        {L"layoutBtn", &ToolBar3D::OnLayoutClick}, {L"cameraBtn", &ToolBar3D::OnCameraClick},
        {L"colorBtn", &ToolBar3D::OnColorClick},   {L"axisBtn", &ToolBar3D::OnAxisClick},
        {L"tagBtn", &ToolBar3D::OnTagClick},       {L"mprBoxBtn", &ToolBar3D::OnMPRBoxClick},
        {L"zoomBtn", &ToolBar3D::OnZoomClick},     {L"rotateDownBtn", &ToolBar3D::OnRotateClick},
        {L"cutDownBtn", &ToolBar3D::OnCutClick},   {L"mprDownBtn", &ToolBar3D::OnPlanesClick},
        {L"boxDownBtn", &ToolBar3D::OnBoxClick},   {L"effectDownBtn", &ToolBar3D::OnEffectClick},
    };
    for (const Binding& binding : bindings) {
        // The handler is copied into the lambda, so the capture does not refer to the loop's table
        // entry.
        const ClickHandler handler = binding.handler;
        BindClick(pm_, binding.name, [this, handler](dui::Control& sender, POINT mouse) {
            if (control_)
                (this->*handler)(sender, mouse);
        });
    }
}

dui::TabLayout* ToolBar3D::FindTab(const wchar_t* name) const
{
    return dynamic_cast<dui::TabLayout*>(pm_.FindControl(name));
}

// --- The processor or the GPU

void ToolBar3D::InitEffectMode()
{
    dui::Control* button = pm_.FindControl(L"effectDownBtn");
    dui::TabLayout* tab = FindTab(L"effectTab");
    // Does nothing when there is no control or the skin lacks either control.
    if (!control_ || !button || !tab)
        return;
    const bool supported = control_->SupportGPU();
    button->SetEnabled(supported);
    tab->SetEnabled(supported);
    for (int i = 0; i < tab->GetCount(); ++i)
        tab->GetItemAt(i)->SetEnabled(supported);
    if (!supported) {
        tab->SelectItem(kProcessorPage);
        return;
    }
    // Starts as "true", so a missing registry value means the GPU. Any text other than "true"
    // means the processor.
    GXString remembered("true");
    GXWinReg::ReadHKCU(kViewerRegistryKey, kGPUEnableValue, remembered);
    const bool gpu = std::strcmp(remembered.c_str(), "true") == 0;
    tab->SelectItem(gpu ? kGPUPage : kProcessorPage);
    control_->SetGPUEnabled(gpu);
}

void ToolBar3D::UseGPU(bool enable)
{
    if (dui::TabLayout* tab = FindTab(L"effectTab"))
        tab->SelectItem(enable ? kGPUPage : kProcessorPage);
    // Callers reach this only through bound clicks, which already require a control.
    control_->SetGPUEnabled(enable);
    GXWinReg::WriteHKCU(kViewerRegistryKey, kGPUEnableValue, enable ? "true" : "false");
}

void ToolBar3D::OnEffectClick(dui::Control& sender, POINT mouse)
{
    if (!RunIconSplit(L"effectTab", sender, mouse, &ToolBar3D::EffectMenu))
        return;
    // An icon click flips the choice: from the GPU page to the processor, and from any other page
    // to the GPU.
    UseGPU(FindTab(L"effectTab")->GetCurSel() != kGPUPage);
}

std::vector<MenuEntry> ToolBar3D::EffectMenu()
{
    return {{L"CPU", [this] { UseGPU(false); }}, {L"GPU", [this] { UseGPU(true); }}};
}

// --- Split controls and menus

bool ToolBar3D::RunIconSplit(const wchar_t* part, dui::Control& sender, POINT mouse, MenuMaker menu)
{
    // A missing part returns false without a menu, so the caller does nothing.
    if (!pm_.FindControl(part))
        return false;
    if (IsInControl(pm_, part, mouse))
        return true;
    // The menu is built only now, from the control's current state, and the caller is told not to
    // act.
    ShowMenu(sender, (this->*menu)());
    return false;
}

void ToolBar3D::ShowMenu(const dui::Control& under, const std::vector<MenuEntry>& entries)
{
    RunPopupMenu(GetHWND(), PointUnderControl(GetHWND(), under), entries);
}

bool ToolBar3D::ToggleOption(const wchar_t* name)
{
    auto* option = dynamic_cast<dui::Option*>(pm_.FindControl(name));
    if (!option)
        return false;
    // Flips the option and returns its new state. A missing option returns false.
    option->Selected(!option->IsSelected(), true);
    return option->IsSelected();
}

// --- Layout and capture

void ToolBar3D::OnLayoutClick(dui::Control& sender, POINT mouse)
{
    RunArrowSplit(
        pm_, L"layoutDownBtn", mouse, [this] { NextLayout(); },
        [this, &sender] { ShowMenu(sender, LayoutMenu()); });
}

void ToolBar3D::NextLayout()
{
    const int layout = control_->GetLayout();
    // Cycles 0 → 1 → 2 → 0. Any other value returns to 0.
    control_->SetLayout(layout == 0 ? 1 : layout == 1 ? 2 : 0);
}

std::vector<MenuEntry> ToolBar3D::LayoutMenu()
{
    std::vector<MenuEntry> entries;
    for (const Choice& layout : kLayouts)
        entries.push_back({layout.text, [this, &layout] { control_->SetLayout(layout.value); }});
    return entries;
}

void ToolBar3D::OnCameraClick(dui::Control& sender, POINT mouse)
{
    RunArrowSplit(
        pm_, L"cameraDownBtn", mouse, [this] { control_->CopyToClipboard(true); },
        [this, &sender] { ShowMenu(sender, CameraMenu()); });
}

std::vector<MenuEntry> ToolBar3D::CameraMenu()
{
    return {
        {L"Capture to clipboard", [this] { control_->CopyToClipboard(true); }},
        {L"Capture selected window to clipboard", [this] { control_->CopyToClipboard(false); }},
    };
}

// --- Presets and the on-off buttons

void ToolBar3D::OnColorClick(dui::Control& sender, POINT)
{
    ShowMenu(sender, PresetMenu());
}

std::vector<MenuEntry> ToolBar3D::PresetMenu()
{
    std::vector<MenuEntry> entries;
    for (const Choice& preset : kPresets)
        entries.push_back({preset.text, [this, &preset] { control_->SetVRPreset(preset.value); }});
    return entries;
}

void ToolBar3D::OnAxisClick(dui::Control&, POINT)
{
    // The cross starts in the member's state and flips on each click.
    cross_ = !cross_;
    control_->ShowMPRCross(cross_);
}

void ToolBar3D::OnTagClick(dui::Control&, POINT)
{
    overlay_ = !overlay_;
    control_->ShowOverInfo(overlay_);
}

void ToolBar3D::OnMPRBoxClick(dui::Control&, POINT)
{
    mprBox_ = !mprBox_;
    control_->Show3DMPR(mprBox_);
}

// --- Left-button tools

void ToolBar3D::OnZoomClick(dui::Control&, POINT)
{
    if (pm_.FindControl(L"zoomOpt"))
        control_->SetMouseLeft3D(ToggleOption(L"zoomOpt") ? "ZOOM" : "ROTATE");
}

void ToolBar3D::OnRotateClick(dui::Control& sender, POINT mouse)
{
    if (!RunIconSplit(L"rotateOpt", sender, mouse, &ToolBar3D::RotateMenu))
        return;
    ToggleOption(L"rotateOpt");
    // An icon click toggles the option, but the left button is set to rotating either way.
    control_->SetMouseLeft3D("ROTATE");
}

std::vector<MenuEntry> ToolBar3D::RotateMenu()
{
    return {
        {L"Sagittal", [this] { control_->RotateToSagittal(); }},
        {L"Axial", [this] { control_->RotateToAxial(); }},
        {L"Coronal", [this] { control_->RotateToCoronal(); }},
        {L"Turn back", [this] { control_->RotateToBack(); }},
        MenuSeparator(),
        {L"Screen 10\u00B0 CCW", [this] { control_->RotateScreen(10.0f); }},
        {L"Screen 10\u00B0 CW", [this] { control_->RotateScreen(-10.0f); }},
    };
}

void ToolBar3D::OnCutClick(dui::Control& sender, POINT mouse)
{
    if (RunIconSplit(L"cutOpt", sender, mouse, &ToolBar3D::CutMenu))
        control_->SetMouseLeft3D(ToggleOption(L"cutOpt") ? "CUT" : "ROTATE");
}

std::vector<MenuEntry> ToolBar3D::CutMenu()
{
    return {{L"Revert", [this] { control_->ResetCut(); }}};
}

// --- MPR planes in 3D and the crop box

void ToolBar3D::OnPlanesClick(dui::Control& sender, POINT mouse)
{
    if (RunIconSplit(L"mprTab", sender, mouse, &ToolBar3D::PlanesMenu))
        ToggleAllPlanes();
    // Runs after every click, icon or menu, so the icon follows the planes as the control reports
    // them.
    ShowPlaneIcon();
}

void ToolBar3D::ToggleAllPlanes()
{
    const bool anyShown = control_->IsPlaneShownIn3D(kAxial) || control_->IsPlaneShownIn3D(kCoronal) ||
                          control_->IsPlaneShownIn3D(kSagittal);
    // Hides all when any plane is shown, and shows all only when none is.
    control_->ShowAllPlanesIn3D(!anyShown);
}

void ToolBar3D::ShowPlaneIcon()
{
    if (dui::TabLayout* tab = FindTab(L"mprTab"))
        tab->SelectItem(PlanesPage(control_->IsPlaneShownIn3D(kAxial), control_->IsPlaneShownIn3D(kCoronal),
                                   control_->IsPlaneShownIn3D(kSagittal)));
}

std::vector<MenuEntry> ToolBar3D::PlanesMenu()
{
    std::vector<MenuEntry> entries;
    for (const Choice& plane : kPlanes) {
        const bool shown = control_->IsPlaneShownIn3D(plane.value);
        // shown is captured at build time, so choosing the item flips the state the menu was built
        // from. The same state also goes into the entry.
        entries.push_back(
            {plane.text, [this, &plane, shown] { control_->ShowPlaneIn3D(plane.value, !shown); }, shown});
    }
    entries.push_back(MenuSeparator());
    entries.push_back({L"Show All", [this] { control_->ShowAllPlanesIn3D(true); }});
    entries.push_back({L"Hide All", [this] { control_->ShowAllPlanesIn3D(false); }});
    return entries;
}

void ToolBar3D::OnBoxClick(dui::Control& sender, POINT mouse)
{
    if (RunIconSplit(L"boxOpt", sender, mouse, &ToolBar3D::BoxMenu))
        control_->Show3DBox(ToggleOption(L"boxOpt"));
}

std::vector<MenuEntry> ToolBar3D::BoxMenu()
{
    return {{L"Default Size", [this] { control_->ResetVisibleBox(); }}};
}
