/*
 * Wraps a list-view control that it does not create: Attach or AttachDlgItem stores its handle in
 * hwnd_, and every other method builds an LVCOLUMNW or LVITEMW on the stack and sends the matching
 * LVM_ message to that handle, turning the LRESULT into an int, bool or DWORD. Attach must come
 * first, since each method sends to hwnd_ as stored.
 */
#include "winfw/ListView.h"

#include <vector>

namespace winfw {

bool ListView::AttachDlgItem(UINT id, HWND dialog)
{
    return Attach(GetDlgItem(dialog, static_cast<int>(id)));
}

bool ListView::Attach(HWND listView)
{
    hwnd_ = listView;
    // Reports false for a null handle, for example when AttachDlgItem names an ID the dialog does
    // not have, yet that null handle is still stored.
    return hwnd_ != nullptr;
}

DWORD ListView::SetExtendedStyle(DWORD style)
{
    return static_cast<DWORD>(SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
}

DWORD ListView::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessageW(hwnd_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

int ListView::InsertColumn(int column, const wchar_t* text, int fmt, int width)
{
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    lvc.fmt = fmt;
    lvc.cx = width;
    // The struct field is not const, so the text is cast; inserting a column only reads it.
    lvc.pszText = const_cast<wchar_t*>(text);
    lvc.iSubItem = column;
    // Returns the index the new column got, or -1 when the control refuses it.
    return static_cast<int>(SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                                         reinterpret_cast<LPARAM>(&lvc)));
}

int ListView::GetColumnWidth(int column) const
{
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

bool ListView::DeleteAllItems()
{
    return SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0) != 0;
}

int ListView::InsertItem(int item, const wchar_t* text)
{
    LVITEMW lvi{};
    lvi.mask = LVIF_TEXT;
    lvi.iItem = item;
    lvi.pszText = const_cast<wchar_t*>(text);
    return static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)));
}

bool ListView::SetItemText(int item, int subItem, const wchar_t* text)
{
    LVITEMW lvi{};
    // No mask is set because LVM_SETITEMTEXTW takes the item index from wParam and reads only
    // iSubItem and pszText.
    lvi.iSubItem = subItem;
    lvi.pszText = const_cast<wchar_t*>(text);
    return SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)) != 0;
}

std::wstring ListView::GetItemText(int item, int subItem) const
{
    // Grow the buffer until the text fits.
    for (size_t size = 256; size <= (1u << 20); size *= 4) {
        std::vector<wchar_t> buffer(size);
        LVITEMW lvi{};
        lvi.iSubItem = subItem;
        lvi.pszText = buffer.data();
        lvi.cchTextMax = static_cast<int>(size);
        const auto length = static_cast<size_t>(
            SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
        // The control copies at most size-1 characters, so a result of size-1 may be cut off and
        // only a shorter one is known to be whole. For 600 characters the 256 buffer returns 255,
        // which fails, and the 1024 buffer returns 600, which passes.
        if (length + 1 < size)
            return std::wstring(buffer.data(), length);
    }
    // Reached only when even the 1048576-character buffer came back full, so such text comes back
    // empty.
    return std::wstring();
}

bool ListView::SetItemData(int item, LPARAM data)
{
    LVITEMW lvi{};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    lvi.lParam = data;
    return SendMessageW(hwnd_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi)) != 0;
}

LPARAM ListView::GetItemData(int item) const
{
    LVITEMW lvi{};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    // A failed get returns 0, the same as an item whose data is 0, so callers can't tell the two
    // apart.
    if (!SendMessageW(hwnd_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi)))
        return 0;
    return lvi.lParam;
}

int ListView::GetItemCount() const
{
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
}

} // namespace winfw
