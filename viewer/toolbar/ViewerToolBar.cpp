/*
 * Implements the toolbar window. On creation it builds its skin and binds each named button to a
 * member handler, and those handlers drive the 2D control given through SetImagora. Split buttons
 * choose by mouse position between a default action and a popup menu, which is built afresh on
 * each click from the control's current state. The open commands and picked layouts are messages
 * the toolbar posts to itself, so they are handled from its queue after the click or popup
 * callback has returned. Popups, the tag dialog and 3D windows are heap objects that the code
 * deletes itself only when their creation fails.
 */
#include "ViewerToolBar.h"

#include "OpenDialogs.h"
#include "SeriesFiles.h"
#include "ShellStart.h"
#include "SkinWindow.h"
#include "SplitControls.h"
#include "TagscopeDlg.h"
#include "ToolbarCommands.h"
#include "ViewerLayout.h"
#include "Window3D.h"
#include "resources/ViewerResources.h"

#include <IGXDcmObject.h>
#include <IGXImageObject.h>
#include <IGXImageWnd.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>
#include <IGXVisualCtrl.h>

namespace {

// Covers the arrows and options of split controls as well as their buttons, so disabling reaches
// every clickable part; names absent from the skin are skipped.
const wchar_t* const kViewButtons[] = {
    L"graphicDownBtn", L"lineOpt",    L"ellipseOpt", L"rectangleOpt",  L"angleOpt",  L"layoutBtn",
    L"tagBtn",         L"tagDownBtn", L"zoomOpt",    L"zoomBtn",       L"panOpt",    L"panBtn",
    L"wwOpt",          L"wwDownBtn",  L"cameraBtn",  L"cameraDownBtn", L"rotateBtn", L"rotateDownBtn",
    L"colorsBtn",      L"histBtn",    L"3DBtn",
};

// Keeps the order of paths; an empty vector gives an empty list.
GXArray<GXString> ToPathList(const std::vector<std::string>& paths)
{
    GXArray<GXString> list;
    for (const std::string& path : paths)
        list.Add(GXString(path.c_str()));
    return list;
}

} // namespace

LRESULT ViewerToolBar::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // The skin must exist before BindButtons, which finds the controls by name in pm_.
    case WM_CREATE:
        BuildSkinWindow(GetHWND(), pm_, IDX_TOOLBAR, nullptr);
        BindButtons();
        return 0;
    // wParam carries rows and lParam columns, as posted by the handler that OnLayoutClick attaches
    // to the popup.
    case kLayoutChosen:
        OnLayoutChosen(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case kOpenFolder:
        OpenFolder();
        return 0;
    case kOpenFiles:
        OpenFiles();
        return 0;
    default:
        break;
    }
    // Messages not handled above go first to the paint manager, then to the base window.
    LRESULT result = 0;
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void ViewerToolBar::BindButtons()
{
    struct Binding
    {
        const wchar_t* name;
        ClickHandler handler;
    };
    // Static because the member pointers are the same for every toolbar; the instance is captured
    // separately in each lambda.
    static const Binding bindings[] = {
        {L"openFolderBtn", &ViewerToolBar::OnOpenClick}, {L"layoutBtn", &ViewerToolBar::OnLayoutClick},
        {L"tagBtn", &ViewerToolBar::OnTagClick},         {L"panBtn", &ViewerToolBar::OnPanClick},
        {L"zoomBtn", &ViewerToolBar::OnZoomClick},       {L"graphicDownBtn", &ViewerToolBar::OnGraphicClick},
        {L"wwDownBtn", &ViewerToolBar::OnWindowClick},   {L"rotateBtn", &ViewerToolBar::OnRotateClick},
        {L"cameraBtn", &ViewerToolBar::OnCameraClick},   {L"colorsBtn", &ViewerToolBar::OnColorsClick},
        {L"histBtn", &ViewerToolBar::OnHistogramClick},  {L"3DBtn", &ViewerToolBar::On3DClick},
        {L"appBtn", &ViewerToolBar::OnAppClick},         {L"contactBtn", &ViewerToolBar::OnContactClick},
    };
    for (const Binding& binding : bindings) {
        const ClickHandler handler = binding.handler;
        BindClick(pm_, binding.name, [this, handler](dui::Control& sender, POINT mouse) {
            // Each bound handler is skipped while no control is set, so handlers reached by a
            // click run only with control_ non-null.
            if (control_)
                (this->*handler)(sender, mouse);
        });
    }
}

