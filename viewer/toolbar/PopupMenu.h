#pragma once
// Popup menus of the toolbar: real Win32 menus built from a list of entries, shown
// under a control; the chosen entry's action runs once the menu has closed.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct MenuEntry
{
    std::wstring text; // empty: a separator
    std::function<void()> action;
    bool checked = false;
    bool greyed = false;
};

MenuEntry MenuSeparator();

// Shows the entries as a popup menu owned by owner, its top-left corner at the screen
// point at; dismissing the menu does nothing.
void RunPopupMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries);

// Tests put a picker in the place of TrackPopupMenu (an empty one restores it): it
// receives the built menu and returns the chosen command, 0 for none.
using MenuPicker = std::function<UINT(HMENU menu, POINT at)>;
void SetMenuPickerForTests(MenuPicker picker);
