#pragma once
// Helpers shared by the toolbars: click handlers bound by control name, which part of a
// split control a click hit, and where a control's menu opens.
#include <dui/Dui.h>

#include <functional>

using ClickAction = std::function<void(dui::Control& sender, POINT mouse)>;

// Runs action on every "click" of the named control (none when the skin lacks it);
// every notification of the control is reported handled.
void BindClick(dui::PaintManager& pm, const wchar_t* name, ClickAction action);

// Whether the mouse point lies in the named control (false when the skin lacks it).
bool IsInControl(const dui::PaintManager& pm, const wchar_t* name, POINT mouse);

// A button with a floating arrow: the menu when the click hit the arrow, the default
// action elsewhere; nothing when the skin lacks the arrow.
void RunArrowSplit(const dui::PaintManager& pm, const wchar_t* arrow, POINT mouse,
                   const std::function<void()>& action, const std::function<void()>& menu);

// The screen point under a control's bottom-left corner in the window.
POINT PointUnderControl(HWND window, const dui::Control& control);
