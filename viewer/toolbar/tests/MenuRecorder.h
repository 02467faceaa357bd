#pragma once
// Toolbar tests: the menus a toolbar shows are read back (texts, checks, greys, place)
// and answered with the item of a chosen text; and where a split control is clicked.
#include "PopupMenu.h"

#include <dui/Control.h>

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

// Stands in for TrackPopupMenu while it lives.
class MenuRecorder
{
  public:
    MenuRecorder();
    ~MenuRecorder();
    MenuRecorder(const MenuRecorder&) = delete;
    MenuRecorder& operator=(const MenuRecorder&) = delete;

    // The item that the next menus choose; empty: they are dismissed.
    void Choose(std::wstring text) { choice_ = std::move(text); }
    // Menus shown since the recorder was made.
    const std::vector<ShownMenu>& menus() const { return menus_; }

  private:
    std::vector<ShownMenu> menus_;
    std::wstring choice_;
};

// The items' texts, "-" for a separator.
std::vector<std::wstring> TextsOf(const ShownMenu& menu);
// ASCII of a wide text for messages, "?" for anything else.
std::string Narrow(const std::wstring& text);

// Where a split control is clicked: its body (the default action or the tool icon) or
// the part that opens its menu.
enum class Where { Body, MenuPart };

// The calls a recording control saw, as texts.
using Calls = std::vector<std::string>;

// One row of a toolbar's command table: a click on a control (and the menu item then
// chosen) and the calls it must make.
struct CommandCase
{
    const wchar_t* control;
    Where where;
    const wchar_t* item; // the menu item chosen, empty when the click runs the command
    Calls expected;
};

// The point to click on a split control whose floating part is an arrow at its right
// or a tool icon over its left.
POINT SplitPoint(const dui::Control& body, const dui::Control& part, Where where);
