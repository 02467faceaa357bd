#pragma once
// A modeless dialog made from a dialog template resource of the program.
#include "winfw/HandlerState.h"

#include <windows.h>

namespace winfw {

class Dialog {
public:
    explicit Dialog(UINT resourceId);
    // Destroys a dialog window that still exists (without calling the handlers).
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Creates the dialog (not shown unless the template says WS_VISIBLE);
    // null on failure.
    HWND DoModeless(HWND parent);
    HWND GetHwnd() const { return hwnd_; }
    operator HWND() const { return hwnd_; }
    void Destroy();

protected:
    // WM_INITDIALOG; TRUE lets the system set the focus.
    virtual BOOL OnInitDialog() { return TRUE; }
    // Commands other than IDOK and IDCANCEL; TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // IDOK and IDCANCEL (and the close box): destroy the dialog.
    virtual void OnOK();
    virtual void OnCancel();
    // Every message; the default hands it to DialogProcDefault.
    virtual INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The framework's processing; FALSE leaves the message to the system.
    INT_PTR DialogProcDefault(UINT msg, WPARAM wParam, LPARAM lParam);
    // Runs after the window is gone; an object that owns itself may delete
    // itself here.
    virtual void OnFinalMessage() {}

private:
    template <typename Object, typename Handler>
    friend auto detail::RunHandler(Object& self, HWND hwnd, UINT msg, Handler handler);
    void OnWindowGone(HWND hwnd);
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    UINT resourceId_;
    HWND hwnd_ = nullptr;
    detail::HandlerState handlers_;
};

} // namespace winfw
