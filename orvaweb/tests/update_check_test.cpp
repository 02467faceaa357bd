/*
 * Tests Web_UpdateCheck end to end through a local TestHttpServer, CompareVersions directly, and
 * reading the address from the registry. ServiceAt points the services at a test server for one
 * scope. RunCheck asks as version 1.7.1 by default. Each check test looks at the result code,
 * whether all five texts are empty and the state in extra.texts[0].
 */
#include "OrvaWeb.h"
#include "TestHttpServer.h"
#include "UpdateAnswer.h"

#include <GXWinReg.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a JSON reply with the given status, "200 OK" unless told otherwise.
TestHttpReply Json(const std::string& body, const std::string& status = "200 OK")
{
    TestHttpReply reply;
    reply.status = status;
    reply.fields = "Content-Type: application/json\r\n";
    reply.body = body;
    return reply;
}

// Points the services at the address while it lives.
class ServiceAt
{
  public:
    // Saves the current settings before replacing them, so the destructor restores them even when
    // an ASSERT leaves the test early.
    explicit ServiceAt(const std::string& address) : m_saved(Web_GetServiceSettings())
    {
        WebServiceSettings settings;
        settings.serviceAddress = address;
        Web_SetServiceSettings(settings);
    }
    ~ServiceAt() { Web_SetServiceSettings(m_saved); }

  private:
    WebServiceSettings m_saved;
};

struct Check
{
    int result = 0;
    UpdateInfo info;
    UpdateExtra extra;
};

// "1.7.1" is the running version that every answer is judged against.
Check RunCheck(const char* version = "1.7.1")
{
    Check check;
    check.result = Web_UpdateCheck("Viewer", version, &check.info, &check.extra);
    return check;
}

// True only when all five texts are empty, the state of no offer.
bool IsEmpty(const UpdateInfo& info)
{
    for (const std::string& text : info.texts)
        if (!text.empty())
            return false;
    return true;
}

} // namespace

TEST(UpdateCheck, ANewerVersionFillsTheTextsFromTheAnswer)
{
    TestHttpServer server([](const TestHttpRequest&) {
        // "新版本" in UTF-8, with a line break.
        return Json(R"({"version": "1.8.0", "file": "OrvaViewSetup-1.8.0.exe",
                        "url": "https://downloads.example.com/OrvaViewSetup-1.8.0.exe",
                        "notice": "\u65b0\u7248\u672c\n1.8.0", "published": "2025-03-01"})");
    });
    ServiceAt service(server.Url("/viewer/"));
    const Check check = RunCheck();
    EXPECT_EQ(check.result, 0);
    const std::array<std::string, 5> expected{"1.8.0", "OrvaViewSetup-1.8.0.exe", "2025-03-01",
                                              "https://downloads.example.com/OrvaViewSetup-1.8.0.exe",
                                              "\xE6\x96\xB0\xE7\x89\x88\xE6\x9C\xAC\n1.8.0"};
    // The order is version, file, date, url, notice, which is not the order of the JSON members.
    EXPECT_EQ(check.info.texts, expected);
    EXPECT_EQ(check.extra.texts[0], "update");

    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // A GET carries the application and version in the query, appended to the service path.
    EXPECT_EQ(requests[0].target, "/viewer/update?app=Viewer&version=1.7.1");
}