void ViewerToolBar::EnableButtons(bool enable)
{
    for (const wchar_t* name : kViewButtons)
        if (dui::Control* control = pm_.FindControl(name))
            control->SetEnabled(enable);
}

// --- Split buttons and menus

void ViewerToolBar::RunSplit(const wchar_t* arrow, dui::Control& sender, POINT mouse,
                             void (ViewerToolBar::*action)(), std::vector<MenuEntry> (ViewerToolBar::*menu)())
{
    // The menu is built only when the arrow was hit; sender is captured by reference because
    // RunArrowSplit calls one of the lambdas before it returns.
    RunArrowSplit(
        pm_, arrow, mouse, [this, action] { (this->*action)(); },
        [this, menu, &sender] { ShowMenu(sender, (this->*menu)()); });
}

void ViewerToolBar::ShowMenu(const dui::Control& under, const std::vector<MenuEntry>& entries)
{
    // The menu opens under the sender's bottom-left corner, in screen coordinates.
    RunPopupMenu(GetHWND(), PointUnderControl(GetHWND(), under), entries);
}

// --- Open

void ViewerToolBar::OnOpenClick(dui::Control& sender, POINT mouse)
{
    RunSplit(L"folderDownBtn", sender, mouse, &ViewerToolBar::PostOpenFolder, &ViewerToolBar::OpenMenu);
}

void ViewerToolBar::PostOpenFolder()
{
    // Posted rather than called, so the folder dialog opens from the message loop once the click
    // notification has returned.
    PostMessage(kOpenFolder);
}

std::vector<MenuEntry> ViewerToolBar::OpenMenu()
{
    return {
        {L"Open DICOM folder", [this] { PostMessage(kOpenFolder); }},
        {L"Open DICOM file", [this] { PostMessage(kOpenFiles); }},
    };
}

void ViewerToolBar::OpenFolder()
{
    GXString folder;
    // Clear runs only after a folder is picked, so cancelling keeps the series already loaded.
    if (!control_ || !ChooseDicomFolder(GetHWND(), folder))
        return;
    control_->Clear();
    control_->OpenFolder(folder.c_str(), -1);
}

void ViewerToolBar::OpenFiles()
{
    if (!control_)
        return;
    GXArray<GXString> paths;
    // TooMany only warns, and Cancelled does nothing; in both cases the loaded series stay.
    switch (ChooseDicomFiles(GetHWND(), paths)) {
    case FileChoice::Chosen:
        control_->Clear();
        control_->OpenFiles(paths);
        break;
    case FileChoice::TooMany:
        MessageBoxW(GetHWND(), L"Too many files were selected at once. Open their folder instead.",
                    L"Open DICOM file", MB_OK | MB_ICONWARNING);
        break;
    case FileChoice::Cancelled:
        break;
    }
}

// --- Layout

void ViewerToolBar::OnLayoutClick(dui::Control& sender, POINT)
{
    auto* popup = new ViewerLayout; // frees itself when it closes
    const POINT at = PointUnderControl(GetHWND(), sender);
    // When Create fails, no window exists to close and free the popup, so it is deleted here.
    if (!popup->Create(GetHWND(), L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, at.x, at.y, 100, 120)) {
        delete popup;
        return;
    }
    // The handle is captured and the choice posted, so the layout is applied from the toolbar's
    // own queue; e.g. a 2x3 pick posts kLayoutChosen with wParam 2 and lParam 3.
    const HWND toolbar = GetHWND();
    popup->OnLayout += [toolbar](const LayoutChoice& choice) {
        PostMessageW(toolbar, kLayoutChosen, choice.rows, choice.columns);
        return true;
    };
}

