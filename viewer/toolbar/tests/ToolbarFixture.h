#pragma once
// A toolbar window on a fake or real 2D control, with its menus answered by the test.
#include "MenuRecorder.h"
#include "ViewerToolBar.h"

#include <IGXImagora.h>

#include <string>
#include <vector>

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
    const std::vector<ShownMenu>& menus() const { return recorder_.menus(); }

  private:
    POINT PointOf(const wchar_t* name, Where where) const;

    ViewerToolBar bar_;
    HWND hwnd_ = nullptr;
    MenuRecorder recorder_;
};

// The part of a split control that opens its menu (its arrow) or holds its tool icon.
const wchar_t* SplitPartOf(const wchar_t* name);

// The first window of this thread of that class; null when none.
HWND ThreadWindowOfClass(const wchar_t* className);
