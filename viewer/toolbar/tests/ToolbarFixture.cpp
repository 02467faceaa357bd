/*
 * Builds a toolbar window for tests and drives it with real mouse clicks. The constructor lays the
 * toolbar out before any lookup, so positions are known. Click arms the menu recorder with the
 * item to choose, clicks, pumps the posted commands, and then disarms the recorder. Split controls
 * are clicked through their second part.
 */
#include "ToolbarFixture.h"

#include "ViewerTestUtil.h"

#include <cwchar>
#include <string>

// Maps a split control's name to its other part by a linear scan of the table. Any name not in the
// table gives null, and PointOf then clicks the control's centre.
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

ToolbarFixture::ToolbarFixture(IGXImagora* control)
{
    // The window is a popup at the screen's origin, so the controls' client positions are also
    // screen positions.
    hwnd_ = bar_.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 38);
    bar_.SetImagora(control);
    // Lays the controls out now, so that Find and PointOf see real positions before anything has
    // painted.
    bar_.GetPaintManager().EnsureLayout();
}

ToolbarFixture::~ToolbarFixture()
{
    // A test may already have destroyed the window, so it is checked first; the pump then drains
    // what the destruction posted.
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
    return SplitPoint(*Find(name), *Find(part), where);
}

void ToolbarFixture::Click(const wchar_t* name, Where where, const std::wstring& choose)
{
    // The choice is armed before the click because the menu opens during it. It is reset
    // afterwards so that later menus are dismissed.
    recorder_.Choose(choose);
    ::Click(hwnd_, PointOf(name, where));
    Pump();
    recorder_.Choose(L"");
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
            // Class names longer than 63 characters are cut off and never match.
            GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == search->className)
                search->found = hwnd;
            // Returning FALSE stops the enumeration at the first match.
            return search->found == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
