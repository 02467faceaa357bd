#pragma once
// "OVERINFO" of the MPR windows: the corner texts of the 2D plug-in and, at the bottom
// left, two clickable labels: the plane's render mode and, in the slab modes, its slab
// thickness. A click opens a popup menu whose choice goes to the window's MPR callback.
#include "PluginRegion.h"
#include "view2d/plugins2d/GXPluginInfo.h"

#include <GXRectF.h>

#include <functional>

class GXPluginMPRInfo : public GXPluginInfo
{
  public:
    // Tests choose a menu item in the place of TrackPopupMenu: the picker gets the built
    // menu and the screen point it would open at, and returns the chosen id (0 none).
    using MenuPicker = std::function<UINT(HMENU menu, POINT at)>;

    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc, RECT rect) override;

    // Hover becomes 1 over the mode label, 2 over the thickness label (which wins), else 0;
    // true over either.
    bool HitTest(int x, int y);

    int GetHover() const { return m_hover; }
    // The labels' rectangles of the last paint, in window coordinates.
    const GXRectF& GetModeRect() const { return m_modeRect; }
    const GXRectF& GetThicknessRect() const { return m_thicknessRect; }
    void SetMenuPickerForTests(MenuPicker picker) { m_menuPicker = std::move(picker); }

  private:
    void DrawLabels(HDC dc, RECT rect, const std::wstring& modeText, const std::wstring& thicknessText,
                    bool slab, float size, float& modeHeight);
    // Opens the menu of the hovered label and hands the choice to the MPR callback.
    void RunMenu();
    UINT TrackMenu(HMENU menu, POINT at);

    PluginRegion m_modeRegion;
    PluginRegion m_thicknessRegion;
    GXRectF m_modeRect{};
    GXRectF m_thicknessRect{};
    int m_hover = 0;
    MenuPicker m_menuPicker;
};
