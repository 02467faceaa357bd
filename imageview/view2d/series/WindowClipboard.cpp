/*
 * Captures the window to a bitmap and hands it to the clipboard, deleting the bitmap itself
 * whenever the clipboard did not take it.
 */
#include "view2d/series/WindowClipboard.h"

#include "view2d/window/CaptureWindowBitmap.h"

bool CopyWindowToClipboard(HWND window)
{
    HBITMAP bitmap = CaptureWindowBitmap(window, 0);
    if (!bitmap)
        return false;
    bool placed = false;
    if (OpenClipboard(window)) {
        // The clipboard owns the bitmap once SetClipboardData takes it.
        placed = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap);
        CloseClipboard();
    }
    if (!placed)
        DeleteObject(bitmap);
    return placed;
}
