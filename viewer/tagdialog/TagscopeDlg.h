#pragma once
// The tag dialog: every attribute of one DICOM file (tag, VR, length, description,
// value; items of sequences indented below their sequence). Modeless and resizable;
// a file or folder dropped on it is listed instead. It deletes itself when its window
// is destroyed; when DoModeless fails the creator still owns it.
#include <GXDcmUtil.h>
#include <GXString.h>

#include <winfw/Button.h>
#include <winfw/Dialog.h>
#include <winfw/ListView.h>
#include <winfw/Resizer.h>

class TagscopeDlg : public winfw::Dialog
{
public:
    // path: the file to list; may be empty.
    explicit TagscopeDlg(const GXString& path);

    // Refills the list from the attribute set.
    void FillTagList();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

private:
    LRESULT OnDropFiles(HDROP drop);
    void LoadFile(const GXString& path);
    void SetIcons();
    void InsertColumns();

    winfw::ListView m_list;
    winfw::Resizer m_resizer;
    winfw::Button m_close;
    AttributeSet m_set;
    GXString m_path;
    bool m_unreadable = false; // m_path could not be read as DICOM
};
