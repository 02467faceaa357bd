/*
 * Runs the update notice as a toolkit popup. WM_CREATE and WM_SIZE are handled here, and every
 * other message goes first to the paint manager and then to the base window. OnCreate builds the
 * notice skin and wires its close and update buttons by control name. The update button hides the
 * notice and posts kShowUpdateMessage to the owner window.
 */
#include "NotifyWindow.h"

#include "SkinWindow.h"
#include "resources/ViewerResources.h"

LRESULT NotifyWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        OnCreate();
        return 0;
    }
    if (msg == WM_SIZE) {
        OnSize(wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    LRESULT result = 0;
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void NotifyWindow::OnCreate()
{
    const LONG_PTR style = GetWindowLongPtrW(GetHWND(), GWL_STYLE);
    // The caption is removed and children are clipped before the skin is attached.
    SetWindowLongPtrW(GetHWND(), GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPCHILDREN);
    pm_.Init(GetHWND());
    dui::Builder builder;
    pm_.AttachDialog(builder.Create(IDX_NOTIFY, L"Xml", &pm_));
    // The frame without its caption: the client area becomes the whole window.
    SetWindowPos(GetHWND(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // A button missing from the skin is simply left unwired.
    if (dui::Control* close = pm_.FindControl(L"closeBtn"))
        close->OnNotify += [this](dui::Notification& n) { return OnClose(n); };
    if (dui::Control* update = pm_.FindControl(L"updateBtn"))
        update->OnNotify += [this](dui::Notification& n) { return OnUpdate(n); };
}

void NotifyWindow::OnSize(WPARAM sizeType, int width, int height)
{
    SizeSkinPopup(GetHWND(), pm_, sizeType, width, height);
}

void NotifyWindow::SetText(const std::wstring& text)
{
    if (dui::Control* label = pm_.FindControl(L"textLabel"))
        label->SetText(text);
}

bool NotifyWindow::OnClose(dui::Notification& notification)
{
    // Only click notifications act; every notification reports true.
    if (notification.type == L"click")
        ShowWindow(false);
    return true;
}

bool NotifyWindow::OnUpdate(dui::Notification& notification)
{
    if (notification.type == L"click") {
        ShowWindow(false);
        ::PostMessageW(GetWindow(GetHWND(), GW_OWNER), kShowUpdateMessage, 0, 0);
    }
    return true;
}
