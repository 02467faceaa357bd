/*
 * Helpers that drive windows synchronously. They pump the thread's queue, wait on a condition for
 * up to a minute, and fake mouse input by sending client-coordinate messages straight to a window.
 * They also build shell-style drop handles and read a bitmap's pixels. A namespace-scope
 * initializer switches the web services off when the module loads.
 */
#include "ViewerTestUtil.h"

#include <OrvaWeb.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace {
// Windows made by the tests reach no web service unless a test points them at one.
const bool kWebServicesOff = [] {
    // This runs during static initialization, before any test body.
    Web_SetServiceSettings(WebServiceSettings{""});
    return true;
}();
} // namespace

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done)
{
    // The deadline is 60000 ms. done() is tested before any pumping, so a condition that already
    // holds returns true at once.
    const ULONGLONG end = GetTickCount64() + 60000;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        Pump();
        // Sleeps up to 5 ms or until input arrives, so the wait does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void MoveMouse(HWND hwnd, POINT pt)
{
    // Sent synchronously in hwnd's client coordinates, so the real cursor is not moved.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

void Click(HWND hwnd, POINT pt)
{
    MoveMouse(hwnd, pt);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // The up message carries no button flags. Pump then handles anything the handlers posted.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    Pump();
}

POINT Center(const dui::Control* control)
{
    const RECT& rc = control->GetPos();
    // Integer halves: a left of 10 and a right of 45 give 27.
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

std::string TestFile(const char* relative)
{
    return std::string(ORVA_TEST_DATA) + "/test_files/" + relative;
}

std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

HDROP MakeDrop(const std::vector<std::wstring>& paths)
{
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    // For that example, 5 wide characters give sizeof(DROPFILES) + 10 bytes.
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // The path list starts right after the header; GMEM_ZEROINIT leaves the drop point and the
    // other fields zero.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, SIZE* size)
{
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info))
        return {};
    if (size)
        *size = SIZE{info.bmWidth, info.bmHeight};
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for top-down rows.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    // One 32-bit value per pixel, sized from the bitmap's own width and height.
    std::vector<uint32_t> pixels(size_t(info.bmWidth) * size_t(info.bmHeight));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels;
}