void ViewerToolBar::OnLayoutChosen(int rows, int columns)
{
    if (!control_)
        return;
    control_->SetLayout(rows, columns);
    // A new layout may leave no window selected; window 0 is then selected, so commands on the
    // selected window have a target.
    if (!control_->GetSelectedSeriesWindow())
        if (IGXSeriesWnd* first = control_->GetSeriesWindow(0))
            first->SetSelected(true);
}

// --- Annotations and tags

void ViewerToolBar::OnTagClick(dui::Control& sender, POINT mouse)
{
    RunSplit(L"tagDownBtn", sender, mouse, &ViewerToolBar::ToggleAnnotations, &ViewerToolBar::TagMenu);
}

void ViewerToolBar::ToggleAnnotations()
{
    // The toolbar's own flag is the source of truth for the overlay; the control is never asked
    // for it.
    annotations_ = !annotations_;
    control_->ShowOverInfo(annotations_);
}

void ViewerToolBar::HidePatientData(bool hide)
{
    control_->HidePatientData(hide);
    // The control's state is read back rather than trusting hide, and that value goes to the 3D
    // windows and the listeners, so they all match the control.
    const bool hidden = control_->IsHidePatientData();
    Window3D::HidePatientDataInAll(hidden);
    OnPatientDataHidden.Fire(hidden);
}

std::vector<MenuEntry> ViewerToolBar::TagMenu()
{
    // Taken once, when the menu is built: e.g. hidden true shows the item checked, and its action
    // calls HidePatientData(false).
    const bool hidden = control_->IsHidePatientData();
    return {
        {L"Annotations", [this] { ToggleAnnotations(); }, annotations_},
        {L"Hide Patient Data", [this, hidden] { HidePatientData(!hidden); }, hidden},
        {L"Show DICOM tags", [this] { OpenTagDialog(); }},
    };
}

void ViewerToolBar::OpenTagDialog()
{
    // The dialog opens on the current image's file, or on an empty path when there is none.
    auto* dialog = new TagscopeDlg(CurrentImagePath()); // frees itself when closed
    const HWND window = dialog->DoModeless(GetHWND());
    // Without a window nothing will free the dialog, so it is deleted here.
    if (!window) {
        delete dialog;
        return;
    }
    ::ShowWindow(window, SW_SHOWNORMAL);
}

// --- Left-button tools

void ViewerToolBar::ToggleTool(dui::Option& option, GXMouseMode2D mode)
{
    // The mode follows the option's state after the toggle; e.g. a first pan click gives
    // GXMousePan, and the next one gives GXMouseNone.
    option.Selected(!option.IsSelected(), true);
    control_->SetMouseMode2D(option.IsSelected() ? mode : GXMouseNone);
}

void ViewerToolBar::OnPanClick(dui::Control&, POINT)
{
    if (auto* option = dynamic_cast<dui::Option*>(pm_.FindControl(L"panOpt")))
        ToggleTool(*option, GXMousePan);
}

void ViewerToolBar::OnZoomClick(dui::Control&, POINT)
{
    if (auto* option = dynamic_cast<dui::Option*>(pm_.FindControl(L"zoomOpt")))
        ToggleTool(*option, GXMouseZoom);
}

void ViewerToolBar::OnGraphicClick(dui::Control& sender, POINT mouse)
{
    auto* tab = dynamic_cast<dui::TabLayout*>(pm_.FindControl(L"graphicTab"));
    if (!tab)
        return;
    // A click outside the tab opens the menu, and a click inside it toggles the tool of the page
    // being shown.
    if (!PtInRect(&tab->GetPos(), mouse)) {
        ShowMenu(sender, GraphicMenu());
        return;
    }
    const int page = tab->GetCurSel();
    // A page with no matching kMeasurementTools row, e.g. a fifth page in the skin, is ignored.
    if (page < 0 || page >= static_cast<int>(std::size(kMeasurementTools)))
        return;
    if (auto* option = dynamic_cast<dui::Option*>(pm_.FindControl(kMeasurementTools[page].option)))
        ToggleTool(*option, kMeasurementTools[page].mode);
}

