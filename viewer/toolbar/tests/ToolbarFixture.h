#pragma once
// A toolbar window on a fake or real 2D control, with its menus answered by the test:
// every menu shown is read back (texts, checks, greys, place) and an item is picked.
#include "ViewerToolBar.h"

#include <IGXImagora.h>

#include <string>
#include <vector>

struct ShownMenuItem
{
    std::wstring text; // empty for a separator
    bool checked = false;
    bool greyed = false;
};

struct ShownMenu
{
    std::vector<ShownMenuItem> items;
    POINT at{};
};

// Where a split control is clicked: its body (the default action or the tool icon) or
// the part that opens its menu.
enum class Where { Body, MenuPart };

class ToolbarFixture
{
  public:
    explicit ToolbarFixture(IGXImagora* control);
    ~ToolbarFixture();

    dui::Control* Find(const wchar_t* name) const;
    // Clicks a control at its centre, or a split control at one of its two places;
    // menus then choose the item of that text (none: dismissed) and posted commands run.
    void Click(const wchar_t* name, Where where = Where::Body, const std::wstring& choose = L"");

    ViewerToolBar& bar() { return bar_; }
    HWND hwnd() const { return hwnd_; }
    // Menus shown since the fixture was made.
    const std::vector<ShownMenu>& menus() const { return menus_; }

  private:
    POINT PointOf(const wchar_t* name, Where where) const;

    ViewerToolBar bar_;
    HWND hwnd_ = nullptr;
    std::vector<ShownMenu> menus_;
    std::wstring choice_;
};

// The part of a split control that opens its menu (its arrow) or holds its tool icon.
const wchar_t* SplitPartOf(const wchar_t* name);

// The first window of this thread of that class; null when none.
HWND ThreadWindowOfClass(const wchar_t* className);
