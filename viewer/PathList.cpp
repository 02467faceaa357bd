/*
 * Collects file paths, from a command line or from a drop, into a GX array of ANSI paths. Folders
 * are expanded through GXUtil::FindFiles.
 */
#include "PathList.h"

#include <GXArray.h>
#include <GXPath.h>
#include <GXUtil.h>

#include <string>

namespace {

void AddFolderFiles(const std::wstring& folder, GXArray<GXString>& paths)
{
    GXArray<GXString> files;
    // The files FindFiles reports for the folder, searched with the flag true, are appended in the
    // order given.
    GXUtil::FindFiles(folder.c_str(), files, true);
    for (int i = 0; i < files.GetLength(); ++i)
        paths.Add(files.GetValue(i));
}

} // namespace

void AddCommandLinePaths(const wchar_t* commandLine, GXArray<GXString>& paths)
{
    if (!commandLine || !*commandLine)
        return;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return;
    // Element 0 is the program, so the loop starts at 1.
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (GXUtil::IsDir(argument.c_str())) {
            AddFolderFiles(argument, paths);
            continue;
        }
        const GXString path = GXPath::ToAnsiPath(argument);
        // Command-line files that do not exist are dropped, while dropped items are added without
        // this check.
        if (GXUtil::FileExist(path.c_str()))
            paths.Add(path);
    }
    // CommandLineToArgvW's array has to be released with LocalFree.
    LocalFree(arguments);
}

void AddDroppedPaths(HDROP drop, GXArray<GXString>& paths)
{
    // An index of 0xFFFFFFFF asks for the number of dropped items.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The length leaves out the terminator, so the buffer has one extra character. A zero
        // length or a short copy skips the item.
        std::wstring path(length + 1, L'\0');
        if (length == 0 || DragQueryFileW(drop, i, path.data(), length + 1) != length)
            continue;
        path.resize(length);
        if (GXUtil::IsDir(path.c_str()))
            AddFolderFiles(path, paths);
        else
            paths.Add(GXPath::ToAnsiPath(path));
    }
}
