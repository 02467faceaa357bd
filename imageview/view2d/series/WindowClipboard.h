#pragma once
#include <windows.h>

// Puts the window's screen image (its whole window rectangle) on the clipboard as a
// bitmap. False, keeping nothing, when the window cannot be captured or the clipboard
// cannot be opened or set.
bool CopyWindowToClipboard(HWND window);
