/*
 * Wraps a button window handle to set and read its text and to enable it; every call goes to
 * whatever handle was last attached.
 */
#include "winfw/Button.h"

#include <vector>

namespace winfw {

bool Button::AttachDlgItem(UINT id, HWND dialog)
{
    return Attach(GetDlgItem(dialog, static_cast<int>(id)));
}

bool Button::Attach(HWND button)
{
    hwnd_ = button;
    return hwnd_ != nullptr;
}

void Button::SetText(const wchar_t* text)
{
    SetWindowTextW(hwnd_, text);
}

std::wstring Button::GetText() const
{
    const int length = GetWindowTextLengthW(hwnd_);
    // The buffer holds the reported length plus the terminator. Only the characters actually
    // copied are kept, so an empty or failed read gives an empty string.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int copied = GetWindowTextW(hwnd_, buffer.data(), length + 1);
    return std::wstring(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

void Button::Enable(bool enable)
{
    EnableWindow(hwnd_, enable);
}

} // namespace winfw
