/*
 * Keeps the first module handle DllMain receives, falling back to the module holding this code,
 * and loads cursors from it.
 */
#include "view2d/ImagoraModule.h"

namespace {

HMODULE g_module = nullptr;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    if (!g_module)
        g_module = instance;
    return TRUE;
}

HMODULE ImagoraModule()
{
    if (!g_module) {
        // Found from this function's own address, without taking a reference on the module.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ImagoraModule), &g_module);
    }
    return g_module;
}

HCURSOR LoadImagoraCursor(int id)
{
    return LoadCursorW(ImagoraModule(), MAKEINTRESOURCEW(id));
}
