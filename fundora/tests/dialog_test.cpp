#include "GXDialog.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Once the dialog titled title shows up, types name into its file name box when name is
// given, then presses button, and presses Cancel each minute the dialog stays open. It keeps
// looking until the test's call has returned: a loaded machine may take long to show
// the dialog, and a dialog shown after the presser gave up would wait for ever.
class DialogPresser
{
  public:
    DialogPresser(const wchar_t* title, int button, std::wstring name = std::wstring())
        : m_thread([this, title, button, name] {
              HWND dialog = WaitFor([title] {
                  HWND found = FindWindowW(L"#32770", title);
                  return found && IsWindowVisible(found) ? found : nullptr;
              });
              if (!dialog)
                  return;
              if (!name.empty())
                  SendMessageW(GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, LPARAM(name.c_str()));
              Press(dialog, button);
              m_pressed = true;
              for (int attempt = 0; !m_callReturned && IsWindow(dialog); ++attempt) {
                  Sleep(50);
                  if (attempt % 1200 == 1199)
                      Press(dialog, IDCANCEL);
              }
          })
    {
    }
    // Runs once the dialog's caller has returned (the presser is made before the call).
    ~DialogPresser()
    {
        m_callReturned = true;
        m_thread.join();
    }
    bool Pressed() const { return m_pressed; }

  private:
    static constexpr int kFileNameBox = 1152;

    template <typename Probe> HWND WaitFor(Probe probe)
    {
        for (; !m_callReturned; Sleep(50))
            if (HWND result = probe())
                return result;
        return nullptr;
    }

    static void Press(HWND dialog, int button)
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
    }

    std::atomic<bool> m_pressed{false};
    std::atomic<bool> m_callReturned{false};
    std::thread m_thread;
};

std::string Ansi(const std::wstring& wide)
{
    return GXString(wide.c_str()).c_str();
}

} // namespace

TEST(GXDialog, TestsOfCallersCanStandInForThePicker)
{
    HWND seenOwner = nullptr;
    std::string seenTitle, seenStart;
    int lengthSeen = -1;
    GXDialog::SetBrowseForFolderForTests(
        [&](HWND owner, const char* title, const char* start, GXArray<GXString>& folders) {
            seenOwner = owner;
            seenTitle = title;
            seenStart = start;
            lengthSeen = folders.GetLength();
            folders.Add("C:\\studies\\mr");
            return true;
        });
    GXArray<GXString> folders;
    folders.Add("stale");
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_TRUE(GXDialog::BrowseForFolder(owner, "Select folder", "C:\\studies", folders));
    GXDialog::SetBrowseForFolderForTests(nullptr);

    EXPECT_EQ(seenOwner, owner);
    EXPECT_EQ(seenTitle, "Select folder");
    EXPECT_EQ(seenStart, "C:\\studies");
    EXPECT_EQ(lengthSeen, 0);
    ASSERT_EQ(folders.GetLength(), 1);
    EXPECT_STREQ(folders.GetValue(0).c_str(), "C:\\studies\\mr");
}

TEST(GXDialog, CancellingTheShellPickerChoosesNothing)
{
    TempFolder start;
    GXArray<GXString> folders;
    DialogPresser cancel(L"Cancel this folder picker", IDCANCEL);
    EXPECT_FALSE(
        GXDialog::BrowseForFolder(nullptr, "Cancel this folder picker", Ansi(start.Path()).c_str(), folders));
    EXPECT_TRUE(cancel.Pressed());
    EXPECT_EQ(folders.GetLength(), 0);
}

// A bare name typed into the picker is taken in the folder it shows, so getting the
// sub-folder back shows that the picker opened in the start folder.
TEST(GXDialog, TheShellPickerOpensInTheStartFolderAndGivesTheChoice)
{
    TempFolder start;
    ASSERT_TRUE(CreateDirectoryW((start / L"chosen").c_str(), nullptr));
    GXArray<GXString> folders;
    DialogPresser choose(L"Choose a folder", IDOK, L"chosen");
    EXPECT_TRUE(GXDialog::BrowseForFolder(nullptr, "Choose a folder", Ansi(start.Path()).c_str(), folders));
    EXPECT_TRUE(choose.Pressed());
    ASSERT_EQ(folders.GetLength(), 1);
    EXPECT_EQ(std::string(folders.GetValue(0).c_str()), Ansi(start / L"chosen"));
}
