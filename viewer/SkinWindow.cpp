/*
 * Shared WM_CREATE and WM_SIZE steps for windows drawn by the skin toolkit.
 */
#include "SkinWindow.h"

void BuildSkinWindow(HWND hwnd, dui::PaintManager& pm, UINT skinId, dui::INotify* notifier)
{
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    pm.Init(hwnd);
    dui::Builder builder;
    pm.AttachDialog(builder.Create(skinId, L"Xml", &pm));
    if (notifier)
        pm.AddNotifier(notifier);
}

void SizeSkinPopup(HWND hwnd, dui::PaintManager& pm, WPARAM sizeType, int width, int height)
{
    // The layout update is requested before the early return, so it happens even when minimised or
    // square.
    pm.NeedUpdate();
    const SIZE corner = pm.GetRoundCorner();
    if (sizeType == SIZE_MINIMIZED || (corner.cx == 0 && corner.cy == 0))
        return;
    // The extra pixel is needed because the region's right and bottom edges are exclusive. Once
    // set, the region belongs to the system.
    HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, corner.cx, corner.cy);
    SetWindowRgn(hwnd, region, TRUE);
}