// Unlike the icon, which toggles, a menu pick always turns the tool on; the tab also switches to
// its page, so later icon clicks toggle this tool. index comes from GraphicMenu, so it is always 0
// to 3.
void ViewerToolBar::SelectMeasurementTool(int index)
{
    if (auto* tab = dynamic_cast<dui::TabLayout*>(pm_.FindControl(L"graphicTab")))
        tab->SelectItem(index);
    if (auto* option = dynamic_cast<dui::Option*>(pm_.FindControl(kMeasurementTools[index].option)))
        option->Selected(true, true);
    control_->SetMouseMode2D(kMeasurementTools[index].mode);
}

std::vector<MenuEntry> ViewerToolBar::GraphicMenu()
{
    std::vector<MenuEntry> entries;
    for (int i = 0; i < static_cast<int>(std::size(kMeasurementTools)); ++i)
        entries.push_back({kMeasurementTools[i].text, [this, i] { SelectMeasurementTool(i); }});
    entries.push_back(MenuSeparator());
    entries.push_back({L"Remove all", [this] { control_->DeleteAllGraphics(); }});
    return entries;
}

// --- Window

void ViewerToolBar::OnWindowClick(dui::Control& sender, POINT mouse)
{
    auto* option = dynamic_cast<dui::Option*>(pm_.FindControl(L"wwOpt"));
    if (!option)
        return;
    // A click on the wwOpt option toggles window/level mode; a click anywhere else on wwDownBtn
    // opens the window menu.
    if (PtInRect(&option->GetPos(), mouse))
        ToggleTool(*option, GXMouseWindowLevel);
    else
        ShowMenu(sender, WindowMenu());
}

std::vector<MenuEntry> ViewerToolBar::WindowMenu()
{
    // The menu is: default, separator, the six presets, separator, negative.
    std::vector<MenuEntry> entries{{L"Default window", [this] { control_->ResetWW(); }}, MenuSeparator()};
    // preset is captured by reference to an element of the static array, which outlives the menu.
    for (const WindowPreset& preset : kWindowPresets)
        entries.push_back({preset.text, [this, &preset] { control_->WW(preset.centre, preset.width); }});
    entries.push_back(MenuSeparator());
    entries.push_back({L"Negative", [this] { control_->Inverse(); }});
    return entries;
}

// --- Rotation, capture, palettes

void ViewerToolBar::OnRotateClick(dui::Control& sender, POINT mouse)
{
    RunSplit(L"rotateDownBtn", sender, mouse, &ViewerToolBar::RotateAnticlockwise,
             &ViewerToolBar::RotateMenu);
}

void ViewerToolBar::RotateAnticlockwise()
{
    // true means anticlockwise, as in the first item of the rotate menu.
    control_->Rotate(true);
}

std::vector<MenuEntry> ViewerToolBar::RotateMenu()
{
    return {
        {L"Rotate 90\u00B0CCW", [this] { control_->Rotate(true); }},
        {L"Rotate 90\u00B0CW", [this] { control_->Rotate(false); }},
        MenuSeparator(),
        {L"Flip horizontal", [this] { control_->FlipX(); }},
        {L"Flip vertical", [this] { control_->FlipY(); }},
        MenuSeparator(),
        {L"Clear transformations", [this] { control_->ResetTransfer(); }},
    };
}

void ViewerToolBar::OnCameraClick(dui::Control& sender, POINT mouse)
{
    RunSplit(L"cameraDownBtn", sender, mouse, &ViewerToolBar::CopyViewToClipboard,
             &ViewerToolBar::CameraMenu);
}

void ViewerToolBar::CopyViewToClipboard()
{
    control_->CopyToClipboard();
}

std::vector<MenuEntry> ViewerToolBar::CameraMenu()
{
    std::vector<MenuEntry> entries{{L"Capture to clipboard", [this] { CopyViewToClipboard(); }}};
    // Without a selected window the second entry is still listed, with a null action, so the menu
    // always has two rows.
    if (IGXSeriesWnd* selected = control_->GetSelectedSeriesWindow())
        entries.push_back(
            {L"Capture selected window to clipboard", [selected] { selected->CopyToClipboard(); }});
    else
        entries.push_back({L"Capture the selected window", nullptr, false, true});
    return entries;
}

