// Opening folders and files from the toolbar, and starting companion tools.
#include "FakeImagora.h"
#include "OpenDialogs.h"
#include "ShellStart.h"
#include "ToolbarFixture.h"
#include "ViewerTestUtil.h"

#include <GXDialog.h>
#include <GXUtil.h>
#include <GXWinReg.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Keeps the remembered folder of the test prefix as it was.
class RememberedFolder
{
  public:
    // had_ records whether the value existed, so the destructor knows what to put back.
    RememberedFolder() { had_ = GXWinReg::ReadHKCU(kViewerRegistryKey, kOpenPathValue, saved_); }
    ~RememberedFolder()
    {
        // With no earlier value, an empty text is written rather than the value being removed.
        GXWinReg::WriteHKCU(kViewerRegistryKey, kOpenPathValue, had_ ? saved_.c_str() : "");
    }

  private:
    bool had_ = false;
    GXString saved_;
};

// Puts the text (NULs included) into the dialog's buffer as the dialog would.
OpenFileDialogFunction Answer(const std::wstring& buffer, WORD fileOffset,
                              FileChoice choice = FileChoice::Chosen)
{
    // The lambda copies the buffer, so it outlives the call. The text is copied only when it fits
    // nMaxFile, but the offset and the choice are always set.
    return [=](OPENFILENAMEW& dialog) {
        if (buffer.size() <= dialog.nMaxFile)
            std::memcpy(dialog.lpstrFile, buffer.data(), buffer.size() * sizeof(wchar_t));
        dialog.nFileOffset = fileOffset;
        return choice;
    };
}

// Converts SplitFileSelection's result to standard strings for comparison. ok, when given,
// receives whether the split succeeded.
std::vector<std::string> Split(const wchar_t* buffer, size_t capacity, size_t offset, bool* ok = nullptr)
{
    GXArray<GXString> paths;
    const bool result = SplitFileSelection(buffer, capacity, offset, paths);
    if (ok)
        *ok = result;
    std::vector<std::string> out;
    for (int i = 0; i < paths.GetLength(); ++i)
        out.push_back(paths.GetValue(i).c_str());
    return out;
}

} // namespace

TEST(OpenFolder, TheChosenFolderIsOpenedAndRememberedForNextTime)
{
    // RememberedFolder restores the registry value after this test writes its own start folder.
    RememberedFolder keep;
    GXWinReg::WriteHKCU(kViewerRegistryKey, kOpenPathValue, "C:\\before");
    std::vector<std::string> starts, titles;
    GXDialog::SetBrowseForFolderForTests(
        [&](HWND, const char* title, const char* start, GXArray<GXString>& folders) {
            titles.push_back(title);
            starts.push_back(start);
            folders.Add(GXString("C:\\studies\\ct"));
            return true;
        });
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    // A body click and the menu item both browse. The second browse starts where the first one
    // chose, which shows the choice was remembered.
    toolbar.Click(L"openFolderBtn");
    toolbar.Click(L"openFolderBtn", Where::MenuPart, L"Open DICOM folder");
    GXDialog::SetBrowseForFolderForTests({});

    EXPECT_EQ(titles, (std::vector<std::string>{"Select folder", "Select folder"}));
    EXPECT_EQ(starts, (std::vector<std::string>{"C:\\before", "C:\\studies\\ct"}));
    // Each open is preceded by a Clear, and the folder is opened with -1.
    EXPECT_EQ(control.calls,
              (Calls{"Clear", "OpenFolder(C:\\studies\\ct,-1)", "Clear", "OpenFolder(C:\\studies\\ct,-1)"}));
}

TEST(OpenFolder, CancellingChangesNothing)
{
    RememberedFolder keep;
    GXWinReg::WriteHKCU(kViewerRegistryKey, kOpenPathValue, "C:\\before");
    GXDialog::SetBrowseForFolderForTests(
        [](HWND, const char*, const char*, GXArray<GXString>&) { return false; });
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.Click(L"openFolderBtn");
    GXDialog::SetBrowseForFolderForTests({});
    GXString remembered;
    ASSERT_TRUE(GXWinReg::ReadHKCU(kViewerRegistryKey, kOpenPathValue, remembered));
    EXPECT_STREQ(remembered.c_str(), "C:\\before");
    EXPECT_TRUE(control.calls.empty());
}

TEST(OpenFiles, ChosenFilesAreOpenedAsFolderSlashName)
{
    struct Case
    {
        std::wstring buffer;
        WORD offset;
        Calls expected;
    };
    // In the first case, "C:\d" takes 4 characters plus a NUL, so offset 5 is the first name, and
    // each name ends in a NUL before the closing one (5+6+6+1 = 18). The single-file case is a
    // full path whose offset 5 falls just after the second backslash. Both become folder, slash,
    // name.
    const Case cases[] = {
        {std::wstring(L"C:\\d\0a.dcm\0b.dcm\0\0", 18), 5, {"Clear", "OpenFiles(C:\\d/a.dcm|C:\\d/b.dcm)"}},
        {std::wstring(L"C:\\d\\a.dcm\0\0", 12), 5, {"Clear", "OpenFiles(C:\\d/a.dcm)"}},
    };
    for (const Case& c : cases) {
        SetOpenFileDialogForTests(Answer(c.buffer, c.offset));
        FakeImagora control;
        ToolbarFixture toolbar(&control);
        toolbar.Click(L"openFolderBtn", Where::MenuPart, L"Open DICOM file");
        EXPECT_EQ(control.calls, c.expected);
    }
    SetOpenFileDialogForTests({});
}

