#pragma once
// A thin wrapper of a push button (a dialog item or any button window).
#include <windows.h>

#include <string>

namespace winfw {

class Button {
public:
    bool AttachDlgItem(UINT id, HWND dialog);
    bool Attach(HWND button);
    HWND GetHwnd() const { return hwnd_; }

    void SetText(const wchar_t* text);
    std::wstring GetText() const;
    void Enable(bool enable);

private:
    HWND hwnd_ = nullptr;
};

} // namespace winfw
