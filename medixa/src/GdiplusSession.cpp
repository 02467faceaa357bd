/*
 * Starts GDI+ on the first call; call_once makes concurrent first callers wait for it, and the
 * shutdown token is discarded.
 */
#include "GdiplusSession.h"

#include <windows.h>

#include <gdiplus.h>

#include <mutex>

bool StartGdiplus()
{
    static bool started = false;
    static std::once_flag once;
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return started;
}
