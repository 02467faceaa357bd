/*
 * Provides one registered application object and the thread's message loop. Each thread keeps its
 * own list of modeless dialog windows. During the loop, keyboard messages are offered to each
 * listed dialog's IsDialogMessageW before the normal translate and dispatch.
 */
#include "winfw/App.h"

#include "ModelessDialogs.h"

#include <algorithm>
#include <vector>

namespace winfw {
namespace {

App* g_app = nullptr;

std::vector<HWND>& ModelessDialogs()
{
    // thread_local keeps dialogs created on one thread out of another thread's loop.
    thread_local std::vector<HWND> dialogs;
    return dialogs;
}

} // namespace

namespace detail {

void AddModelessDialog(HWND dialog)
{
    ModelessDialogs().push_back(dialog);
}

void RemoveModelessDialog(HWND dialog)
{
    std::vector<HWND>& dialogs = ModelessDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

bool IsModelessDialogMessage(MSG& msg)
{
    // Only keyboard messages are offered, which keeps the dialog scan off every other message.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
        return false;
    for (HWND dialog : ModelessDialogs())
        if (IsDialogMessageW(dialog, &msg))
            return true;
    return false;
}

} // namespace detail

App::App() : instance_(GetModuleHandleW(nullptr))
{
    g_app = this;
}

App::~App()
{
    // Only the registered object clears the pointer, so destroying an older App cannot unregister
    // a newer one.
    if (g_app == this)
        g_app = nullptr;
}

App* App::Get()
{
    return g_app;
}

int App::Run()
{
    if (!InitInstance()) {
        PostQuitMessage(-1);
        return -1;
    }
    return MessageLoop();
}

int App::MessageLoop()
{
    MSG msg{};
    for (;;) {
        // GetMessageW returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on error.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got < 0)
            return -1;
        if (detail::IsModelessDialogMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace winfw
