/*
 * Shows the open button's two pickers and turns the open dialog's buffer into paths.
 * ChooseDicomFolder starts in the folder stored under kOpenPathValue in the user's registry key
 * and writes the chosen folder back. ChooseDicomFiles fills an OPENFILENAMEW and runs it through
 * ShowOpenDialog, which calls a test replacement when one is set. It then hands the filled buffer
 * to SplitFileSelection. A selection too large for the buffer comes back as TooMany, and the
 * buffer is not read.
 */
#include "OpenDialogs.h"

#include <GXDialog.h>
#include <GXPath.h>
#include <GXWinReg.h>

#include <cderr.h>

#include <string>
#include <utility>
#include <vector>

// Read from HKCU before the folder picker opens and written back after a choice is made.
const char kOpenPathValue[] = "OpenPath";

namespace {

// Counted in characters, not bytes. A selection longer than this makes GetOpenFileNameW fail with
// FNERR_BUFFERTOOSMALL.
constexpr size_t kFileBufferLength = 41600;

// A function-local static, so it exists on first use; it stays empty until a test sets it.
OpenFileDialogFunction& Replacement()
{
    static OpenFileDialogFunction replacement;
    return replacement;
}

FileChoice ShowOpenDialog(OPENFILENAMEW& dialog)
{
    if (Replacement())
        return Replacement()(dialog);
    if (GetOpenFileNameW(&dialog))
        return FileChoice::Chosen;
    // Any other failure, including a plain cancel, counts as Cancelled.
    return CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? FileChoice::TooMany : FileChoice::Cancelled;
}

} // namespace

bool ChooseDicomFolder(HWND owner, GXString& folder)
{
    GXString start;
    GXWinReg::ReadHKCU(kViewerRegistryKey, kOpenPathValue, start);
    GXArray<GXString> folders;
    // An empty result is treated like a cancel, and nothing is remembered.
    if (!GXDialog::BrowseForFolder(owner, "Select folder", start.c_str(), folders) ||
        folders.GetLength() == 0)
        return false;
    folder = folders.GetValue(0);
    GXWinReg::WriteHKCU(kViewerRegistryKey, kOpenPathValue, folder.c_str());
    return true;
}

FileChoice ChooseDicomFiles(HWND owner, GXArray<GXString>& paths)
{
    std::vector<wchar_t> buffer(kFileBufferLength, L'\0');
    // The filter is pairs of NUL-ended texts; the literal's own terminator supplies the closing
    // double NUL.
    static const wchar_t filter[] = L"DICOM \0*.*\0";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    const FileChoice choice = ShowOpenDialog(dialog);
    if (choice != FileChoice::Chosen)
        return choice;
    // A Chosen dialog whose buffer is not a valid list is reported as Cancelled.
    return SplitFileSelection(buffer.data(), buffer.size(), dialog.nFileOffset, paths)
               ? FileChoice::Chosen
               : FileChoice::Cancelled;
}

bool SplitFileSelection(const wchar_t* buffer, size_t capacity, size_t fileOffset, GXArray<GXString>& paths)
{
    if (!buffer || fileOffset == 0 || fileOffset >= capacity)
        return false;
    // The folder is the fileOffset - 1 characters before the names. For "C:\d" NUL "a" NUL "b" NUL
    // NUL, fileOffset is 5, the folder is C:\d and the paths are C:\d/a and C:\d/b.
    std::wstring folder(buffer, fileOffset - 1);
    if (folder.find(L'\0') != std::wstring::npos)
        folder.resize(folder.find(L'\0'));
    if (folder.empty() || !GXPath::IsSeparator(folder.back()))
        folder += L'/';
    std::vector<std::wstring> names;
    size_t at = fileOffset;
    for (;;) {
        size_t end = at;
        while (end < capacity && buffer[end] != L'\0')
            ++end;
        // Reaching the capacity without a NUL means a malformed buffer; paths is still untouched
        // at this point.
        if (end == capacity)
            return false;
        // An empty name ends the list.
        if (end == at)
            break;
        names.emplace_back(buffer + at, end - at);
        at = end + 1;
        // A NUL in the last slot leaves no room for the list's closing empty name.
        if (at == capacity)
            return false;
    }
    // Paths are added only after the whole list has checked out, so a false return adds nothing.
    for (const std::wstring& name : names)
        paths.Add(GXPath::ToAnsiPath(folder + name));
    return !names.empty();
}

void SetOpenFileDialogForTests(OpenFileDialogFunction replacement)
{
    // Assigning an empty function brings back the real dialog.
    Replacement() = std::move(replacement);
}
