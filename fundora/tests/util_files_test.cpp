/*
 * Tests the GXUtil file helpers. FindFiles lists files in a set order and recurses without
 * following folder links. DirExist, FileExist and IsDir tell files from folders. CreateDir builds
 * nested folders, and GetModulePath gives the program's folder. Narrow paths are converted through
 * the ANSI code page, and wide paths are checked for names that code page cannot spell and for
 * lengths beyond MAX_PATH. The folder-link case needs Wine and is skipped without it.
 */
#include "GXUtil.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string Ansi(const std::wstring& wide)
{
    // Converts a wide path to the ANSI code page, as the narrow overloads expect.
    return GXString(wide.c_str()).c_str();
}

std::vector<std::string> Texts(const GXArray<GXString>& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetLength(); ++i)
        texts.push_back(list.GetValue(i).c_str());
    return texts;
}

// A folder link made through a Unix symbolic link, which Wine shows as a linked folder
// (it cannot make junctions). Removed again at the end.
class WineFolderLink
{
  public:
    WineFolderLink(const std::wstring& link, const std::wstring& target) : m_link(link)
    {
        // Both names are empty when the conversion function is not present, and then no link is
        // made.
        const std::string unixLink = UnixName(link), unixTarget = UnixName(target);
        if (!unixLink.empty() && !unixTarget.empty())
            m_made = RunUnix("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"", true);
        m_unixLink = unixLink;
    }
    ~WineFolderLink()
    {
        // The link is removed only if it was made, so a skipped test deletes nothing.
        if (m_made)
            RunUnix("/bin/rm \"" + m_unixLink + "\"", false);
    }
    bool Made() const { return m_made; }

  private:
    static std::string UnixName(const std::wstring& path)
    {
        using Convert = char*(CDECL*)(const wchar_t*);
        // The function is looked up by name at run time, so this code also loads where kernel32
        // has no such export. In that case convert is null.
        auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        char* name = convert ? convert(path.c_str()) : nullptr;
        const std::string text = name ? name : "";
        if (name)
            HeapFree(GetProcessHeap(), 0, name);
        return text;
    }

    // Runs a Unix program and waits until the link exists (or is gone).
    bool RunUnix(std::string command, bool linkWanted)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        // CreateProcessA may write into the command line, so the command is taken by value and
        // passed through data().
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return false;
        WaitForSingleObject(process.hProcess, 60000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The Unix program may still be running when its handle is signalled.
        for (int attempt = 0; attempt < 1200; ++attempt) {
            const bool exists = GetFileAttributesW(m_link.c_str()) != INVALID_FILE_ATTRIBUTES;
            if (exists == linkWanted)
                return true;
            Sleep(50);
        }
        return false;
    }

    std::wstring m_link;
    std::string m_unixLink;
    bool m_made = false;
};

class FindFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The folders and files are created in an order different from the expected listing. Any
        // order in the results must therefore come from FindFiles.
        CreateDirectoryW((m_folder / L"sub2").c_str(), nullptr);
        CreateDirectoryW((m_folder / L"sub1").c_str(), nullptr);
        CreateDirectoryW((m_folder / L"sub1\\deeper").c_str(), nullptr);
        for (const wchar_t* file :
             {L"b.dcm", L"A.dcm", L"sub2\\x.dcm", L"sub1\\z.dcm", L"sub1\\deeper\\y.dcm"})
            TempFolder::WriteFile(m_folder / file, "data");
        m_root = Ansi(m_folder.Path());
    }

    TempFolder m_folder;
    std::string m_root;
};

} // namespace

TEST_F(FindFilesTest, ListsFilesByNameThenSubFoldersByName)
{
    GXArray<GXString> files;
    ASSERT_TRUE(GXUtil::FindFiles(m_root.c_str(), files, true));
    // Files in a folder come first, then each subfolder in name order, each with its files before
    // its own subfolders. That is why sub1\z.dcm comes before sub1\deeper\y.dcm.
    const std::vector<std::string> expected = {
        m_root + "\\A.dcm",       m_root + "\\b.dcm",
        m_root + "\\sub1\\z.dcm", m_root + "\\sub1\\deeper\\y.dcm",
        m_root + "\\sub2\\x.dcm",
    };
    EXPECT_EQ(Texts(files), expected);
}

TEST_F(FindFilesTest, WithoutRecursionListsOnlyTheFolderItself)
{
    GXArray<GXString> files;
    // The trailing backslash must not lead to doubled separators in the results.
    ASSERT_TRUE(GXUtil::FindFiles((m_root + "\\").c_str(), files, false));
    const std::vector<std::string> expected = {m_root + "\\A.dcm", m_root + "\\b.dcm"};
    EXPECT_EQ(Texts(files), expected);
}

TEST_F(FindFilesTest, AppendsToTheListAndTakesWidePaths)
{
    GXArray<GXString> files;
    // FindFiles adds to the list without clearing it, so "first" stays at the front.
    files.Add("first");
    ASSERT_TRUE(GXUtil::FindFiles((m_folder.Path() + L"\\sub1").c_str(), files, true));
    const std::vector<std::string> expected = {"first", m_root + "\\sub1\\z.dcm",
                                               m_root + "\\sub1\\deeper\\y.dcm"};
    EXPECT_EQ(Texts(files), expected);
}

TEST_F(FindFilesTest, RefusesWhatIsNotAFolder)
{
    GXArray<GXString> files;
    EXPECT_FALSE(GXUtil::FindFiles((m_root + "\\missing").c_str(), files, true));
    EXPECT_FALSE(GXUtil::FindFiles((m_root + "\\A.dcm").c_str(), files, true));
    EXPECT_FALSE(GXUtil::FindFiles("", files, true));
    EXPECT_FALSE(GXUtil::FindFiles(static_cast<const char*>(nullptr), files, true));
    // Failed calls must leave the list empty.
    EXPECT_EQ(files.GetLength(), 0);
}

