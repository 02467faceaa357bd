#include "PathList.h"

#include <GXArray.h>
#include <GXUtil.h>

#include <vector>

namespace {

void AddFolderFiles(GXArray<GXString>& paths, const GXArray<GXString>& files)
{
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
    for (int i = 1; i < count; ++i) {
        const GXString path(arguments[i]);
        if (GXUtil::DirExist(path.c_str())) {
            GXArray<GXString> files;
            GXUtil::FindFiles(path.c_str(), files, true);
            AddFolderFiles(paths, files);
        } else if (GXUtil::FileExist(path.c_str())) {
            paths.Add(path);
        }
    }
    LocalFree(arguments);
}

void AddDroppedPaths(HDROP drop, GXArray<GXString>& paths)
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
            paths.Add(GXString(buffer.data()));
        }
    }
}
