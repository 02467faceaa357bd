#pragma once
// The 38-pixel strip of a 3D window: pane layout, overlay text, capture, cross-hair,
// zoom, rotation, cutting, MPR planes in 3D, crop box, rendering presets and the
// choice between processor and GPU (remembered in the registry).
#include "PopupMenu.h"
#include "ViewerRegistryKey.h"

#include <dui/Dui.h>

#include <vector>

class IGXVisualCtrl;

// The value under kViewerRegistryKey that remembers the GPU choice: "true" or "false".
extern const char kGPUEnableValue[];

class ToolBar3D : public dui::WindowBase
{
  public:
    // The control the commands act on (not owned); commands do nothing without one.
    void SetControl(IGXVisualCtrl* control) { control_ = control; }
    // Offers the GPU only when the control has one: the tab then follows the registry.
    void InitEffectMode();

    bool IsCrossShown() const { return cross_; }
    bool IsOverlayShown() const { return overlay_; }
    bool IsMPRBoxShown() const { return mprBox_; }

    dui::PaintManager& GetPaintManager() { return pm_; }

  protected:
    const wchar_t* GetWindowClassName() const override { return L"ToolBar3D"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    using ClickHandler = void (ToolBar3D::*)(dui::Control& sender, POINT mouse);
    using MenuMaker = std::vector<MenuEntry> (ToolBar3D::*)();

    void BindButtons();
    void OnLayoutClick(dui::Control& sender, POINT mouse);
    void OnCameraClick(dui::Control& sender, POINT mouse);
    void OnColorClick(dui::Control& sender, POINT mouse);
    void OnAxisClick(dui::Control& sender, POINT mouse);
    void OnTagClick(dui::Control& sender, POINT mouse);
    void OnMPRBoxClick(dui::Control& sender, POINT mouse);
    void OnZoomClick(dui::Control& sender, POINT mouse);
    void OnRotateClick(dui::Control& sender, POINT mouse);
    void OnCutClick(dui::Control& sender, POINT mouse);
    void OnPlanesClick(dui::Control& sender, POINT mouse);
    void OnBoxClick(dui::Control& sender, POINT mouse);
    void OnEffectClick(dui::Control& sender, POINT mouse);

    // A wide arrow button with an option or tab over its left part: true when the
    // click was inside that part; otherwise the menu has been shown.
    bool RunIconSplit(const wchar_t* part, dui::Control& sender, POINT mouse, MenuMaker menu);
    void ShowMenu(const dui::Control& under, const std::vector<MenuEntry>& entries);
    // Toggles the option; true when it became selected. False when it is missing.
    bool ToggleOption(const wchar_t* name);

    void NextLayout();
    void ToggleAllPlanes();
    void ShowPlaneIcon();
    void UseGPU(bool enable);

    std::vector<MenuEntry> LayoutMenu();
    std::vector<MenuEntry> CameraMenu();
    std::vector<MenuEntry> PresetMenu();
    std::vector<MenuEntry> RotateMenu();
    std::vector<MenuEntry> CutMenu();
    std::vector<MenuEntry> PlanesMenu();
    std::vector<MenuEntry> BoxMenu();
    std::vector<MenuEntry> EffectMenu();

    dui::TabLayout* FindTab(const wchar_t* name) const;

    dui::PaintManager pm_;
    IGXVisualCtrl* control_ = nullptr;
    bool cross_ = true;
    bool overlay_ = true;
    bool mprBox_ = false;
};
