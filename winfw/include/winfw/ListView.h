#pragma once
// A thin wrapper of a list-view control (a dialog item or any list view window).
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace winfw {

class ListView {
public:
    // Binds the wrapper to control id of the dialog; false when there is none.
    bool AttachDlgItem(UINT id, HWND dialog);
    bool Attach(HWND listView);
    HWND GetHwnd() const { return hwnd_; }

    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    // fmt: LVCFMT_LEFT and friends. Returns the new column's index or -1.
    int InsertColumn(int column, const wchar_t* text, int fmt, int width);
    int GetColumnWidth(int column) const;
    bool DeleteAllItems();
    // Returns the new row's index or -1.
    int InsertItem(int item, const wchar_t* text);
    bool SetItemText(int item, int subItem, const wchar_t* text);
    std::wstring GetItemText(int item, int subItem) const;
    bool SetItemData(int item, LPARAM data);
    LPARAM GetItemData(int item) const;
    int GetItemCount() const;

private:
    HWND hwnd_ = nullptr;
};

} // namespace winfw
