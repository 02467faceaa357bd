#include "ToolbarFixture.h"

#include "ViewerTestUtil.h"

#include <cwchar>
#include <string>

const wchar_t* SplitPartOf(const wchar_t* name)
{
    static const wchar_t* const pairs[][2] = {
        {L"openFolderBtn", L"folderDownBtn"}, {L"tagBtn", L"tagDownBtn"},
        {L"rotateBtn", L"rotateDownBtn"},     {L"cameraBtn", L"cameraDownBtn"},
        {L"graphicDownBtn", L"graphicTab"},   {L"wwDownBtn", L"wwOpt"},
    };
    for (const auto& pair : pairs)
        if (std::wcscmp(pair[0], name) == 0)
            return pair[1];
    return nullptr;
}

namespace {

ShownMenu ReadMenu(HMENU menu, POINT at)
{
    ShownMenu shown;
    shown.at = at;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        ShownMenuItem item;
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

ToolbarFixture::ToolbarFixture(IGXImagora* control)
{
    hwnd_ = bar_.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 38);
    bar_.SetImagora(control);
    bar_.GetPaintManager().EnsureLayout();
    SetMenuPickerForTests([this](HMENU menu, POINT at) -> UINT {
        menus_.push_back(ReadMenu(menu, at));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (!choice_.empty() && menus_.back().items[size_t(i)].text == choice_)
                return GetMenuItemID(menu, i);
        }
        return 0;
    });
}

ToolbarFixture::~ToolbarFixture()
{
    SetMenuPickerForTests({});
    if (IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    Pump();
}

dui::Control* ToolbarFixture::Find(const wchar_t* name) const
{
    return const_cast<ViewerToolBar&>(bar_).GetPaintManager().FindControl(name);
}

POINT ToolbarFixture::PointOf(const wchar_t* name, Where where) const
{
    const wchar_t* part = SplitPartOf(name);
    if (!part)
        return Center(Find(name));
    const RECT& body = Find(name)->GetPos();
    const RECT& split = Find(part)->GetPos();
    const int y = (body.top + body.bottom) / 2;
    // A tool icon over the left of the body, the menu to its right; or an arrow at the
    // right of the body, the default action to its left.
    if (split.left == body.left)
        return where == Where::Body ? Center(Find(part)) : POINT{(split.right + body.right) / 2, y};
    return where == Where::MenuPart ? Center(Find(part)) : POINT{(body.left + split.left) / 2, y};
}

void ToolbarFixture::Click(const wchar_t* name, Where where, const std::wstring& choose)
{
    choice_ = choose;
    ::Click(hwnd_, PointOf(name, where));
    Pump();
    choice_.clear();
}

HWND ThreadWindowOfClass(const wchar_t* className)
{
    struct Search
    {
        const wchar_t* className;
        HWND found;
    } search{className, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == search->className)
                search->found = hwnd;
            return search->found == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
