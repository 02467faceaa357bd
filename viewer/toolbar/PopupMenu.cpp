/*
 * Builds a Win32 popup menu from a list of entries, shows it, destroys it, and only then runs the
 * chosen entry's action. TrackMenu returns the chosen command id, through a test picker when one
 * is set. Otherwise it uses TrackPopupMenu with TPM_RETURNCMD, so the choice comes back as a value
 * instead of a posted WM_COMMAND.
 */
#include "PopupMenu.h"

#include <utility>

namespace {

MenuPicker& Picker()
{
    static MenuPicker picker;
    return picker;
}

UINT TrackMenu(HMENU menu, HWND owner, POINT at)
{
    if (Picker())
        return Picker()(menu, at);
    return static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, owner, nullptr));
}

} // namespace

MenuEntry MenuSeparator()
{
    return MenuEntry{};
}

void RunPopupMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    // Command ids are entry indexes plus one; 0 means dismissed.
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        if (entry.text.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (entry.checked ? MF_CHECKED : 0) | (entry.greyed ? MF_GRAYED : 0);
        // Id i + 1 keeps 0 free for dismissal; for example, the third entry gets id 3.
        AppendMenuW(menu, flags, i + 1, entry.text.c_str());
    }
    const UINT chosen = TrackMenu(menu, owner, at);
    DestroyMenu(menu);
    // Ids outside 1..size, which a picker could return, are ignored.
    if (chosen == 0 || chosen > entries.size())
        return;
    const MenuEntry& entry = entries[chosen - 1];
    // A greyed entry that a test picker returns still runs nothing.
    if (!entry.greyed && entry.action)
        entry.action();
}

void SetMenuPickerForTests(MenuPicker picker)
{
    Picker() = std::move(picker);
}
