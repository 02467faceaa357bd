/*
 * Builds the status bar from its skin when the window is created, with no notifier. Every other
 * message goes to the paint manager first, then to the base window.
 */
#include "ViewerStatusBar.h"

#include "SkinWindow.h"
#include "resources/ViewerResources.h"

LRESULT ViewerStatusBar::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        BuildSkinWindow(GetHWND(), pm_, IDX_STATUS_BAR, nullptr);
        return 0;
    }
    LRESULT result = 0;
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}
