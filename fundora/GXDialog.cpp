/*
 * Lets the user pick one or more folders, through either a test replacement or the shell's
 * file-open dialog in folder mode. BrowseForFolder empties the result and routes the call to
 * whichever is set. The shell route enters a COM apartment, creates and configures the dialog,
 * opens it in the start folder, shows it and copies each chosen file-system path. ComReleaser and
 * ComApartment undo what they acquired when they leave scope.
 */
#include "GXDialog.h"

#include "GXPath.h"
#include "GXUtil.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <utility>

namespace {

GXDialog::BrowseForFolderFunction& Replacement()
{
    static GXDialog::BrowseForFolderFunction replacement;
    return replacement;
}

template <typename T> struct ComReleaser
{
    T* pointer = nullptr;
    ~ComReleaser()
    {
        if (pointer)
            pointer->Release();
    }
};

class ComApartment
{
  public:
    // CoUninitialize runs only when this call succeeded, since each successful initialisation must
    // be balanced by one uninitialisation.
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    // A thread already in the multithreaded apartment can still show the dialog.
    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

  private:
    HRESULT m_result;
};

void OpenIn(IFileOpenDialog* dialog, const char* startFolder)
{
    if (!startFolder || !GXUtil::IsDir(startFolder))
        return;
    const std::wstring path = GXPath::ToSystemPath(GXUtil::C2WStr(startFolder));
    ComReleaser<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&folder.pointer))))
        dialog->SetFolder(folder.pointer);
}

void AddChosen(IFileOpenDialog* dialog, GXArray<GXString>& folders)
{
    ComReleaser<IShellItemArray> items;
    DWORD count = 0;
    if (FAILED(dialog->GetResults(&items.pointer)) || FAILED(items.pointer->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i) {
        ComReleaser<IShellItem> item;
        wchar_t* path = nullptr;
        // Items that cannot be fetched or have no file-system path are skipped; GetDisplayName
        // allocates the path, so it is freed with CoTaskMemFree.
        if (SUCCEEDED(items.pointer->GetItemAt(i, &item.pointer)) &&
            SUCCEEDED(item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            folders.Add(GXPath::ToAnsiPath(path));
            CoTaskMemFree(path);
        }
    }
}

bool ShowShellPicker(HWND owner, const char* title, const char* startFolder, GXArray<GXString>& folders)
{
    // Declared before the dialog so that it is destroyed after it: the dialog is released before
    // the apartment is left.
    const ComApartment apartment;
    if (!apartment.Usable())
        return false;
    ComReleaser<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.pointer))))
        return false;
    FILEOPENDIALOGOPTIONS options = 0;
    // The existing options are read first so that the dialog's defaults are kept alongside the
    // added flags.
    dialog.pointer->GetOptions(&options);
    dialog.pointer->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                               FOS_ALLOWMULTISELECT);
    if (title)
        dialog.pointer->SetTitle(GXUtil::C2WStr(title).c_str());
    OpenIn(dialog.pointer, startFolder);
    // Cancelling makes Show fail, which returns false with folders still empty.
    if (FAILED(dialog.pointer->Show(owner)))
        return false;
    AddChosen(dialog.pointer, folders);
    return folders.GetLength() > 0;
}

} // namespace

bool GXDialog::BrowseForFolder(HWND owner, const char* title, const char* startFolder,
                               GXArray<GXString>& folders)
{
    // Emptied first so that the list holds only this call's choices, whichever route fills it.
    folders.Clear();
    if (Replacement())
        return Replacement()(owner, title, startFolder, folders);
    return ShowShellPicker(owner, title, startFolder, folders);
}

void GXDialog::SetBrowseForFolderForTests(BrowseForFolderFunction replacement)
{
    Replacement() = std::move(replacement);
}
