/*
 * Test support: a window that builds a skin on WM_CREATE and logs each notification, plus helpers
 * that feed it mouse messages, drain the queue and read painted pixels. The mouse helpers use
 * SendMessageW, so the handler has run when each call returns; anything it posts needs Pump.
 */
#include "TestWindow.h"

HWND SkinWindow::Open(int width, int height, int x, int y, HWND owner)
{
    // Shown without activation: under Wine without a window manager,
    // destroying an active window waits seconds for the focus to move.
    HWND hwnd = Create(owner, L"test", WS_POPUP, 0, x, y, width, height);
    if (hwnd) {
        ShowWindow(true, false);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

LRESULT SkinWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A resource id takes precedence over text. On failure the builder's error is kept for the
    // test, and the notifier is still registered.
    if (msg == WM_CREATE) {
        pm.Init(GetHWND());
        dui::Builder builder;
        dui::Control* root = skinId_ ? builder.Create(skinId_, L"Xml", &pm) : builder.CreateFromText(xml_, &pm);
        if (root)
            pm.AttachDialog(root);
        else
            buildError = builder.GetError();
        pm.AddNotifier(this);
        return 0;
    }
    LRESULT result = 0;
    // The paint manager sees each message first; only those it leaves go to default processing.
    if (pm.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void SkinWindow::Notify(dui::Notification& msg)
{
    auto* option = dynamic_cast<dui::Option*>(msg.sender);
    notes.push_back(Recorded{msg.type, msg.sender->GetName(), msg.ptMouse, option && option->IsSelected()});
}

void MoveMouse(HWND hwnd, int x, int y)
{
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void PressMouse(HWND hwnd, int x, int y)
{
    // Moving first lets hover tracking see the pointer before the press.
    MoveMouse(hwnd, x, y);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void ReleaseMouse(HWND hwnd, int x, int y)
{
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Click(HWND hwnd, int x, int y)
{
    PressMouse(hwnd, x, y);
    ReleaseMouse(hwnd, x, y);
}

void Wheel(HWND hwnd, int x, int y, int delta)
{
    POINT screen{x, y};
    // WM_MOUSEWHEEL carries screen coordinates, with the delta in the high word of wParam.
    ClientToScreen(hwnd, &screen);
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

COLORREF PixelAt(HWND hwnd, int x, int y)
{
    // RDW_UPDATENOW paints synchronously, so the pixel reflects the current state.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(hwnd);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return color;
}

POINT Center(const dui::Control* control)
{
    const RECT& rc = control->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}
