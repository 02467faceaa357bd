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
