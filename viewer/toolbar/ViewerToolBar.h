#pragma once
// The 38-pixel strip at the top of the main window: opening folders and files, the
// grid layout, the left-button tool, windows, palettes, rotation, annotations, the
// tag dialog, capture and the companion tools. Each command calls the 2D control.
#include "PopupMenu.h"
#include "VisualCtrlFactory.h"

#include <GXMouseMode2D.h>
#include <GXString.h>
#include <dui/Dui.h>

#include <utility>
#include <vector>

class IGXImagora;
class IGXSeriesWnd;

class ViewerToolBar : public dui::WindowBase
{
  public:
    // Messages the toolbar posts to itself: a picked layout (wParam rows, lParam
    // columns), and the two open commands.
    static constexpr UINT kLayoutChosen = WM_USER + 1;
    static constexpr UINT kOpenFolder = WM_USER + 2;
    static constexpr UINT kOpenFiles = WM_USER + 3;

    // The control the commands act on (not owned); commands do nothing without one.
    void SetImagora(IGXImagora* control) { control_ = control; }
    // Where the 3D windows that the 3D button opens get their controls; the button does
    // nothing without one.
    void SetVisualCtrlFactory(VisualCtrlFactory factory) { visualCtrlFactory_ = std::move(factory); }
    // The view buttons; the open, companion-tools and contact buttons stay enabled.
    void EnableButtons(bool enable);
    bool IsAnnotationsShown() const { return annotations_; }
    // Fired with the control's new state after "Hide Patient Data" has changed it.
    dui::EventSource<bool> OnPatientDataHidden;

    dui::PaintManager& GetPaintManager() { return pm_; }

  protected:
    const wchar_t* GetWindowClassName() const override { return L"ViewerToolBar"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    using ClickHandler = void (ViewerToolBar::*)(dui::Control& sender, POINT mouse);

    void BindButtons();
    void OnOpenClick(dui::Control& sender, POINT mouse);
    void OnLayoutClick(dui::Control& sender, POINT mouse);
    void OnTagClick(dui::Control& sender, POINT mouse);
    void OnPanClick(dui::Control& sender, POINT mouse);
    void OnZoomClick(dui::Control& sender, POINT mouse);
    void OnGraphicClick(dui::Control& sender, POINT mouse);
    void OnWindowClick(dui::Control& sender, POINT mouse);
    void OnRotateClick(dui::Control& sender, POINT mouse);
    void OnCameraClick(dui::Control& sender, POINT mouse);
    void OnColorsClick(dui::Control& sender, POINT mouse);
    void OnHistogramClick(dui::Control& sender, POINT mouse);
    void On3DClick(dui::Control& sender, POINT mouse);
    void OnAppClick(dui::Control& sender, POINT mouse);
    void OnContactClick(dui::Control& sender, POINT mouse);

    void OnLayoutChosen(int rows, int columns);
    void OpenFolder();
    void OpenFiles();
    void ToggleAnnotations();
    void HidePatientData(bool hide);
    void OpenTagDialog();
    // Toggles a tool option; the left button gets mode while it is selected, else none.
    void ToggleTool(dui::Option& option, GXMouseMode2D mode);
    void SelectMeasurementTool(int index);

    // A split button: the default action outside its arrow, the menu inside it.
    void RunSplit(const wchar_t* arrow, dui::Control& sender, POINT mouse, void (ViewerToolBar::*action)(),
                  std::vector<MenuEntry> (ViewerToolBar::*menu)());
    void ShowMenu(const dui::Control& under, const std::vector<MenuEntry>& entries);

    std::vector<MenuEntry> OpenMenu();
    std::vector<MenuEntry> TagMenu();
    std::vector<MenuEntry> GraphicMenu();
    std::vector<MenuEntry> WindowMenu();
    std::vector<MenuEntry> RotateMenu();
    std::vector<MenuEntry> CameraMenu();
    std::vector<MenuEntry> PaletteMenu();
    std::vector<MenuEntry> AppMenu();
    std::vector<MenuEntry> ContactMenu();

    void PostOpenFolder();
    void RotateAnticlockwise();
    void CopyViewToClipboard();
    // A new 3D window on the current series' files, and on its phases' for a 4D series.
    void Open3DWindow();

    // The series window of the current series: the selected one when it holds
    // images, else window 0; and the file of its first image window's image.
    IGXSeriesWnd* CurrentSeriesWindow() const;
    GXString CurrentImagePath() const;

    dui::PaintManager pm_;
    IGXImagora* control_ = nullptr;
    bool annotations_ = true;
    VisualCtrlFactory visualCtrlFactory_;
};
