/*
 * Tests Web_AppTrace against a local TestHttpServer. Each test points the process-wide settings at
 * the server, checks the result and what the server received, then puts back the built-in address.
 */
#include "OrvaWeb.h"
#include "TestHttpServer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

void PointServicesAt(const std::string& address)
{
    WebServiceSettings settings;
    settings.serviceAddress = address;
    Web_SetServiceSettings(settings);
}

} // namespace

TEST(UsageTrace, PostsTheApplicationAndVersionAsJson)
{
    TestHttpServer server([](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.body = "thanks";
        return reply;
    });
    // The expected target "/viewer/trace" shows that the address's trailing slash is not doubled.
    PointServicesAt(server.Url("/viewer/"));
    const TraceInfo info{"Viewer", "1.7.1", ""};
    TraceResult result;
    EXPECT_EQ(Web_AppTrace(&info, &result), 0);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.answer, "thanks");

    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/viewer/trace");
    EXPECT_NE(requests[0].head.find("Content-Type: application/json\r\n"), std::string::npos);
    // Nothing but the three texts goes out.
    const nlohmann::json sent = nlohmann::json::parse(requests[0].body, nullptr, false);
    // Comparing whole JSON objects also shows that no further member is sent.
    EXPECT_EQ(sent, (nlohmann::json{{"application", "Viewer"}, {"version", "1.7.1"}, {"extra", ""}}));
    PointServicesAt(WebServiceSettings().serviceAddress);
}

TEST(UsageTrace, ARefusalOrNoServerIsAFailureWithAReason)
{
    TestHttpServer server([](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.status = "500 Internal Server Error";
        return reply;
    });
    const TraceInfo info{"Viewer", "1.7.1", ""};
    // Only the first address reaches a server. The dead address and the empty one, which turns the
    // services off, make no request, so the server below counts a single request.
    for (const std::string& address : {server.Url(), TestHttpServer::DeadUrl(), std::string()}) {
        SCOPED_TRACE(address);
        PointServicesAt(address);
        TraceResult result;
        EXPECT_LT(Web_AppTrace(&info, &result), 0);
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_EQ(server.Requests().size(), 1u);
    PointServicesAt(WebServiceSettings().serviceAddress);
}

TEST(UsageTrace, TextsThatAreNotUtf8AreSentReplaced)
{
    TestHttpServer server(TestHttpReply{});
    PointServicesAt(server.Url());
    const TraceInfo info{"Viewer", "1.7.1", "\xFF"};
    // A null result is accepted; this check is only on what was sent.
    EXPECT_EQ(Web_AppTrace(&info, nullptr), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    const nlohmann::json sent = nlohmann::json::parse(server.Requests()[0].body, nullptr, false);
    ASSERT_TRUE(sent.is_object());
    // The invalid byte arrives as the expected replacement bytes, and the body still parses as a
    // JSON object.
    EXPECT_EQ(sent["extra"], "\xEF\xBF\xBD");
    PointServicesAt(WebServiceSettings().serviceAddress);
}
