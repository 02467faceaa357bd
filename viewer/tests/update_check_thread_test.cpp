// The update-and-usage thread against a local service, with the main window's notice.
// Winsock before windows.h.
#include "UpdateTestUtil.h"

#include "MainWindow.h"
#include "UpdateCheck.h"
#include "ViewerTestUtil.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

TestHttpReply Reply(const std::string& status, const std::string& body)
{
    TestHttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// A service that answers the update check with the reply and takes every trace.
TestHttpServer::Handler Service(const TestHttpReply& update)
{
    return [update](const TestHttpRequest& request) {
        // The reply is captured by value. Any target containing "/update" gets it, and every other
        // request, such as the trace, gets an empty 200 OK.
        return request.target.find("/update") != std::string::npos ? update : Reply("200 OK", "");
    };
}

// An offer the tests use wherever a notice must appear.
const char kOffer[] = R"({"version": "1.8.0", "file": "OrvaViewSetup-1.8.0.exe",
    "url": "https://downloads.example.com/OrvaViewSetup-1.8.0.exe",
    "notice": "\u65b0\u7248\u672c 1.8.0", "published": "2025-03-01"})";

} // namespace

TEST(UpdateCheckThread, ANewerVersionShowsTheNoticeWithTheServicesTexts)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    TestHttpServer server(Service(Reply("200 OK", kOffer)));
    // The check is called directly and has finished when it returns. The offer is shown only once
    // Pump runs this thread's queue.
    UpdateCheckThread(window.GetUpdateHandoff(), WebServiceSettings{server.Url("/viewer")});
    Pump();

    EXPECT_TRUE(IsWindowVisible(window.GetNotifyWindow()));
    const UpdateTexts expected{"1.8.0", "OrvaViewSetup-1.8.0.exe", "2025-03-01",
                               "https://downloads.example.com/OrvaViewSetup-1.8.0.exe",
                               "\xE6\x96\xB0\xE7\x89\x88\xE6\x9C\xAC 1.8.0"};
    EXPECT_EQ(window.GetUpdateTexts(), expected);
    dui::Control* label = window.GetNotifyWindow().GetPaintManager().FindControl(L"textLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), L"\u65B0\u7248\u672C 1.8.0");

    // The usage trace went first and carried nothing but the program's name and version.
    const std::vector<TestHttpRequest> requests = server.Requests();
    // Exactly two requests: the trace as a POST, then the update request, whose query names the
    // program and its version.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/viewer/trace");
    EXPECT_EQ(nlohmann::json::parse(requests[0].body, nullptr, false),
              (nlohmann::json{{"application", "Viewer"}, {"version", "1.7.1"}, {"extra", ""}}));
    EXPECT_EQ(requests[1].target, "/viewer/update?app=Viewer&version=1.7.1");
}

TEST(UpdateCheckThread, AnEmptyNoticeTextStillShowsTheNotice)
{
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    TestHttpServer server(Service(
        Reply("200 OK", R"({"version": "2.0", "file": "a.exe", "url": "https://example.com/a.exe"})")));
    UpdateCheckThread(window.GetUpdateHandoff(), WebServiceSettings{server.Url()});
    Pump();
    EXPECT_TRUE(IsWindowVisible(window.GetNotifyWindow()));
    EXPECT_EQ(window.GetNotifyWindow().GetPaintManager().FindControl(L"textLabel")->GetText(), L"");
}

TEST(UpdateCheckThread, NoOfferOrABadAnswerShowsNothing)
{
    const std::string huge =
        R"({"version": "2.0", "file": "a.exe", "url": "https://example.com/a.exe", "notice": ")" +
        std::string(1 << 20, 'x') + "\"}";
    // Each reply must leave the notice hidden and the texts empty. The replies are an offer of the
    // running version, missing keys, an empty or cut body, and a notice of 1 << 20 = 1048576
    // characters. They also include a failing status with a good body and file names that are not
    // a plain installer name.
    const std::vector<TestHttpReply> replies{
        Reply("200 OK", R"({"version": "1.7.1", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Reply("200 OK", "{}"),
        Reply("200 OK", ""),
        Reply("200 OK", "{\"version\": \"2.0\", \"file\": "),
        Reply("200 OK", huge),
        Reply("404 Not Found", kOffer),
        // Names that could not be saved as an installer in the Downloads folder.
        Reply("200 OK", R"({"version": "2.0", "file": "run.bat", "url": "https://example.com/a.exe"})"),
        Reply("200 OK", R"({"version": "2.0", "file": "..\\", "url": "https://example.com/a.exe"})"),
        Reply("200 OK", R"({"version": "2.0", "file": "C:x.exe", "url": "https://example.com/a.exe"})"),
        Reply("200 OK", R"({"version": "2.0", "file": "NUL.exe", "url": "https://example.com/a.exe"})"),
    };
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // A new server serves each reply, but the same window serves them all, so a notice shown by
    // one reply would also fail the checks after it.
    for (const TestHttpReply& reply : replies) {
        SCOPED_TRACE(reply.status + " " + reply.body.substr(0, 80));
        TestHttpServer server(Service(reply));
        UpdateCheckThread(window.GetUpdateHandoff(), WebServiceSettings{server.Url()});
        Pump();
        EXPECT_FALSE(IsWindowVisible(window.GetNotifyWindow()));
        EXPECT_EQ(window.GetUpdateTexts(), UpdateTexts());
    }
    // Nothing answers at DeadUrl, and the failed connection shows nothing either.
    UpdateCheckThread(window.GetUpdateHandoff(), WebServiceSettings{TestHttpServer::DeadUrl()});
    Pump();
    EXPECT_FALSE(IsWindowVisible(window.GetNotifyWindow()));
}

TEST(UpdateCheckThread, TheMainWindowStartsItWhenItIsCreated)
{
    TestHttpServer server(Service(Reply("200 OK", kOffer)));
    // WebServicesAt points the services at the local server before the window is created, since
    // creating the window starts the check.
    WebServicesAt services(server.Url());
    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    // The check runs on its own thread here, so the test pumps until the notice shows or PumpUntil
    // gives up.
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window.GetNotifyWindow()) != FALSE; }));
    // Index 1 is the file name, following the order the UpdateTexts values are written in above.
    EXPECT_EQ(window.GetUpdateTexts()[1], "OrvaViewSetup-1.8.0.exe");
}

TEST(UpdateCheckThread, AnOfferThatArrivesAfterTheWindowIsGoneIsDropped)
{
    std::shared_ptr<UpdateHandoff> handoff;
    {
        CMainWindow window;
        ASSERT_NE(window.CreateMain(), nullptr);
        handoff = window.GetUpdateHandoff();
        // Destroying the window before the check runs makes the handoff refuse the later offer.
        DestroyWindow(window);
    }
    TestHttpServer server(Service(Reply("200 OK", kOffer)));
    UpdateCheckThread(handoff, WebServiceSettings{server.Url()});
    // Take returns nothing, so the offer was dropped rather than kept waiting.
    EXPECT_FALSE(handoff->Take().has_value());
    // Pumping afterwards drains anything the destroyed window left on the queue.
    Pump();
}
