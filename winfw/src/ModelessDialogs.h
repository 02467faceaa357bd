#pragma once
// The modeless dialogs of the UI thread, for the message loop's IsDialogMessage.
#include <windows.h>

namespace winfw::detail {

void AddModelessDialog(HWND dialog);
void RemoveModelessDialog(HWND dialog);
// True when one of the dialogs took the message.
bool IsModelessDialogMessage(MSG& msg);

} // namespace winfw::detail
