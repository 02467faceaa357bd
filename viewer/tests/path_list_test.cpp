#include "PathList.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(GXPtrArray& paths)
{
    std::vector<std::string> texts;
    for (int i = 0; i < paths.GetLength(); ++i)
        texts.push_back(static_cast<GXString*>(paths.GetValue(i))->c_str());
    FreePathList(paths);
    return texts;
}

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A drop handle as the shell makes it: DROPFILES followed by wide, double-ended paths.
HDROP MakeDrop(const std::vector<std::wstring>& paths)
{
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

TEST(PathList, CommandLineTakesFoldersRecursivelyAndFilesAndSkipsTheRest)
{
    const std::string folder = Slashes(TestFile("dicomdirtests/98892003/MR1"));
    const std::string file = Slashes(TestFile("CT_small.dcm"));
    const std::wstring commandLine =
        L"OrvaView.exe \"" + Wide(folder) + L"\" nothing-here.dcm \"" + Wide(file) + L"\"";
    GXPtrArray paths;
    AddCommandLinePaths(commandLine.c_str(), paths);
    const std::vector<std::string> texts = Texts(paths);

    // MR1 holds three files.
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts[i].rfind(folder, 0), 0u) << texts[i];
    EXPECT_EQ(texts[3], file);
}

TEST(PathList, EmptyCommandLineOpensNothing)
{
    GXPtrArray paths;
    AddCommandLinePaths(L"OrvaView.exe", paths);
    EXPECT_EQ(paths.GetLength(), 0);
}

TEST(PathList, DropGivesFolderFilesAndPathsAtFullLength)
{
    const std::string folder = Slashes(TestFile("dicomdirtests/98892003/MR1"));
    // Longer than MAX_PATH: added as it is, uncut.
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'a') + L".dcm";
    HDROP drop = MakeDrop({Wide(folder), Wide(Slashes(TestFile("MR_small.dcm"))), longPath});
    GXPtrArray paths;
    AddDroppedPaths(drop, paths);
    GlobalFree(drop);
    const std::vector<std::string> texts = Texts(paths);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[3], Slashes(TestFile("MR_small.dcm")));
    EXPECT_EQ(texts[4].size(), longPath.size());
}