TEST_F(FindFilesTest, ANameOutsideTheCodePageStillOpensTheFile)
{
    // The name has characters outside code page 1252. The narrow path that FindFiles returns must
    // still open the file, whatever form it takes.
    TempFolder::WriteFile(m_folder / L"sub2\\\u65E5\u672C.dcm", "japanese name");
    GXArray<GXString> files;
    ASSERT_TRUE(GXUtil::FindFiles((m_root + "\\sub2").c_str(), files, true));
    ASSERT_EQ(files.GetLength(), 2);
    EXPECT_EQ(TempFolder::ReadFileA(files.GetValue(0).c_str()), "data");
    EXPECT_EQ(TempFolder::ReadFileA(files.GetValue(1).c_str()), "japanese name") << files.GetValue(1).c_str();
}

TEST_F(FindFilesTest, DoesNotEnterLinkedFoldersSoALoopEnds)
{
    // The link inside sub1 points back to the root. Following it would make the walk endless, so
    // exactly the five original files are expected.
    const WineFolderLink loop(m_folder / L"sub1\\loop", m_folder.Path());
    if (!loop.Made())
        GTEST_SKIP() << "folder links are made here through Wine only";
    GXArray<GXString> files;
    ASSERT_TRUE(GXUtil::FindFiles(m_root.c_str(), files, true));
    EXPECT_EQ(files.GetLength(), 5);
}

TEST(GXUtilFiles, TellsFilesFromFolders)
{
    TempFolder folder;
    TempFolder::WriteFile(folder / L"file.txt", "x");
    const std::string file = Ansi(folder / L"file.txt");
    const std::string dir = Ansi(folder.Path());
    const std::string missing = Ansi(folder / L"nothing");

    EXPECT_TRUE(GXUtil::DirExist(dir.c_str()));
    EXPECT_TRUE(GXUtil::IsDir(dir.c_str()));
    EXPECT_TRUE(GXUtil::IsDir(folder.Path().c_str()));
    EXPECT_FALSE(GXUtil::FileExist(dir.c_str()));

    EXPECT_TRUE(GXUtil::FileExist(file.c_str()));
    EXPECT_FALSE(GXUtil::DirExist(file.c_str()));
    EXPECT_FALSE(GXUtil::IsDir(file.c_str()));

    // A missing path, an empty text and a null pointer all give false from each check.
    for (const char* nothing : {missing.c_str(), "", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(GXUtil::DirExist(nothing));
        EXPECT_FALSE(GXUtil::FileExist(nothing));
        EXPECT_FALSE(GXUtil::IsDir(nothing));
    }
}

TEST(GXUtilFiles, CreateDirMakesMissingParentsToo)
{
    TempFolder folder;
    // The path mixes both kinds of separator and ends with one. The second call, on a path that
    // already exists, must still succeed.
    const std::string nested = Ansi(folder / L"a\\b/c\\");
    EXPECT_TRUE(GXUtil::CreateDir(nested.c_str()));
    EXPECT_TRUE(GXUtil::IsDir((folder / L"a\\b\\c").c_str()));
    EXPECT_TRUE(GXUtil::CreateDir(nested.c_str()));

    TempFolder::WriteFile(folder / L"file", "x");
    // A folder cannot be made below a file.
    EXPECT_FALSE(GXUtil::CreateDir(Ansi(folder / L"file\\below").c_str()));
    EXPECT_FALSE(GXUtil::CreateDir(""));
    EXPECT_FALSE(GXUtil::CreateDir(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(GXUtil::CreateDir(static_cast<const wchar_t*>(nullptr)));

    // Wide paths name folders that the ANSI code page cannot spell.
    const std::wstring wide = folder / L"\u0417\u0430\u0433\u0440\u0443\u0437\u043A\u0438\\\u4E0B";
    EXPECT_TRUE(GXUtil::CreateDir(wide.c_str()));
    EXPECT_TRUE(GXUtil::IsDir(wide.c_str()));
}

TEST(GXUtilFiles, ModulePathIsTheFolderOfThisProgram)
{
    const GXString folder = GXUtil::GetModulePath();
    const std::string text = folder.c_str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\\');
    // Checks for the test program's own executable name in the returned folder.
    EXPECT_TRUE(GXUtil::FileExist((text + "fundora_tests.exe").c_str()));
}

TEST(GXUtilFiles, FindsFilesBelowMaxPath)
{
    TempFolder folder;
    std::wstring deep = folder.Path();
    const std::wstring part(60, L'd');
    for (int level = 0; level < 5; ++level) {
        deep += L"\\" + part;
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
    }
    ASSERT_GT(deep.size(), size_t(MAX_PATH));
    TempFolder::WriteFile(L"\\\\?\\" + deep + L"\\deep.dcm", "deep");

    GXArray<GXString> files;
    ASSERT_TRUE(GXUtil::FindFiles(Ansi(folder.Path()).c_str(), files, true));
    ASSERT_EQ(files.GetLength(), 1);
    EXPECT_EQ(std::string(files.GetValue(0).c_str()), Ansi(deep) + "\\deep.dcm");
    EXPECT_TRUE(GXUtil::FileExist(files.GetValue(0).c_str()));
    EXPECT_TRUE(GXUtil::CreateDir(Ansi(deep + L"\\new\\folder").c_str()));
    EXPECT_TRUE(GXUtil::IsDir((deep + L"\\new\\folder").c_str()));
}