TEST(OpenFiles, TheDialogIsAskedForManyDicomFiles)
{
    OPENFILENAMEW seen{};
    std::wstring filter;
    SetOpenFileDialogForTests([&](OPENFILENAMEW& dialog) {
        seen = dialog;
        // The filter is pairs of NUL-terminated texts ending at an empty one. Each text is joined
        // with "|", so the expected value is one description and one pattern.
        for (const wchar_t* p = dialog.lpstrFilter; *p; p += wcslen(p) + 1)
            filter += std::wstring(p) + L"|";
        return FileChoice::Cancelled;
    });
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    toolbar.Click(L"openFolderBtn", Where::MenuPart, L"Open DICOM file");
    SetOpenFileDialogForTests({});
    EXPECT_EQ(seen.hwndOwner, toolbar.hwnd());
    EXPECT_EQ(seen.nMaxFile, 41600u);
    EXPECT_EQ(seen.Flags, DWORD(OFN_EXPLORER | OFN_ALLOWMULTISELECT));
    EXPECT_EQ(seen.nFilterIndex, 1u);
    EXPECT_EQ(filter, L"DICOM |*.*|");
    EXPECT_TRUE(control.calls.empty()); // cancelled: nothing cleared or opened
}

TEST(OpenFiles, AnOverflowingSelectionIsNotRead)
{
    // The dialog leaves the needed size in the buffer's first characters.
    SetOpenFileDialogForTests(Answer(std::wstring(L"\xA000\x0001garbage", 9), 3, FileChoice::TooMany));
    GXArray<GXString> paths;
    // ChooseDicomFiles hands back the dialog's TooMany choice and leaves paths empty.
    EXPECT_EQ(ChooseDicomFiles(nullptr, paths), FileChoice::TooMany);
    SetOpenFileDialogForTests({});
    EXPECT_EQ(paths.GetLength(), 0);
}

TEST(OpenFiles, SelectionBuffersAreReadWithinTheirCapacity)
{
    // ok starts true, so each EXPECT_FALSE shows that the split itself wrote false.
    bool ok = true;
    // The folder is the drive itself: no second separator.
    EXPECT_EQ(Split(L"C:\\\0a.dcm\0\0", 11, 4), (std::vector<std::string>{"C:\\a.dcm"}));
    // No closing empty name inside the capacity.
    EXPECT_TRUE(Split(L"C:\\d\0a.dcm\0b.dcm", 16, 5, &ok).empty());
    // The 16 characters end right after "b.dcm", with no NUL at all.
    EXPECT_FALSE(ok);
    // Offsets outside the buffer or at its start.
    EXPECT_TRUE(Split(L"C:\\d\0a.dcm\0\0", 12, 12, &ok).empty());
    // An offset of 12 equals the capacity, and an offset of 0 leaves no folder.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Split(L"C:\\d\0a.dcm\0\0", 12, 0, &ok).empty());
    EXPECT_FALSE(ok);
    // No name at all.
    EXPECT_TRUE(Split(L"C:\\d\0\0", 6, 5, &ok).empty());
    // Offset 5 lands on the closing NUL, so there is no name.
    EXPECT_FALSE(ok);
}

namespace {

// One record for each shell open the code under test asks for.
struct Started
{
    std::wstring file, parameters, folder;
};

// A launcher file in the program's folder for the length of a test.
class LauncherFile
{
  public:
    // A small file in the module folder is enough for the launcher to be found. The destructor
    // deletes it again.
    LauncherFile() : path_(std::string(GXUtil::GetModulePath().c_str()) + "Quillkit.exe")
    {
        std::ofstream(path_) << "MZ";
    }
    ~LauncherFile() { DeleteFileA(path_.c_str()); }

  private:
    std::string path_;
};

} // namespace

TEST(CompanionTools, StartedByFullPathFromTheProgramFolderWithQuotedParameters)
{
    std::vector<Started> started;
    SetShellOpenForTests(
        [&](const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
            started.push_back({file, parameters, folder});
        });
    // The module path ends with its separator, since the expected file is this folder plus the
    // file name.
    const std::wstring folder = GXUtil::GetModulePath().c_wstr();
    {
        LauncherFile launcher;
        EXPECT_TRUE(StartCompanionTool(L"histogram", L"C:\\my studies\\a.dcm"));
        EXPECT_TRUE(StartCompanionTool(L"editor", L""));
        // A quote in the argument makes the start fail, so only two opens are recorded.
        EXPECT_FALSE(StartCompanionTool(L"histogram", L"C:\\odd\"name")); // cannot be one argument
    }
    // Outside the block the launcher file is gone, so the start fails.
    EXPECT_FALSE(StartCompanionTool(L"editor", L"")); // no launcher: nothing started
    SetShellOpenForTests({});

    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].file, folder + L"Quillkit.exe");
    EXPECT_EQ(started[0].parameters, L"\"histogram\" \"C:\\my studies\\a.dcm\"");
    EXPECT_EQ(started[0].folder, folder);
    // An empty second argument is left out rather than passed as an empty quoted text.
    EXPECT_EQ(started[1].parameters, L"\"editor\"");
}

TEST(CompanionTools, HistogramButtonAndAppMenuStartTheirTools)
{
    std::vector<Started> started;
    SetShellOpenForTests(
        [&](const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
            started.push_back({file, parameters, folder});
        });
    LauncherFile launcher;
    FakeImagora control;
    ToolbarFixture toolbar(&control);
    // View buttons such as histBtn start disabled by the skin. appBtn is enabled either way.
    toolbar.bar().EnableButtons(true);
    toolbar.Click(L"histBtn"); // no image shown: the tool alone
    toolbar.Click(L"appBtn", Where::Body, L"OrvaTools DICOM Converter");
    SetShellOpenForTests({});
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].parameters, L"\"histogram\"");
    EXPECT_EQ(started[1].parameters, L"\"converter\"");
    EXPECT_TRUE(control.calls.empty());
}
