#pragma once
#include <windows.h>

// The window's current screen image less border pixels on each side; null when
// the window's rectangle cannot be read or nothing is left. The caller owns the bitmap.
HBITMAP CaptureWindowBitmap(HWND window, int border);
