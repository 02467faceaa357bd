#include "PathList.h"

#include <GXArray.h>
#include <GXUtil.h>

#include <vector>

namespace {

void AddPath(GXPtrArray& paths, const GXString& path)
{
    paths.Add(new GXString(path));
}

void AddFolderFiles(GXPtrArray& paths, const GXArray<GXString>& files)
{
    for (int i = 0; i < files.GetLength(); ++i)
        AddPath(paths, files.GetValue(i));
}

} // namespace

void FreePathList(GXPtrArray& paths)
{
    for (int i = 0; i < paths.GetLength(); ++i)
        delete static_cast<GXString*>(paths.GetValue(i));
    paths.Clear();
}

void AddCommandLinePaths(const wchar_t* commandLine, GXPtrArray& paths)
{
    if (!commandLine || !*commandLine)
        return;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return;
    for (int i = 1; i < count; ++i) {
        const GXString path(arguments[i]);
        if (GXUtil::DirExist(path.c_str())) {
            GXArray<GXString> files;
            GXUtil::FindFiles(path.c_str(), files, true);
            AddFolderFiles(paths, files);
        } else if (GXUtil::FileExist(path.c_str())) {
            AddPath(paths, path);
        }
    }
    LocalFree(arguments);
}

void AddDroppedPaths(HDROP drop, GXPtrArray& paths)
{
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::vector<wchar_t> buffer(length + 1, L'\0');
        if (DragQueryFileW(drop, i, buffer.data(), length + 1) != length)
            continue;
        if (GXUtil::IsDir(buffer.data())) {
            GXArray<GXString> files;
            GXUtil::FindFiles(buffer.data(), files, true);
            AddFolderFiles(paths, files);
        } else {
            AddPath(paths, GXString(buffer.data()));
        }
    }
}
