/*
 * Copies the window's on-screen pixels, inset by border on every side, into a new bitmap
 * compatible with the window's DC, through a temporary memory DC that is released before
 * returning.
 */
#include "view2d/window/CaptureWindowBitmap.h"

HBITMAP CaptureWindowBitmap(HWND window, int border)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return nullptr;
    // Example: a window 100 pixels wide with border 1 gives a bitmap 98 wide, copied from offset
    // (1,1) of the window DC.
    const int width = rect.right - rect.left - 2 * border;
    const int height = rect.bottom - rect.top - 2 * border;
    if (width <= 0 || height <= 0)
        return nullptr;
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, width, height, windowDc, border, border, SRCCOPY | CAPTUREBLT);
    // The previous object is selected back in first, so the bitmap is no longer held by the DC
    // when the DC is deleted and the bitmap is returned.
    SelectObject(memoryDc, old);
    ReleaseDC(window, windowDc);
    DeleteDC(memoryDc);
    return bitmap;
}
