// The download window and its thread against a local server, with the shell's Downloads
// folder moved to a temporary folder.
// Winsock before windows.h.
#include "UpdateTestUtil.h"

#include "MainWindow.h"
#include "ViewerTestUtil.h"
#include "ViewerUpdateWindow.h"

#include <GXUtil.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <map>
#include <memory>
#include <thread>

namespace {

// One mebibyte, 1048576 bytes; the sizes below are whole multiples, so the progress texts come out
// as round MB figures.
constexpr size_t kMB = 1024 * 1024;

// Bytes that are not all alike, so that a shifted or partial copy shows.
std::string Installer(size_t size)
{
    std::string body(size, '\0');
    // i = 0 gives 'a', 1 gives 'h' and 2 gives 'o'. The i / 1000 term shifts the 26-letter cycle
    // every thousand bytes, so an offset copy does not match.
    for (size_t i = 0; i < size; ++i)
        body[i] = char('a' + (i * 7 + i / 1000) % 26);
    return body;
}

// Sets only the body and leaves the reply's other fields at their defaults; tests then change the
// status, length or pause.
TestHttpReply Body(std::string body)
{
    TestHttpReply reply;
    reply.body = std::move(body);
    return reply;
}

// An offer of version 1.8.0 that names the installer file and its URL, with the other two texts
// empty.
UpdateTexts Offer(const std::string& file, const std::string& url)
{
    return UpdateTexts{"1.8.0", file, "", url, ""};
}

// Opens nothing; remembers what it was asked to open (on the download thread).
struct OpenRecorder
{
    // Shared, so the open lambda keeps the list alive after the recorder or window is gone, and
    // the test still sees what was pushed.
    std::shared_ptr<std::vector<std::wstring>> opened = std::make_shared<std::vector<std::wstring>>();

    // With signatureVerifies false, verify stays as InstallerActions sets it.
    InstallerActions Actions(bool signatureVerifies) const
    {
        InstallerActions actions;
        if (signatureVerifies)
            actions.verify = [](HANDLE, const std::wstring&) { return true; };
        // The pointer is copied into the lambda instead of capturing this.
        auto list = opened;
        // Records the path and reports success, so a run ends as Opened without starting anything.
        actions.open = [list](const std::wstring& path) {
            list->push_back(path);
            return true;
        };
        return actions;
    }
};

// The Downloads folder as the shell names it.
std::wstring KnownDownloadsFolder()
{
    wchar_t* path = nullptr;
    // KF_FLAG_DONT_VERIFY asks for the path without checking that the folder exists.
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DONT_VERIFY, nullptr, &path);
    // On failure the placeholder cannot match a real folder, so an assertion comparing paths fails
    // instead of crashing.
    const std::wstring folder = SUCCEEDED(result) && path ? path : L"<none>";
    // CoTaskMemFree accepts null, so this also runs when the call failed.
    CoTaskMemFree(path);
    return folder;
}

// Counts the messages that a download job posts to its window.
class MessageCounter
{
  public:
    // A message-only window (HWND_MESSAGE) receives posted messages without being shown. A second
    // counter's RegisterClassW fails because the class already exists, and CreateWindowW still
    // finds that class.
    MessageCounter()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Count;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DownloadMessageCounter";
        RegisterClassW(&windowClass);
        m_window = CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        // Messages sent while CreateWindowW runs arrive before this is stored; Count skips them
        // through its null check.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageCounter() { DestroyWindow(m_window); }
    // Lets the counter stand wherever an HWND is expected, such as the job's window.
    operator HWND() const { return m_window; }
    // Zero for a message never seen; at() is used because the method is const.
    int Of(UINT message) const { return m_counts.count(message) ? m_counts.at(message) : 0; }

  private:
    // Counts every message once the pointer is stored, then leaves the handling to DefWindowProcW.
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (auto* counter = reinterpret_cast<MessageCounter*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            ++counter->m_counts[message];
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    std::map<UINT, int> m_counts;
};

} // namespace

