/*
 * Appends to an array the files of a folder, and optionally those of its subfolders, as ANSI paths
 * that begin with the folder as the caller spelled it. FileSearch walks depth first: each folder's
 * entries are sorted by name, and its files are added before any subfolder is entered. Folders are
 * recognised by volume serial number and file index, so one reached a second time is skipped.
 * Linked folders are not entered, and kMaxDepth bounds the descent.
 */
#include "GXUtil.h"

#include "GXPath.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// Deeper than any real tree; it ends a descent where folder identities are unknown.
constexpr int kMaxDepth = 256;

struct Entry
{
    std::wstring name;
    bool folder;
};

bool NameBefore(const std::wstring& a, const std::wstring& b)
{
    // Names are compared case-insensitively first, then case-sensitively when they fold alike, so
    // the order is total: "A.txt" sorts before "a.txt".
    const int folded = CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE);
    if (folded != CSTR_EQUAL)
        return folded == CSTR_LESS_THAN;
    return a < b;
}

// Volume serial number and file index name a folder whatever path leads to it.
using FolderId = std::pair<DWORD, uint64_t>;

bool GetFolderId(const std::wstring& systemPath, FolderId& id)
{
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder; only attributes are requested, and
    // full sharing does not block other opens of it.
    HANDLE handle = CreateFileW(systemPath.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (known)
        id = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return known;
}

std::vector<Entry> ListFolder(const std::wstring& systemPath)
{
    std::vector<Entry> entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((systemPath + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // A folder that cannot be listed yields no entries rather than an error.
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // A linked folder (junction, symbolic link) may lead back up the tree: not entered.
        if (folder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        entries.push_back({name, folder});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return NameBefore(a.name, b.name); });
    return entries;
}

class FileSearch
{
  public:
    FileSearch(GXArray<GXString>& files, bool recursive) : m_files(files), m_recursive(recursive) {}

    // shownPath is the folder as the caller named it; systemPath is its form for the file system.
    void Walk(const std::wstring& shownPath, const std::wstring& systemPath, int depth)
    {
        FolderId id;
        // Only a folder whose identity is known can be recognised as already seen; an unknown one
        // is walked, and depth alone ends its descent.
        if (GetFolderId(systemPath, id) && !m_visited.insert(id).second)
            return;
        const std::vector<Entry> entries = ListFolder(systemPath);
        for (const Entry& entry : entries)
            if (!entry.folder)
                m_files.Add(GXPath::ToAnsiPath(Join(shownPath, entry.name)));
        // The root has depth 0, so folders down to depth kMaxDepth are listed and none deeper.
        if (!m_recursive || depth >= kMaxDepth)
            return;
        for (const Entry& entry : entries)
            if (entry.folder)
                Walk(Join(shownPath, entry.name), GXPath::ToSystemPath(systemPath + L"\\" + entry.name),
                     depth + 1);
    }

  private:
    static std::wstring Join(const std::wstring& folder, const std::wstring& name)
    {
        // Avoids a doubled separator when the caller's folder already ends in one, e.g. "C:\" plus
        // "x.dcm" gives "C:\x.dcm".
        if (!folder.empty() && GXPath::IsSeparator(folder.back()))
            return folder + name;
        return folder + L"\\" + name;
    }

    GXArray<GXString>& m_files;
    bool m_recursive;
    std::set<FolderId> m_visited;
};

} // namespace

bool GXUtil::FindFiles(const char* folder, GXArray<GXString>& files, bool recursive)
{
    return FindFiles(C2WStr(folder).c_str(), files, recursive);
}

bool GXUtil::FindFiles(const wchar_t* folder, GXArray<GXString>& files, bool recursive)
{
    // files is not cleared, so results are appended to it; the only failure is a path that is not
    // a folder.
    if (!IsDir(folder))
        return false;
    std::wstring systemPath = GXPath::ToSystemPath(folder);
    // Trailing separators are removed so that appending a backslash and a name gives a single
    // separator; at least one character is always kept.
    while (systemPath.size() > 1 && GXPath::IsSeparator(systemPath.back()))
        systemPath.pop_back();
    FileSearch(files, recursive).Walk(folder, systemPath, 0);
    return true;
}
