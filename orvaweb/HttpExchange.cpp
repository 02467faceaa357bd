/*
 * Makes one HTTP or HTTPS request over WinHTTP and gathers its status and body. ParseHttpAddress
 * checks and splits the URL. HttpExchange then opens a session, a connection and a request in that
 * order, each held by an InternetHandle, so on every return the handles close in reverse order.
 * Any failing step returns an HttpAnswer with received still false and a reason naming that step.
 */
#include "HttpExchange.h"

#include <HttpUrl.h>

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace {

struct InternetCloser
{
    // A deleter for unique_ptr, so that WinHTTP handles are closed with WinHttpCloseHandle rather
    // than delete.
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// Resolve, connect, send and each wait for answer data.
constexpr int kTimeoutMs = 15000;

std::wstring Widen(const std::string& ascii)
{
    // Copies each char into a wide char unchanged, which converts only ASCII correctly; the
    // address is checked as printable ASCII before it gets here.
    return std::wstring(ascii.begin(), ascii.end());
}

// The address was printable ASCII, so are its parts.
std::string Narrow(const std::wstring& ascii)
{
    return std::string(ascii.begin(), ascii.end());
}

bool IsPrintableAscii(const std::string& text)
{
    // Rejects spaces, control characters and 0x7F. Where char is signed, bytes above 0x7F are
    // negative and fail the first comparison too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

HttpAnswer Failure(const std::string& reason)
{
    HttpAnswer answer;
    answer.reason = reason;
    return answer;
}

} // namespace

bool ParseHttpAddress(const std::string& url, HttpAddress& address)
{
    HttpUrl parts;
    // The ASCII check comes first, so Widen and Narrow see only ASCII.
    if (!IsPrintableAscii(url) || !SplitHttpUrl(Widen(url), parts))
        return false;
    address.secure = parts.secure;
    address.host = Narrow(parts.host);
    // Lowers the host byte by byte; the cast to unsigned char keeps tolower's argument in its
    // valid range.
    std::transform(address.host.begin(), address.host.end(), address.host.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    address.port = parts.port;
    address.pathAndQuery = Narrow(parts.pathAndQuery);
    return true;
}

HttpAnswer HttpExchange(const char* method, const std::string& url, const std::string& body,
                        const char* contentType, size_t maxAnswerBytes)
{
    HttpAddress address;
    if (!ParseHttpAddress(url, address))
        return Failure("not an http or https address");

    InternetHandle session(WinHttpOpen(L"OrvaView", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return Failure("no HTTP session");
    WinHttpSetTimeouts(session.get(), kTimeoutMs, kTimeoutMs, kTimeoutMs, kTimeoutMs);
    InternetHandle connection(
        WinHttpConnect(session.get(), Widen(address.host).c_str(), INTERNET_PORT(address.port), 0));
    if (!connection)
        return Failure("cannot reach the server");
    InternetHandle request(WinHttpOpenRequest(
        connection.get(), Widen(method).c_str(), Widen(address.pathAndQuery).c_str(), nullptr,
        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, address.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request)
        return Failure("cannot make the request");

    std::wstring headers;
    // The Content-Type header goes out only with a non-empty body and a given type. DWORD(-1) as
    // the header length tells WinHTTP the string ends at its null.
    if (!body.empty() && contentType)
        headers = L"Content-Type: " + Widen(contentType) + L"\r\n";
    if (!WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : DWORD(-1), const_cast<char*>(body.data()),
                            DWORD(body.size()), DWORD(body.size()), 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return Failure("no answer from the server");

    DWORD status = 0;
    DWORD size = sizeof(status);
    // The status is read as a number straight into status; size gives that buffer's size in bytes.
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return Failure("answer without a status");

    HttpAnswer answer;
    answer.status = status;
    std::vector<char> buffer(16 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), buffer.data(), DWORD(buffer.size()), &read))
            return Failure("the answer broke off");
        if (read == 0)
            break;
        // The limit is checked before appending, so the body never passes maxAnswerBytes. With a
        // limit of 65536, a body of exactly 65536 bytes passes, and one byte more fails the whole
        // answer.
        if (answer.body.size() + read > maxAnswerBytes)
            return Failure("the answer is too long");
        answer.body.append(buffer.data(), read);
    }
    // Set only once the body has been read to its end within the limit.
    answer.received = true;
    return answer;
}
