/*
 * Implements the menu recorder for tests. While a recorder lives, the popup-menu picker is a
 * lambda that snapshots each menu's items and position, then answers with the command ID of the
 * first item whose text equals the chosen one, or 0 to dismiss. The destructor installs an empty
 * picker.
 */
#include "MenuRecorder.h"

#include "ViewerTestUtil.h"

namespace {

ShownMenu ReadMenu(HMENU menu, POINT at)
{
    ShownMenu shown;
    shown.at = at;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        ShownMenuItem item;
        // Separators are given no text, so TextsOf shows them as "-".
        const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
        if (!(state & MF_SEPARATOR)) {
            wchar_t text[256] = {};
            GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
            item.text = text;
        }
        item.checked = (state & MF_CHECKED) != 0;
        item.greyed = (state & MF_GRAYED) != 0;
        shown.items.push_back(item);
    }
    return shown;
}

} // namespace

MenuRecorder::MenuRecorder()
{
    SetMenuPickerForTests([this](HMENU menu, POINT at) -> UINT {
        menus_.push_back(ReadMenu(menu, at));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // Compares against the text just recorded for the same position; an empty choice
            // matches nothing.
            if (!choice_.empty() && menus_.back().items[size_t(i)].text == choice_)
                return GetMenuItemID(menu, i);
        }
        return 0;
    });
}

MenuRecorder::~MenuRecorder()
{
    SetMenuPickerForTests({});
}

std::vector<std::wstring> TextsOf(const ShownMenu& menu)
{
    std::vector<std::wstring> texts;
    for (const ShownMenuItem& item : menu.items)
        texts.push_back(item.text.empty() ? L"-" : item.text);
    return texts;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? char(c) : '?';
    return out;
}

POINT SplitPoint(const dui::Control& body, const dui::Control& part, Where where)
{
    const RECT& whole = body.GetPos();
    const RECT& split = part.GetPos();
    // e.g. a body spanning x 0-100 with an arrow at 80-100: Body clicks x=40, MenuPart clicks the
    // arrow's centre.
    const int y = (whole.top + whole.bottom) / 2;
    // A tool icon over the left of the body, the menu to its right; or an arrow at the
    // right of the body, the default action to its left.
    if (split.left == whole.left)
        return where == Where::Body ? Center(&part) : POINT{(split.right + whole.right) / 2, y};
    return where == Where::MenuPart ? Center(&part) : POINT{(whole.left + split.left) / 2, y};
}
