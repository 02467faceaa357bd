/*
 * Fills the tag dialog. OnInitDialog attaches the list and Close button, adds the five columns,
 * lists the constructor's file and anchors the controls. LoadFile reads a file's attribute set,
 * and FillTagList rewrites the caption and every row from it. A drop reloads the dialog with the
 * first dropped path. DialogProc lets the resizer see each message first and enforces the minimum
 * window size, and OnFinalMessage deletes the object.
 */
#include "TagscopeDlg.h"

#include "TagscopeResources.h"

#include <GXArray.h>
#include <GXDcmText.h>
#include <GXUtil.h>
#include <PathList.h>

#include <string>

namespace {

const int IconGroupLarge = 107;
const int IconGroupSmall = 108;
// The window cannot be dragged smaller than 800 x 500.
const SIZE MinimumTrackSize{800, 500};
const RECT MinimumLayout{0, 0, 300, 200};

struct Column
{
    const wchar_t* text;
    int width;
};

const Column columns[] = {
    {L"Tag ID", 120}, {L"VR", 40}, {L"Length", 60}, {L"Description", 200}, {L"Value", 800},
};

// The tag text, indented by two spaces for each enclosing sequence item.
std::wstring IndentedTag(const AttributeItem& item)
{
    // Depths 0 and 1 get no indent. Depth 3 gives 2 levels, which is 4 spaces.
    const int indent = item.depth > 1 ? item.depth - 1 : 0;
    return std::wstring(2 * size_t(indent), L' ') + GXUtil::C2WStr(item.tagText.c_str());
}

} // namespace

TagscopeDlg::TagscopeDlg(const GXString& path) : Dialog(IDD_TAGSCOPE), m_path(path) {}

BOOL TagscopeDlg::OnInitDialog()
{
    SetIcons();
    m_list.AttachDlgItem(IDC_TAGSCOPE_LIST, GetHwnd());
    m_close.AttachDlgItem(IDC_TAGSCOPE_CLOSE, GetHwnd());
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    InsertColumns();
    // An empty path reads no file, but FillTagList still sets the caption and rows from the
    // default set.
    if (m_path.empty())
        FillTagList();
    else
        LoadFile(m_path);
    // The list stretches with the window while the Close button keeps its offset from the
    // bottom-right corner, as the resize test checks.
    m_resizer.Initialize(GetHwnd(), MinimumLayout);
    m_resizer.AddChild(IDC_TAGSCOPE_LIST, winfw::Anchor::TopRight,
                       winfw::StretchWidth | winfw::StretchHeight);
    m_resizer.AddChild(IDC_TAGSCOPE_CLOSE, winfw::Anchor::BottomRight, winfw::StretchNone);
    return TRUE;
}

void TagscopeDlg::SetIcons()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Icons loaded with LR_SHARED belong to the system and are not destroyed here. Their sizes
    // come from the system metrics.
    const auto small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconGroupSmall), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON),
                                                     GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    const auto large =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconGroupLarge), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
    if (small)
        SendMessageW(GetHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (large)
        SendMessageW(GetHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
}

void TagscopeDlg::InsertColumns()
{
    int index = 0;
    for (const Column& column : columns)
        m_list.InsertColumn(index++, column.text, LVCFMT_LEFT, column.width);
}

void TagscopeDlg::LoadFile(const GXString& path)
{
    m_path = path;
    AttributeSet set;
    // The set is read into a local and then moved, so m_set is replaced even when reading fails.
    // The failure is kept for the caption.
    m_unreadable = !GXDcmUtil::GetAttributeSet(path.c_str(), set);
    m_set = std::move(set);
    FillTagList();
}

void TagscopeDlg::FillTagList()
{
    // FillTagList is public and may be called before the window exists, in which case it does
    // nothing.
    if (!GetHwnd())
        return;
    // An unreadable file says so in the caption rather than leaving it blank.
    std::wstring caption = GXString(m_set.title.c_str()).c_wstr();
    if (m_unreadable)
        caption = std::wstring(m_path.c_wstr()) + L" is not a readable DICOM file";
    SetWindowTextW(GetHwnd(), caption.c_str());

    // Redraw is off during the refill so the list does not repaint row by row. The list is redrawn
    // once at the end.
    SendMessageW(m_list.GetHwnd(), WM_SETREDRAW, FALSE, 0);
    m_list.DeleteAllItems();
    for (size_t i = 0; i < m_set.items.size(); ++i) {
        const AttributeItem& item = m_set.items[i];
        const int row = m_list.InsertItem(int(i), L"");
        // A failed insert stops the fill instead of writing text into row -1.
        if (row < 0)
            break;
        // Each row's item data is the numeric tag, which the test reads back.
        m_list.SetItemData(row, LPARAM(item.tag));
        m_list.SetItemText(row, 0, IndentedTag(item).c_str());
        m_list.SetItemText(row, 1, GXUtil::C2WStr(item.vr.c_str()).c_str());
        m_list.SetItemText(row, 2, std::to_wstring(item.length).c_str());
        m_list.SetItemText(row, 3, GXUtil::C2WStr(item.description.c_str()).c_str());
        // The value is converted with the file's character set, so non-ASCII texts show correctly.
        m_list.SetItemText(row, 4, GXDcmText::ValueOf(item, m_set.characterSet).c_str());
    }
    SendMessageW(m_list.GetHwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list.GetHwnd(), nullptr, TRUE);
}

LRESULT TagscopeDlg::OnDropFiles(HDROP drop)
{
    GXArray<GXString> paths;
    AddDroppedPaths(drop, paths);
    // The drop handle is freed as soon as the paths are copied. The test shows that a dropped
    // folder gives its files by name.
    DragFinish(drop);
    if (paths.GetLength() > 0)
        LoadFile(paths.GetValue(0));
    return 0;
}

BOOL TagscopeDlg::OnCommand(WPARAM wParam, LPARAM)
{
    // Other commands return FALSE and keep the default handling.
    if (LOWORD(wParam) != IDC_TAGSCOPE_CLOSE)
        return FALSE;
    OnCancel();
    return TRUE;
}

INT_PTR TagscopeDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The resizer sees every message, including the ones handled below, before the switch runs.
    m_resizer.HandleMessage(msg, wParam, lParam);
    switch (msg) {
    case WM_GETMINMAXINFO:
        // This raises any smaller size to the minimum: a request for 300 x 200 ends as 800 x 500.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize =
            POINT{MinimumTrackSize.cx, MinimumTrackSize.cy};
        break;
    case WM_DROPFILES:
        return OnDropFiles(reinterpret_cast<HDROP>(wParam));
    }
    return DialogProcDefault(msg, wParam, lParam);
}

void TagscopeDlg::OnFinalMessage()
{
    delete this;
}
