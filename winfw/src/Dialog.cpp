/*
 * Creates a modeless dialog from a template and routes its messages to a Dialog object. DoModeless
 * publishes the object in a thread-local slot, and the first message reaching StaticDialogProc
 * binds the window to it through DWLP_USER and registers it with the message loop. Every message
 * then runs through RunHandler. On WM_NCDESTROY, OnWindowGone unbinds the window and
 * OnFinalMessage follows once the outermost handler returns.
 */
#include "winfw/Dialog.h"

#include "HandlerFrame.h"
#include "ModelessDialogs.h"

#include <commctrl.h>

namespace winfw {
namespace {

// Holds the object whose dialog is being created on this thread until the window can carry the
// pointer itself.
thread_local Dialog* t_creating = nullptr;

} // namespace

Dialog::Dialog(UINT resourceId) : resourceId_(resourceId) {}

Dialog::~Dialog()
{
    // This tells running handlers, through RunHandler, that the object no longer exists.
    if (handlers_.deleted)
        *handlers_.deleted = true;
    if (hwnd_ && IsWindow(hwnd_)) {
        detail::RemoveModelessDialog(hwnd_);
        // The pointer is cleared before DestroyWindow, so the messages sent during destruction
        // find no object and reach no handler.
        SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
        DestroyWindow(hwnd_);
    }
}

HWND Dialog::DoModeless(HWND parent)
{
    // An object binds only one window, so a second call is refused.
    if (hwnd_)
        return nullptr;
    // Templates may hold common controls (list views).
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)commonControls;
    // The outer value is restored afterwards, so creating another dialog from inside a handler
    // does not lose the outer binding.
    Dialog* outer = t_creating;
    t_creating = this;
    HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId_), parent, StaticDialogProc,
                                   reinterpret_cast<LPARAM>(this));
    t_creating = outer;
    return hwnd;
}

void Dialog::Destroy()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

BOOL Dialog::OnCommand(WPARAM, LPARAM)
{
    return FALSE;
}

void Dialog::OnOK()
{
    Destroy();
}

void Dialog::OnCancel()
{
    Destroy();
}

void Dialog::OnWindowGone(HWND hwnd)
{
    detail::RemoveModelessDialog(hwnd);
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    hwnd_ = nullptr;
    handlers_.destroyed = true;
}

INT_PTR Dialog::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DialogProcDefault(msg, wParam, lParam);
}

INT_PTR Dialog::DialogProcDefault(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return OnCommand(wParam, lParam);
        }
    case WM_CLOSE:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK Dialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // A message arriving without a bound object during creation binds this window to the creating
    // object. The check on hwnd_ keeps a nested dialog's messages from rebinding an object that
    // already has a window.
    if (!self && t_creating && !t_creating->hwnd_) {
        self = t_creating;
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        detail::AddModelessDialog(hwnd);
    }
    // Messages before binding, or after OnWindowGone, are left to the system.
    if (!self)
        return FALSE;

    return detail::RunHandler(*self, hwnd, msg, [&] { return self->DialogProc(msg, wParam, lParam); });
}

} // namespace winfw