TEST(UpdateWindow, SizesAndPercentOfTheProgressLine)
{
    struct Case
    {
        double total;
        double received;
        int percent;
        const wchar_t* text;
    };
    // Sizes up to 1024 KB show as whole KB rounded down, and larger sizes as MB with two decimals.
    // So 12345 bytes shows 12 KB, 1048575 bytes shows 1023 KB, and 1025 KB shows 1.00 MB. The
    // percent is also rounded down: 500 of 900 is 55.6 and shows 55. With a total of 0 the percent
    // is 1.
    const Case cases[] = {
        {10.0 * kMB, 3.0 * kMB, 30, L"3.00 MB/10.00 MB"},
        {900.0 * 1024, 500.0 * 1024, 55, L"500 KB/900 KB"},
        {0, 12345, 1, L"12 KB/0 KB"},
        {1024.0 * 1024, 1024.0 * 1024 - 1, 99, L"1023 KB/1024 KB"},
        {1025.0 * 1024, 1025.0 * 1024, 100, L"1.00 MB/1.00 MB"},
    };
    for (const Case& c : cases) {
        // The expected text is streamed as the failure note, so a mismatch names its case.
        EXPECT_EQ(DownloadPercent(c.total, c.received), c.percent) << c.text;
        EXPECT_EQ(DownloadSizeText(c.received) + L"/" + DownloadSizeText(c.total), c.text);
    }
}

TEST(UpdateWindow, SavesTheInstallerInTheDownloadsFolderUnderItsLastNameAndOpensIt)
{
    TempDownloads downloads;
    // The redirected Downloads folder does not exist yet, so the download has to create it.
    ASSERT_FALSE(TempFolder::Exists(downloads.Path()));
    const std::string installer = Installer(300000);
    TestHttpServer server(Body(installer));
    OpenRecorder recorder;
    MessageBoxAnswerer boxes;

    // The offered name mixes relative parts and both kinds of slash; only its last component may
    // become the saved file's name.
    const UpdateTexts texts = Offer("..\\sub/dir\\OrvaSetup-1.8.0.exe", server.Url("/files/setup.exe"));
    // The outcome is returned, so the checks after it see the finished download.
    EXPECT_EQ(RunUpdateWindow(nullptr, texts, recorder.Actions(true)), DownloadOutcome::Opened);

    const std::wstring target = downloads.Path() + L"\\OrvaSetup-1.8.0.exe";
    EXPECT_EQ(TempFolder::ReadWholeFile(target), installer);
    EXPECT_EQ(*recorder.opened, std::vector<std::wstring>{target});
    EXPECT_TRUE(MessageBoxAnswerer::Texts().empty());
    // Exactly one request, for the offered path: the URL is fetched as given.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/files/setup.exe");
}

TEST(UpdateWindow, ShowsTheNameAndProgressAndClosingItCancels)
{
    TempDownloads downloads;
    TestHttpReply reply = Body(Installer(10 * kMB));
    // The server sends 3 MB and then waits, so the progress stays at 30 percent and 3.00 MB/10.00
    // MB.
    reply.pauseAfter = 3 * kMB;
    TestHttpServer server(reply);
    OpenRecorder recorder;
    ViewerUpdateWindow window(Offer("OrvaSetup.exe", server.Url("/setup.exe")), recorder.Actions(true));
    // Created with zero size, so the 480 by 180 checked below comes from the window itself.
    ASSERT_NE(window.Create(nullptr, L"Update", WS_POPUP, 0, 0, 0, 0, 0), nullptr);
    RECT rc{};
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.right - rc.left, 480);
    EXPECT_EQ(rc.bottom - rc.top, 180);

    dui::PaintManager& pm = window.GetPaintManager();
    auto* progress = dynamic_cast<dui::Progress*>(pm.FindControl(L"progress"));
    dui::Control* value = pm.FindControl(L"progressValueLabel");
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(progress->GetMaxValue(), 100);
    // PumpUntil runs the message loop, so the job's posted progress reaches the label.
    EXPECT_TRUE(PumpUntil([&] { return value->GetText() == L"3.00 MB/10.00 MB"; }));
    EXPECT_EQ(progress->GetValue(), 30);
    EXPECT_EQ(pm.FindControl(L"downloadFileNameLabel")->GetText(), L"OrvaSetup.exe");
    const std::wstring target = downloads.Path() + L"\\OrvaSetup.exe";
    // While the download runs, the final name does not exist.
    EXPECT_FALSE(TempFolder::Exists(target));

    // The server still holds back the rest: the cancel alone ends the download.
    const std::shared_ptr<DownloadJob> job = window.GetJob();
    // SendMessageW handles WM_CLOSE before it returns, so the window is already gone at the next
    // check.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(window.GetHWND(), nullptr);
    // The shared pointer taken before the close keeps the job readable after its window is
    // destroyed.
    EXPECT_TRUE(PumpUntil([&] { return job->GetOutcome() != DownloadOutcome::Running; }));
    EXPECT_EQ(job->GetOutcome(), DownloadOutcome::Cancelled);
    EXPECT_TRUE(recorder.opened->empty());
    EXPECT_FALSE(TempFolder::Exists(target));
    // Neither the final file nor its .part file is left behind.
    EXPECT_FALSE(TempFolder::Exists(target + L".part"));
}

