// The program itself, started as a process on pydicom's folders and closed with its
// windows open.
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// OrvaView.exe beside the test program.
std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps everything up to and including the last slash or backslash. With neither, npos + 1
    // wraps to 0 and only the program name is left.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"OrvaView.exe";
}

// Starts the program with the given arguments. The destructor ends it with code 99 if it is still
// running, so a failed test does not leave the process behind.
struct Program
{
    PROCESS_INFORMATION process{};
    HWND main = nullptr;

    explicit Program(const std::wstring& arguments)
    {
        std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command line, so a mutable std::wstring's buffer is
        // passed; on failure the handles are zeroed so tests can check hProcess.
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            process = PROCESS_INFORMATION{};
    }
    ~Program()
    {
        if (process.hProcess && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Its main window with a child of that class shown; false after a minute.
    bool WaitForShownChild(const wchar_t* childClass)
    {
        // Each poll searches again, since the main window may not exist yet; main keeps the last
        // window found, so tests can post to it.
        return PumpUntil([&] {
            main = FindMainWindow();
            HWND child = main ? FindWindowExW(main, nullptr, childClass, nullptr) : nullptr;
            return child && IsWindowVisible(child);
        });
    }
    // The exit code once it has ended, else STILL_ACTIVE after a minute.
    DWORD WaitForExit()
    {
        // 60000 ms is the minute. If the process is still running, GetExitCodeProcess reports
        // STILL_ACTIVE, which never equals the expected 0.
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

  private:
    // EnumWindows walks the top-level windows. The callback stops at the first one that belongs to
    // this process and has the class WinfwWindow by returning FALSE. The handle comes back through
    // the Search passed as LPARAM.
    HWND FindMainWindow()
    {
        struct Search
        {
            DWORD processId;
            HWND found;
        } search{process.dwProcessId, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM context) -> BOOL {
                auto* search = reinterpret_cast<Search*>(context);
                DWORD owner = 0;
                GetWindowThreadProcessId(hwnd, &owner);
                wchar_t name[64] = {};
                GetClassNameW(hwnd, name, 64);
                if (owner != search->processId || std::wstring(name) != L"WinfwWindow")
                    return TRUE;
                search->found = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};

} // namespace

TEST(ViewerProgram, ClosingWithTheListAndTheControlShownEndsWithZero)
{
    Program program(L"\"" + Wide(WindowsPath(TestFile("dicomdirtests"))) + L"\"");
    ASSERT_NE(program.process.hProcess, nullptr);
    // Both children must be shown before the close, so the exit path runs with the list and the
    // control open.
    ASSERT_TRUE(program.WaitForShownChild(L"ViewerSeriesList"));
    ASSERT_TRUE(program.WaitForShownChild(L"GXMainWindowClass"));
    PostMessageW(program.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

TEST(ViewerProgram, ClosingWhileALoadRunsEndsWithZero)
{
    // Every file of pydicom's test folder: the load is still running when the list shows.
    Program program(L"\"" + Wide(WindowsPath(std::string(ORVA_TEST_DATA) + "/test_files")) + L"\"");
    ASSERT_NE(program.process.hProcess, nullptr);
    // Closing as soon as the list shows, with that large folder still loading, checks that the
    // exit does not wait for the load to finish.
    ASSERT_TRUE(program.WaitForShownChild(L"ViewerSeriesList"));
    PostMessageW(program.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}
