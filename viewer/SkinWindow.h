#pragma once
// WM_CREATE of the program's toolkit windows: drops the caption, clips children and
// siblings, builds the skin resource into the paint manager and registers the notifier.
#include <dui/Dui.h>

void BuildSkinWindow(HWND hwnd, dui::PaintManager& pm, UINT skinId, dui::INotify* notifier);
