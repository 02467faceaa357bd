// Winsock before windows.h.
#include "TestHttpServer.h"

#include "GXNet.h"
#include "GXUtil.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Records each progress report and the ID of the thread that made it, so the tests can check
// values, order and the calling thread.
class RecordingCallback : public INetCallback
{
  public:
    void OnProgress(double total, double received) override
    {
        calls.emplace_back(total, received);
        threadIds.push_back(GetCurrentThreadId());
    }
    std::vector<std::pair<double, double>> calls;
    std::vector<DWORD> threadIds;
};

// 300 000 bytes that are not all alike, so that a shifted or partial copy shows.
std::string Body()
{
    // The character depends on both i·7 and i/1000, so neighbouring bytes differ and each block of
    // 1000 is shifted. For example, byte 1 is 'h' and byte 1000 is 'h' as well, by another route.
    std::string body(300000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char('a' + (i * 7 + i / 1000) % 26);
    return body;
}

// A reply with exactly these header fields (no Content-Length of its own).
TestHttpReply Reply(const std::string& status, const std::string& fields, const std::string& body)
{
    TestHttpReply reply;
    reply.status = status;
    reply.fields = fields;
    reply.body = body;
    // Each test writes its own Content-Length into the header fields, or leaves it out, so the
    // server must not add one.
    reply.withLength = false;
    return reply;
}

class GXNetTest : public ::testing::Test
{
  protected:
    // Both targets name setup.exe in the temporary folder. Target gives the narrow form for the
    // char overload, and TargetW gives the wide form.
    std::string Target() const { return GXString((m_folder / L"setup.exe").c_str()).c_str(); }
    std::wstring TargetW() const { return m_folder / L"setup.exe"; }

    TempFolder m_folder;
    RecordingCallback m_progress;
};

// Every report must give the same total, and the received count must strictly increase. The last
// received count must equal the given value. The tests expect a total of 0 when the server sends
// no length.
void ExpectRisingProgress(const RecordingCallback& progress, double total, double last)
{
    ASSERT_FALSE(progress.calls.empty());
    double previous = 0;
    for (const auto& [callTotal, received] : progress.calls) {
        EXPECT_EQ(callTotal, total);
        EXPECT_GT(received, previous);
        previous = received;
    }
    EXPECT_EQ(progress.calls.back().second, last);
}

} // namespace

TEST_F(GXNetTest, ACompleteDownloadLandsUnderTheTargetName)
{
    const std::string body = Body();
    TestHttpServer server(Reply("200 OK", "Content-Length: 300000\r\n", body));
    // The query string must reach the server unchanged in the request line.
    EXPECT_EQ(GXNet::Download(server.Url("/files/setup.exe?v=1.7.1").c_str(), Target().c_str(), &m_progress),
              GXNet::Complete);
    ASSERT_EQ(server.Requests().size(), 1u);
    // rfind with position 0 can only match at the start, so this checks that the request line
    // begins the request head.
    EXPECT_EQ(server.Requests()[0].head.rfind("GET /files/setup.exe?v=1.7.1 HTTP/1.1\r\n", 0), 0u);
    EXPECT_TRUE(TempFolder::ReadWholeFile(TargetW()) == body);
    // No .part file may remain next to the target after a complete download.
    EXPECT_FALSE(TempFolder::Exists(TargetW() + L".part"));
    ExpectRisingProgress(m_progress, 300000.0, 300000.0);
    // Progress must be reported on the thread that called Download, which is the test's own
    // thread.
    for (DWORD id : m_progress.threadIds)
        EXPECT_EQ(id, GetCurrentThreadId());
}

TEST_F(GXNetTest, WithoutContentLengthTheDownloadEndsWithTheConnection)
{
    const std::string body = Body();
    TestHttpServer server(Reply("200 OK", "", body));
    EXPECT_EQ(GXNet::Download(server.Url("/setup.exe").c_str(), Target().c_str(), &m_progress),
              GXNet::Complete);
    EXPECT_TRUE(TempFolder::ReadWholeFile(TargetW()) == body);
    ExpectRisingProgress(m_progress, 0.0, 300000.0);
}

TEST_F(GXNetTest, AnAbortedTransferLeavesNoFileAndKeepsAnOlderOne)
{
    TempFolder::WriteFile(TargetW(), "older installer");
    const std::string body = Body();
    // The server announces 300000 bytes but sends only 100000 and then closes. Download should
    // return Incomplete and leave the older file's content as it was.
    TestHttpServer server(Reply("200 OK", "Content-Length: 300000\r\n", body.substr(0, 100000)));
    EXPECT_EQ(GXNet::Download(server.Url("/setup.exe").c_str(), Target().c_str(), &m_progress),
              GXNet::Incomplete);
    EXPECT_EQ(TempFolder::ReadWholeFile(TargetW()), "older installer");
    EXPECT_FALSE(TempFolder::Exists(TargetW() + L".part"));
    for (const auto& call : m_progress.calls)
        EXPECT_LE(call.second, 100000.0);
}