void ViewerToolBar::OnColorsClick(dui::Control& sender, POINT)
{
    ShowMenu(sender, PaletteMenu());
}

std::vector<MenuEntry> ViewerToolBar::PaletteMenu()
{
    std::vector<MenuEntry> entries;
    for (const PaletteChoice& choice : kPalettes)
        entries.push_back({choice.text, [this, &choice] { control_->SetColorPalette(choice.palette); }});
    return entries;
}

// --- Companion tools, 3D, contact

void ViewerToolBar::OnHistogramClick(dui::Control&, POINT)
{
    // The histogram tool receives the current image's path; the companion menu passes an empty one
    // instead.
    StartCompanionTool(kHistogramTool.identifier, CurrentImagePath().c_wstr());
}

void ViewerToolBar::On3DClick(dui::Control&, POINT)
{
    Open3DWindow();
}

void ViewerToolBar::Open3DWindow()
{
    if (!visualCtrlFactory_)
        return;
    // first stays null when any link in the chain is missing, and is passed as null to VolumeFiles
    // and PhaseFiles.
    IGXSeriesWnd* series = CurrentSeriesWindow();
    IGXImageObject* image = series ? series->GetImageObject(0) : nullptr;
    IGXDcmObject* first = image ? image->GetDcmObject() : nullptr;
    const std::vector<std::string> volume = VolumeFiles(first);

    auto* window = new Window3D(visualCtrlFactory_); // frees itself when it closes
    // On failure no window exists to free itself, so it is deleted here.
    if (!window->Create3D()) {
        delete window;
        return;
    }
    IGXVisualCtrl* control = window->GetControl();
    // The new window starts with the 2D control's current patient-data setting.
    control->HidePatientData(control_->IsHidePatientData());
    control->OpenFiles(ToPathList(volume));
    const std::vector<std::string> phases = PhaseFiles(first);
    // Phases are opened after the volume, and only when PhaseFiles returns some.
    if (!phases.empty())
        control->Open4DFiles(ToPathList(phases));
}

void ViewerToolBar::OnAppClick(dui::Control& sender, POINT)
{
    ShowMenu(sender, AppMenu());
}

std::vector<MenuEntry> ViewerToolBar::AppMenu()
{
    std::vector<MenuEntry> entries;
    // Each tool starts with an empty argument, unlike the histogram button.
    for (const CompanionTool& tool : kCompanionTools)
        entries.push_back({tool.text, [&tool] { StartCompanionTool(tool.identifier, L""); }});
    return entries;
}

void ViewerToolBar::OnContactClick(dui::Control& sender, POINT)
{
    ShowMenu(sender, ContactMenu());
}

std::vector<MenuEntry> ViewerToolBar::ContactMenu()
{
    return {
        {kContactLines[0], OpenWebsite},
        {kContactLines[1], OpenWebsite},
        MenuSeparator(),
        {kContactLines[2], OpenWebsite},
    };
}

// --- The current series

IGXSeriesWnd* ViewerToolBar::CurrentSeriesWindow() const
{
    // A selected window holding zero images is passed over for window 0, which may itself be null
    // or empty.
    IGXSeriesWnd* selected = control_->GetSelectedSeriesWindow();
    if (selected && selected->GetImageObjectCount() != 0)
        return selected;
    return control_->GetSeriesWindow(0);
}

GXString ViewerToolBar::CurrentImagePath() const
{
    IGXSeriesWnd* series = CurrentSeriesWindow();
    IGXImageWnd* window = series ? series->GetImageWindow(0) : nullptr;
    IGXImageObject* image = window ? window->GetImageObject() : nullptr;
    IGXDcmObject* object = image ? image->GetDcmObject() : nullptr;
    // Any missing link gives an empty path rather than null.
    const char* path = object ? object->GetFilePath() : nullptr;
    return GXString(path ? path : "");
}
