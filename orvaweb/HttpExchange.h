#pragma once
// One HTTP request over WinHTTP with bounded waits and a bounded answer.
#include <cstddef>
#include <string>

struct HttpAddress
{
    bool secure = false;
    std::string host; // lower case
    unsigned port = 0;
    std::string pathAndQuery;
};

// An http or https address of printable ASCII with a host; false for anything else.
bool ParseHttpAddress(const std::string& url, HttpAddress& address);

struct HttpAnswer
{
    bool received = false; // an answer with a status came, within the size limit
    unsigned status = 0;
    std::string body;
    std::string reason; // why nothing usable came
};

// Sends the request (body with contentType when not empty) and reads the answer; an
// answer longer than maxAnswerBytes counts as none.
HttpAnswer HttpExchange(const char* method, const std::string& url, const std::string& body,
                        const char* contentType, size_t maxAnswerBytes);