TEST(UpdateWindow, WithoutASizeFromTheServerTheProgressStaysAtOne)
{
    TempDownloads downloads;
    TestHttpReply reply = Body(Installer(900 * 1024));
    // Without a length the total reads as 0, so the label shows received/0 KB and the bar stays at
    // 1.
    reply.withLength = false;
    // A whole number of the download's 64 KB reads: Wine's WinHTTP fills each read
    // before it returns when the server gives no size.
    reply.pauseAfter = 512 * 1024;
    TestHttpServer server(reply);
    OpenRecorder recorder;
    ViewerUpdateWindow window(Offer("OrvaSetup.exe", server.Url("/setup.exe")), recorder.Actions(true));
    ASSERT_NE(window.Create(nullptr, L"Update", WS_POPUP, 0, 0, 0, 0, 0), nullptr);
    dui::PaintManager& pm = window.GetPaintManager();
    auto* progress = dynamic_cast<dui::Progress*>(pm.FindControl(L"progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(
        PumpUntil([&] { return pm.FindControl(L"progressValueLabel")->GetText() == L"512 KB/0 KB"; }));
    EXPECT_EQ(progress->GetValue(), 1);

    const std::shared_ptr<DownloadJob> job = window.GetJob();
    // Escape is posted, not sent, so the close happens inside the pump loop below.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([&] { return window.GetHWND() == nullptr; }));
    // Released only after the window is gone; the job must still end as Cancelled and not finish
    // the file.
    server.Release();
    EXPECT_TRUE(PumpUntil([&] { return job->GetOutcome() != DownloadOutcome::Running; }));
    EXPECT_EQ(job->GetOutcome(), DownloadOutcome::Cancelled);
    EXPECT_TRUE(recorder.opened->empty());
}

TEST(UpdateWindow, AnUnsignedInstallerIsKeptButNotOpenedAndTheUserIsTold)
{
    TempDownloads downloads;
    // The body starts with MZ like an executable but carries no signature.
    TestHttpServer server(Body("MZ" + Installer(5000)));
    OpenRecorder recorder;
    MessageBoxAnswerer boxes;
    const UpdateTexts texts = Offer("OrvaSetup.exe", server.Url("/setup.exe"));
    // verify is left unset here; the run ends as NotVerified, and the file is kept.
    EXPECT_EQ(RunUpdateWindow(nullptr, texts, recorder.Actions(false)), DownloadOutcome::NotVerified);
    EXPECT_TRUE(recorder.opened->empty());
    EXPECT_TRUE(TempFolder::Exists(downloads.Path() + L"\\OrvaSetup.exe"));
    ASSERT_EQ(MessageBoxAnswerer::Texts().size(), 1u);
    EXPECT_NE(MessageBoxAnswerer::Texts()[0].find(L"no valid code signature"), std::wstring::npos);
}

TEST(UpdateWindow, AFailedDownloadOpensNothingAndTheUserIsTold)
{
    TempDownloads downloads;
    TestHttpReply missing = Body("not here");
    missing.status = "404 Not Found";
    TestHttpServer notFound(missing);
    TestHttpServer installer(Body(Installer(1000)));
    struct Case
    {
        std::string file;
        std::string url;
    };
    // A 404, a server nobody listens on, a non-HTTP scheme, a .bat name and a folder-shaped name
    // each have to fail.
    const std::vector<Case> cases{
        {"OrvaSetup.exe", notFound.Url("/setup.exe")},
        {"OrvaSetup.exe", TestHttpServer::DeadUrl() + "/setup.exe"},
        {"OrvaSetup.exe", "ftp://example.com/setup.exe"},
        {"evil.bat", installer.Url("/setup.exe")},
        {"C:\\Windows\\", installer.Url("/setup.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.url);
        OpenRecorder recorder;
        // Made once per case, to match the one-box check below.
        MessageBoxAnswerer boxes;
        EXPECT_EQ(RunUpdateWindow(nullptr, Offer(c.file, c.url), recorder.Actions(true)),
                  DownloadOutcome::Failed);
        EXPECT_TRUE(recorder.opened->empty());
        // No case leaves a file under the expected name.
        EXPECT_FALSE(TempFolder::Exists(downloads.Path() + L"\\OrvaSetup.exe"));
        ASSERT_EQ(MessageBoxAnswerer::Texts().size(), 1u);
        EXPECT_NE(MessageBoxAnswerer::Texts()[0].find(L"could not be downloaded"), std::wstring::npos);
    }
    // Both bad names are refused before any request, so the working server is never asked.
    EXPECT_TRUE(installer.Requests().empty());
}

TEST(UpdateWindow, TheNoticesUpdateButtonRunsItOverTheMainWindow)
{
    TempDownloads downloads;
    TestHttpServer server(Body("MZ" + Installer(5000)));
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // The handoff carries the offer to the main window, which shows its notice once the messages
    // are pumped.
    ASSERT_TRUE(window.GetUpdateHandoff()->Post(Offer("OrvaSetup.exe", server.Url("/setup.exe"))));
    Pump();
    ASSERT_TRUE(IsWindowVisible(window.GetNotifyWindow()));

    // The real signature check refuses the unsigned file.
    MessageBoxAnswerer boxes;
    // Sent, so the download has run and ended before SendMessageW returns; the checks below need
    // no pumping.
    SendMessageW(window, NotifyWindow::kShowUpdateMessage, 0, 0);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(TempFolder::Exists(downloads.Path() + L"\\OrvaSetup.exe"));
    ASSERT_EQ(MessageBoxAnswerer::Texts().size(), 1u);
    EXPECT_NE(MessageBoxAnswerer::Texts()[0].find(L"no valid code signature"), std::wstring::npos);
    // The main window is enabled again and no update window remains after the refusal.
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(FindWindowW(L"ViewerUpdateWindow", nullptr), nullptr);
}

TEST(UpdateWindow, TheInstallerLandsInTheDownloadsFolderTheShellNamesWhereverItWasMoved)
{
    // A moved folder and an installer name that no Western code page spells.
    TempDownloads downloads(L"\u0417\u0430\u0433\u0440\u0443\u0437\u043A\u0438");
    // The shell has to report the moved folder first, or the test would not show where the file
    // lands.
    ASSERT_EQ(KnownDownloadsFolder(), downloads.Path());
    const std::wstring name = L"\u0423\u0441\u0442\u0430\u043D\u043E\u0432\u043A\u0430-1.8.0.exe";
    const std::string installer = Installer(200000);
    TestHttpServer server(Body(installer));
    OpenRecorder recorder;
    MessageBoxAnswerer boxes;
    // The offer carries the name as a narrow string; the file must appear under the wide name
    // above.
    const std::string nameUtf8 =
        "\xD0\xA3\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0-1.8.0.exe";
    EXPECT_EQ(RunUpdateWindow(nullptr, Offer(nameUtf8, server.Url("/setup.exe")), recorder.Actions(true)),
              DownloadOutcome::Opened);

    // The target is built from the shell's answer, not from TempDownloads.
    const std::wstring target = KnownDownloadsFolder() + L"\\" + name;
    EXPECT_EQ(TempFolder::ReadWholeFile(target), installer);
    EXPECT_EQ(*recorder.opened, std::vector<std::wstring>{target});
    EXPECT_TRUE(MessageBoxAnswerer::Texts().empty());
}

TEST(DownloadJob, CancellingHalfWayThroughASlowAnswerEndsTheThreadAndLeavesNothing)
{
    TempDownloads downloads;
    TestHttpReply reply = Body(Installer(50 * kMB));
    reply.pauseAfter = 25 * kMB; // then nothing more until the server is released
    TestHttpServer server(reply);
    OpenRecorder recorder;
    const auto job = std::make_shared<DownloadJob>(nullptr, Offer("OrvaSetup.exe", server.Url("/setup.exe")),
                                                   recorder.Actions(true));
    // A manual-reset event set when Run returns, so the wait below can time out instead of join
    // blocking for good.
    const HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread thread([&] {
        job->Run();
        SetEvent(ended);
    });
    // The second value is the bytes received; at the 25 MB pause the job is waiting for data the
    // server holds back.
    EXPECT_TRUE(PumpUntil([&] { return job->GetProgress().second >= 25.0 * kMB; }));
    job->Cancel();

    // A watchdog only: the thread returns at once, long before it runs out.
    const bool returned = WaitForSingleObject(ended, 60000) == WAIT_OBJECT_0;
    EXPECT_TRUE(returned) << "the download still waits for the server";
    // Released before join, so the thread and the server can finish even if the wait timed out.
    server.Release();
    thread.join();
    CloseHandle(ended);
    EXPECT_EQ(job->GetOutcome(), DownloadOutcome::Cancelled);
    EXPECT_TRUE(recorder.opened->empty());
    const std::wstring target = downloads.Path() + L"\\OrvaSetup.exe";
    // The target path stays set even though no file was kept.
    EXPECT_EQ(job->GetTargetPath(), target);
    EXPECT_FALSE(TempFolder::Exists(target));
    EXPECT_FALSE(TempFolder::Exists(target + L".part"));
}

TEST(DownloadJob, ATenMegabyteDownloadPostsFewerThanTwoHundredProgressMessages)
{
    TempDownloads downloads;
    TestHttpServer server(Body(Installer(10 * kMB)));
    OpenRecorder recorder;
    MessageCounter window;
    const auto job = std::make_shared<DownloadJob>(window, Offer("OrvaSetup.exe", server.Url("/setup.exe")),
                                                   recorder.Actions(true));
    // The job runs on its own thread, and its messages arrive through PumpUntil.
    StartDownloadThread(job);
    // The finished message is posted after the others, so once it is counted the earlier posts
    // have been counted too.
    EXPECT_TRUE(PumpUntil([&] { return window.Of(DownloadJob::kFinishedMessage) == 1; }));
    EXPECT_EQ(job->GetOutcome(), DownloadOutcome::Opened);
    EXPECT_EQ(job->GetProgress(), std::make_pair(10.0 * kMB, 10.0 * kMB));
    EXPECT_GT(window.Of(DownloadJob::kProgressMessage), 0);
    // Progress is thrown out in bursts: 10 MB must bring fewer than 200 progress messages.
    EXPECT_LT(window.Of(DownloadJob::kProgressMessage), 200);
    EXPECT_EQ(window.Of(DownloadJob::kFileNameMessage), 1);
}

TEST(DownloadJob, ProgressOfManyBlocksInAMomentIsPostedOnlyAFewTimes)
{
    MessageCounter window;
    // No thread and no fetch: OnProgress is called directly with made-up figures.
    DownloadJob job(window, Offer("OrvaSetup.exe", "http://127.0.0.1/setup.exe"), InstallerActions());
    // 10 MB in 1 KB blocks, told far faster than ten times a second.
    for (int block = 1; block <= 10240; ++block)
        job.OnProgress(10.0 * kMB, block * 1024.0);
    // Pump delivers whatever OnProgress posted.
    Pump();
    EXPECT_GT(window.Of(DownloadJob::kProgressMessage), 0);
    EXPECT_LT(window.Of(DownloadJob::kProgressMessage), 200);
    // The last figures are kept even when their message was skipped.
    EXPECT_EQ(job.GetProgress(), std::make_pair(10.0 * kMB, 10.0 * kMB));
}
