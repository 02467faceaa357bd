/*
 * Checks the two ways paths reach the viewer: AddCommandLinePaths parses a command line, and
 * AddDroppedPaths reads a drop handle. Both append to a GXArray<GXString>, expand a folder into
 * the files beneath it and add named files as given. On the command line, a name that exists
 * nowhere is skipped. Texts turns the array into std::string values for comparison.
 */
#include "PathList.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const GXArray<GXString>& paths)
{
    std::vector<std::string> texts;
    for (int i = 0; i < paths.GetLength(); ++i)
        texts.push_back(paths.GetValue(i).c_str());
    return texts;
}

std::wstring Wide(const std::string& text)
{
    // Widens each byte on its own, which suits only ASCII paths.
    return std::wstring(text.begin(), text.end());
}

} // namespace

TEST(PathList, CommandLineTakesFoldersRecursivelyAndFilesAndSkipsTheRest)
{
    const std::string folder = WindowsPath(TestFile("dicomdirtests/98892003/MR1"));
    const std::string file = WindowsPath(TestFile("CT_small.dcm"));
    const std::wstring commandLine =
        L"OrvaView.exe \"" + Wide(folder) + L"\" nothing-here.dcm \"" + Wide(file) + L"\"";
    GXArray<GXString> paths;
    AddCommandLinePaths(commandLine.c_str(), paths);
    const std::vector<std::string> texts = Texts(paths);

    // MR1 holds three files.
    ASSERT_EQ(texts.size(), 4u);
    // The folder's files come first, each starting with the folder path, and the named file comes
    // last, following command-line order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts[i].rfind(folder, 0), 0u) << texts[i];
    EXPECT_EQ(texts[3], file);
}

TEST(PathList, EmptyCommandLineOpensNothing)
{
    GXArray<GXString> paths;
    AddCommandLinePaths(L"OrvaView.exe", paths);
    EXPECT_EQ(paths.GetLength(), 0);
}

TEST(PathList, DropGivesFolderFilesAndPathsAtFullLength)
{
    const std::string folder = WindowsPath(TestFile("dicomdirtests/98892003/MR1"));
    // Longer than MAX_PATH: added as it is, uncut.
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'a') + L".dcm";
    HDROP drop = MakeDrop({Wide(folder), Wide(WindowsPath(TestFile("MR_small.dcm"))), longPath});
    GXArray<GXString> paths;
    AddDroppedPaths(drop, paths);
    // The paths are already copied out, so the drop memory can be freed here.
    GlobalFree(drop);
    const std::vector<std::string> texts = Texts(paths);
    // The folder's three files plus the two named paths give five. The long path keeps all 307
    // characters: 3 for "C:\", 300 letters and 4 for ".dcm".
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[3], WindowsPath(TestFile("MR_small.dcm")));
    EXPECT_EQ(texts[4].size(), longPath.size());
}
