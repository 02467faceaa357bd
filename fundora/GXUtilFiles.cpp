/*
 * Answers file and folder questions with GetFileAttributesW on the system form of each path.
 * Folders are made by recursing up to the nearest folder that exists, then creating each level on
 * the way back. ANSI paths are widened first, and a path that cannot be resolved counts as
 * missing.
 */
#include "GXUtil.h"

#include "GXPath.h"

#include <windows.h>

namespace {

DWORD Attributes(const std::wstring& path)
{
    const std::wstring system = GXPath::ToSystemPath(path);
    return system.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(system.c_str());
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolder(std::wstring path, int depth)
{
    // Trailing separators go first, so "C:\a\" and "C:\a" name the same folder and the cut below
    // finds the parent.
    while (!path.empty() && GXPath::IsSeparator(path.back()))
        path.pop_back();
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    // Real paths have far fewer parts; the bound only stops a path that never shortens.
    if (depth > 512)
        return false;
    const size_t cut = path.find_last_of(L"\\/");
    // Parents are made first; a cut at 0, as in "\a", leaves the root alone.
    if (cut != std::wstring::npos && cut > 0 && !MakeFolder(path.substr(0, cut), depth + 1))
        return false;
    const std::wstring system = GXPath::ToSystemPath(path);
    // A failed create still succeeds when the folder exists anyway, for example one created
    // between the check and this call.
    return !system.empty() && (CreateDirectoryW(system.c_str(), nullptr) || IsFolder(path));
}

} // namespace

bool GXUtil::DirExist(const char* path)
{
    return IsDir(path);
}

bool GXUtil::FileExist(const char* path)
{
    const DWORD attributes = Attributes(C2WStr(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool GXUtil::IsDir(const char* path)
{
    return IsFolder(C2WStr(path));
}

bool GXUtil::IsDir(const wchar_t* path)
{
    return path && IsFolder(path);
}

bool GXUtil::CreateDir(const char* path)
{
    return MakeFolder(C2WStr(path), 0);
}

bool GXUtil::CreateDir(const wchar_t* path)
{
    return path && MakeFolder(path, 0);
}

GXString GXUtil::GetModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return GXString();
        // A length equal to the buffer size means the name was cut off, so the buffer doubles:
        // 260, 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t end = path.size();
    // Walks back to the last separator, keeping it, so the result ends in a separator.
    while (end > 0 && !GXPath::IsSeparator(path[end - 1]))
        --end;
    path.resize(end);
    return GXPath::ToAnsiPath(path);
}