TEST_F(GXNetTest, ACancelFromAnotherThreadStopsAStalledTransferAndKeepsAnOlderFile)
{
    // What the download thread has received so far.
    class ReceivedBytes : public INetCallback
    {
      public:
        // The value is atomic because the download thread writes it while the test thread polls
        // it.
        void OnProgress(double, double received) override { m_received = received; }
        double Get() const { return m_received; }

      private:
        std::atomic<double> m_received{0};
    };

    TempFolder::WriteFile(TargetW(), "older installer");
    const std::string body = Body();
    TestHttpReply reply = Reply("200 OK", "Content-Length: 300000\r\n", body);
    reply.pauseAfter = 100000; // then nothing more until the server is released
    TestHttpServer server(reply);
    GXNetCancel cancel;
    ReceivedBytes progress;
    // This is a manual-reset event, created unsignalled. It is set when Download returns, so the
    // polling loop also stops if the download ends before the pause.
    const HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The result starts as Complete, so a Cancelled result can only come from Download itself.
    int result = GXNet::Complete;
    std::thread download([&] {
        result = GXNet::Download(server.Url("/setup.exe").c_str(), TargetW(), &progress, &cancel);
        SetEvent(ended);
    });
    // Everything before the pause has arrived: the download now waits for the server.
    const ULONGLONG giveUp = GetTickCount64() + 60000;
    // The loop waits for all 100000 bytes before the pause, for up to 60 s. Each wait on the event
    // also lets 10 ms pass between checks.
    while (progress.Get() < 100000 && GetTickCount64() < giveUp &&
           WaitForSingleObject(ended, 10) == WAIT_TIMEOUT) {
    }
    cancel.Cancel();

    // A watchdog only: the download returns at once, long before it runs out.
    EXPECT_EQ(WaitForSingleObject(ended, 60000), WAIT_OBJECT_0) << "the download still waits for the server";
    // The server is released only after the check above. The download's return therefore cannot be
    // caused by the server sending more data.
    server.Release();
    download.join();
    CloseHandle(ended);
    // Exactly the bytes sent before the pause were reported, and nothing after the cancel.
    EXPECT_EQ(progress.Get(), 100000.0);
    EXPECT_EQ(result, GXNet::Cancelled);
    EXPECT_TRUE(cancel.IsCancelled());
    EXPECT_EQ(TempFolder::ReadWholeFile(TargetW()), "older installer");
    EXPECT_FALSE(TempFolder::Exists(TargetW() + L".part"));
}

TEST_F(GXNetTest, ACancelledDownloadDoesNotStart)
{
    TestHttpServer server(Reply("200 OK", "Content-Length: 4\r\n", "data"));
    GXNetCancel cancel;
    // A cancel made before the call must stop Download before it connects. No request, file or
    // progress report may result.
    cancel.Cancel();
    EXPECT_EQ(GXNet::Download(server.Url("/setup.exe").c_str(), TargetW(), &m_progress, &cancel),
              GXNet::Cancelled);
    EXPECT_FALSE(TempFolder::Exists(TargetW()));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(m_progress.calls.empty());
}

TEST_F(GXNetTest, AnErrorStatusIsAFailure)
{
    // The error reply carries a body. That body must not be saved under the target or .part name.
    TestHttpServer server(Reply("404 Not Found", "Content-Length: 9\r\n", "not found"));
    EXPECT_EQ(GXNet::Download(server.Url("/missing.exe").c_str(), Target().c_str(), &m_progress),
              GXNet::HttpError);
    EXPECT_FALSE(TempFolder::Exists(TargetW()));
    EXPECT_FALSE(TempFolder::Exists(TargetW() + L".part"));
    EXPECT_TRUE(m_progress.calls.empty());
}

TEST_F(GXNetTest, NoServerIsAConnectFailure)
{
    const std::string url = TestHttpServer::DeadUrl() + "/setup.exe";
    // A null callback is accepted.
    EXPECT_EQ(GXNet::Download(url.c_str(), Target().c_str(), nullptr), GXNet::ConnectFailed);
    EXPECT_FALSE(TempFolder::Exists(TargetW()));
}

TEST_F(GXNetTest, RefusesBadArgumentsAndUnwritableTargets)
{
    // The list covers an empty URL, a URL with no scheme, and the ftp and file schemes. Each is
    // refused before any connection is tried.
    for (const char* url : {"", "not an address", "ftp://127.0.0.1/setup.exe", "file:///C:/setup.exe"})
        EXPECT_EQ(GXNet::Download(url, Target().c_str(), nullptr), GXNet::InvalidArgument) << url;
    EXPECT_EQ(GXNet::Download(nullptr, Target().c_str(), nullptr), GXNet::InvalidArgument);
    EXPECT_EQ(GXNet::Download("http://127.0.0.1/", nullptr, nullptr), GXNet::InvalidArgument);
    EXPECT_EQ(GXNet::Download("http://127.0.0.1/", "", nullptr), GXNet::InvalidArgument);

    TestHttpServer server(Reply("200 OK", "Content-Length: 4\r\n", "data"));
    // The parent folder does not exist. The test expects FileError, not a new folder.
    const std::string inMissingFolder = GXString((m_folder / L"missing\\setup.exe").c_str()).c_str();
    EXPECT_EQ(GXNet::Download(server.Url("/setup.exe").c_str(), inMissingFolder.c_str(), nullptr),
              GXNet::FileError);
}

TEST_F(GXNetTest, AChunkedTransferIsPutTogether)
{
    std::string chunked;
    const std::string body = Body().substr(0, 3 * 4096);
    for (size_t at = 0; at < body.size(); at += 4096)
        chunked += "1000\r\n" + body.substr(at, 4096) + "\r\n";
    chunked += "0\r\n\r\n";
    TestHttpServer server(Reply("200 OK", "Transfer-Encoding: chunked\r\n", chunked));
    EXPECT_EQ(GXNet::Download(server.Url("/setup.exe").c_str(), Target().c_str(), &m_progress),
              GXNet::Complete);
    EXPECT_TRUE(TempFolder::ReadWholeFile(TargetW()) == body);
    // A chunked reply has no length, so the total reported is expected to be 0.
    ExpectRisingProgress(m_progress, 0.0, double(body.size()));
}
