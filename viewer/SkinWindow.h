#pragma once
// WM_CREATE of the program's toolkit windows: drops the caption, clips children and
// siblings, builds the skin resource into the paint manager and registers the notifier.
#include <dui/Dui.h>

void BuildSkinWindow(HWND hwnd, dui::PaintManager& pm, UINT skinId, dui::INotify* notifier);

// WM_SIZE of a popup with a skin: lays it out again and, unless minimised, clips the
// window to a rounded rectangle of the skin's corner size (none when that is 0 x 0).
void SizeSkinPopup(HWND hwnd, dui::PaintManager& pm, WPARAM sizeType, int width, int height);
