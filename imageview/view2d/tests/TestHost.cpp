/*
 * Shared helpers for window tests. TestHost creates a visible popup of a class registered on first
 * use and destroys it on destruction, giving controls under test a parent window. Pump drains the
 * calling thread's queue. SendMouse and Drag deliver mouse input synchronously, while PostDrag
 * queues a press, a move and a release and then pumps them. CaptureClient copies a window's client
 * area into a top-down pixel array of 0x00RRGGBB values.
 */
#include "TestHost.h"

namespace {

const wchar_t* HostClass()
{
    // The static lambda registers the class only once, on the first call, and every later host
    // reuses it.
    static const wchar_t* name = [] {
        WNDCLASSW wc{};
        // The host window does nothing but default handling, so only the child controls react to
        // messages.
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"View2DTestHost";
        RegisterClassW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// Maps a button-down message to the key-state flag sent with it; any other message counts as the
// left button.
WPARAM ButtonFlag(UINT downMsg)
{
    switch (downMsg) {
    case WM_RBUTTONDOWN: return MK_RBUTTON;
    case WM_MBUTTONDOWN: return MK_MBUTTON;
    default: return MK_LBUTTON;
    }
}

} // namespace

TestHost::TestHost(int width, int height)
{
    m_hwnd = CreateWindowExW(0, HostClass(), L"view2d test", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Shown without activation, so creating a host does not take focus from other windows.
    ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(m_hwnd);
}

TestHost::~TestHost()
{
    DestroyWindow(m_hwnd);
    // Messages that destroying the window leaves queued are handled before the next test starts.
    Pump();
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT SendMouse(HWND hwnd, UINT msg, int x, int y, WPARAM flags)
{
    return SendMessageW(hwnd, msg, flags, MAKELPARAM(x, y));
}

// `points` must not be empty: the press goes to the first point, a move goes to every point (the
// first included), and the release goes to the last point.
void Drag(HWND hwnd, UINT downMsg, std::initializer_list<POINT> points)
{
    const WPARAM flag = ButtonFlag(downMsg);
    const POINT first = *points.begin();
    const POINT last = *(points.end() - 1);
    SendMouse(hwnd, downMsg, first.x, first.y, flag);
    for (const POINT& p : points)
        SendMouse(hwnd, WM_MOUSEMOVE, p.x, p.y, flag);
    // Each button-up message follows its button-down by one, and it is sent with no buttons held.
    SendMouse(hwnd, downMsg + 1, last.x, last.y, 0);
}

void PostDrag(HWND hwnd, UINT downMsg, POINT press, POINT move, POINT release)
{
    const WPARAM flag = ButtonFlag(downMsg);
    PostMessageW(hwnd, downMsg, flag, MAKELPARAM(press.x, press.y));
    PostMessageW(hwnd, WM_MOUSEMOVE, flag, MAKELPARAM(move.x, move.y));
    PostMessageW(hwnd, downMsg + 1, 0, MAKELPARAM(release.x, release.y));
    Pump();
}

Capture CaptureClient(HWND hwnd)
{
    Capture capture;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    capture.width = rc.right;
    capture.height = rc.bottom;
    capture.pixels.resize(static_cast<size_t>(capture.width) * capture.height);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = capture.width;
    // A negative height makes the bitmap top-down, so pixel (x, y) sits at index y * width + x.
    info.bmiHeader.biHeight = -capture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC windowDc = GetDC(hwnd);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, capture.width, capture.height, windowDc, 0, 0, SRCCOPY);
    // GDI may batch the copy, and the flush makes sure it is done before the bits are read.
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < capture.pixels.size(); ++i)
        capture.pixels[i] = source[i] & 0x00FFFFFF;
    SelectObject(memoryDc, old);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(hwnd, windowDc);
    return capture;
}