TEST(UpdateCheck, TheQueryTextsAreEncoded)
{
    TestHttpServer server(Json("{}"));
    ServiceAt service(server.Url());
    EXPECT_EQ(Web_UpdateCheck("Orva View&x=1", "1.7.1", nullptr, nullptr), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    // Space, "&" and "=" are percent-encoded, so the name cannot add a query member: "Orva
    // View&x=1" becomes "Orva%20View%26x%3D1".
    EXPECT_EQ(server.Requests()[0].target, "/update?app=Orva%20View%26x%3D1&version=1.7.1");
}

TEST(UpdateCheck, AnswersThatOfferNothingNewLeaveTheTextsEmpty)
{
    const std::vector<TestHttpReply> replies{
        Json(R"({"version": "1.7.1", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "1.7", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "1.6.9.9", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json("{}"),
        Json("", "204 No Content"),
    };
    for (const TestHttpReply& reply : replies) {
        SCOPED_TRACE(reply.body);
        // A fresh server and a fresh ServiceAt for each reply, so each case stands alone and the
        // settings are restored every round.
        TestHttpServer server(reply);
        ServiceAt service(server.Url());
        const Check check = RunCheck();
        EXPECT_EQ(check.result, 0);
        EXPECT_TRUE(IsEmpty(check.info));
        EXPECT_EQ(check.extra.texts[0], "current");
    }
}

TEST(UpdateCheck, MalformedOrFailedAnswersGiveNoUpdateAndAReason)
{
    // 20000 nested arrays and, below, a 200000-character notice check that deep and oversized
    // answers are refused.
    std::string deep(20000, '[');
    deep += std::string(20000, ']');
    const std::string huge =
        R"({"version": "9.0", "file": "a.exe", "url": "https://example.com/a.exe", "notice": ")" +
        std::string(200000, 'x') + "\"}";
    // Each reply breaks one rule. The body may be empty, not JSON, cut short or not an object. The
    // version may be a number, not dotted, five parts long or eleven digits long. The file name
    // may be missing, empty, not a text or hold a NUL. The url may be missing, not http(s),
    // without a host or with a space. The notice may not be a text or may hold a control
    // character. There may be bytes before the object, or an error status.
    const std::vector<TestHttpReply> replies{
        Json(""),
        Json("not json"),
        Json(R"({"version": "9.0", "file": "a.exe")"), // cut short
        Json("[1, 2]"),
        Json(deep),
        Json(huge),
        Json(R"({"version": 9, "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "9.x", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "1.2.3.4.5", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "99999999999", "file": "a.exe", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "9.0", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "9.0", "file": "", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "9.0", "file": ["a.exe"], "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "9.0", "file": "a.exe\u0000.bat", "url": "https://example.com/a.exe"})"),
        Json(R"({"version": "9.0", "file": "a.exe"})"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "ftp://example.com/a.exe"})"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "file:///C:/a.exe"})"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "https://"})"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "https://example.com/a b.exe"})"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "https://example.com/a.exe", "notice": 5})"),
        Json(
            R"({"version": "9.0", "file": "a.exe", "url": "https://example.com/a.exe", "notice": "\u0007"})"),
        Json("\xFF\xFE{}"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "https://example.com/a.exe"})", "404 Not Found"),
        Json(R"({"version": "9.0", "file": "a.exe", "url": "https://example.com/a.exe"})", "500 Oops"),
    };
    for (const TestHttpReply& reply : replies) {
        SCOPED_TRACE(reply.status + " " + reply.body.substr(0, 100));
        TestHttpServer server(reply);
        ServiceAt service(server.Url());
        const Check check = RunCheck();
        EXPECT_LT(check.result, 0);
        EXPECT_TRUE(IsEmpty(check.info));
        EXPECT_EQ(check.extra.texts[0], "failed");
        // Each failure must also say why in texts[1].
        EXPECT_FALSE(check.extra.texts[1].empty());
    }
}

TEST(UpdateCheck, NoServerOrNoAddressGivesNoUpdate)
{
    // A port nobody listens on, no address at all, and an address that cannot be parsed.
    for (const std::string& address :
         {TestHttpServer::DeadUrl(), std::string(), std::string("not an address")}) {
        SCOPED_TRACE(address);
        ServiceAt service(address);
        const Check check = RunCheck();
        EXPECT_LT(check.result, 0);
        EXPECT_TRUE(IsEmpty(check.info));
        EXPECT_EQ(check.extra.texts[0], "failed");
    }
}

TEST(UpdateCheck, APlainHttpDownloadIsTakenOnlyFromTheServiceItself)
{
    struct Case
    {
        std::string url; // "{own}" stands for the service's scheme, host and port
        bool taken;
    };
    const std::vector<Case> cases{
        {"https://elsewhere.example.com/a.exe", true},
        {"{own}/files/a.exe", true},
        {"http://elsewhere.example.com/a.exe", false},
        {"http://127.0.0.1:1/a.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string own;
        // own is captured by reference and set just after the server is built, before RunCheck
        // sends the only request that runs this handler.
        TestHttpServer server([&](const TestHttpRequest&) {
            std::string url = c.url;
            if (url.rfind("{own}", 0) == 0)
                url.replace(0, 5, own);
            return Json(R"({"version": "1.8", "file": "a.exe", "url": ")" + url + "\"}");
        });
        own = server.Url();
        // The service lives under /viewer while the download sits at the root, so only scheme,
        // host and port have to match.
        ServiceAt service(server.Url("/viewer"));
        const Check check = RunCheck();
        EXPECT_EQ(!IsEmpty(check.info), c.taken);
        if (c.taken) {
            // A taken address is passed on as the service sent it.
            EXPECT_EQ(check.info.texts[3].rfind("http", 0), 0u);
        }
    }
}

TEST(UpdateCheck, VersionsCompareByTheirNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    };
    // "0010.1" equals "10.1" because parts are read as numbers, and "1.7.1" is older than "1.7.10"
    // because 1 is less than 10.
    const Case cases[] = {{"1.8", "1.7.1", 1},  {"1.7.1", "1.7.1", 0}, {"1.7", "1.7.0.0", 0},
                          {"1.10", "1.9", 1},   {"2", "1.99.99", 1},   {"1.7.1", "1.7.10", -1},
                          {"0010.1", "10.1", 0}};
    for (const Case& c : cases) {
        int order = 99;
        ASSERT_TRUE(CompareVersions(c.a, c.b, order)) << c.a << " " << c.b;
        EXPECT_EQ(order, c.order) << c.a << " " << c.b;
    }
    // "-1" and "1 .2" fail the digit test, and "1234567890" has ten digits.
    for (const char* bad : {"", ".", "1.", ".1", "1..2", "1.2.3.4.5", "1.a", "-1", "1 .2", "1234567890"}) {
        int order = 99;
        EXPECT_FALSE(CompareVersions(bad, "1.0", order)) << bad;
    }
}

TEST(ServiceSettings, TheRegistryValueReplacesTheBuiltInAddress)
{
    // The process id keeps concurrent runs from sharing a key; the key does not exist yet, so the
    // first read gives the built-in address.
    const std::string key = "Software\\OrvaWebTest" + std::to_string(GetCurrentProcessId());
    EXPECT_EQ(Web_ReadServiceSettings(key.c_str()).serviceAddress, WebServiceSettings().serviceAddress);
    EXPECT_EQ(WebServiceSettings().serviceAddress.rfind("https://", 0), 0u);
    ASSERT_TRUE(GXWinReg::WriteHKCU(key.c_str(), "WebServiceAddress", "http://127.0.0.1:8080/v"));
    EXPECT_EQ(Web_ReadServiceSettings(key.c_str()).serviceAddress, "http://127.0.0.1:8080/v");
    // Deletes the whole test key so the next run starts without it.
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}
