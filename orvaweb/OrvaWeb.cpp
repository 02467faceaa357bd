/*
 * Makes two calls to the web service: a JSON trace report posted to /trace, and an update query
 * sent to /update. Both take the address from the settings with trailing slashes removed, treat an
 * empty address as services off, and send through HttpExchange with a 64 KB answer limit. Both
 * return a WebResult code. Null output pointers are replaced by locals, and the outputs are reset
 * before any other step.
 */
#include "OrvaWeb.h"

#include "HttpExchange.h"
#include "UpdateAnswer.h"

#include <nlohmann/json.hpp>

namespace {

constexpr size_t kMaxAnswerBytes = 64 * 1024;

// Zero is success. The negative codes tell apart a failed exchange, a malformed answer and
// services turned off.
enum WebResult { kDone = 0, kFailed = -1, kMalformed = -2, kOff = -3 };

// The service's address without a trailing slash; empty when the services are off.
std::string ServiceAddress(const WebServiceSettings& settings)
{
    std::string address = settings.serviceAddress;
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::string PercentEncoded(const std::string& text)
{
    // Every byte except ASCII letters, digits and - . _ ~ becomes %XX in upper-case hex: a space
    // becomes %20, and a byte 0xC3 becomes %C3.
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 15];
        }
    }
    return encoded;
}

// Records failed in texts[0] and the reason in texts[1], then passes the code back so a caller can
// return it in one statement.
int FailCheck(UpdateExtra& extra, int result, const std::string& reason)
{
    extra.texts[0] = "failed";
    extra.texts[1] = reason;
    return result;
}

} // namespace

int Web_AppTrace(const TraceInfo* info, TraceResult* result, const WebServiceSettings& settings)
{
    TraceResult local;
    // With a null result the outcome goes to local, so the steps below need no null checks.
    TraceResult& out = result ? *result : local;
    out = TraceResult();
    const std::string address = ServiceAddress(settings);
    if (!info || address.empty()) {
        // A null info gives kFailed even when the services are off; only a present info with an
        // empty address gives kOff.
        out.reason = info ? "the web services are off" : "nothing to report";
        return info ? kOff : kFailed;
    }
    const nlohmann::json report = {
        {"application", info->application}, {"version", info->version}, {"extra", info->extra}};
    // With error_handler_t::replace, invalid UTF-8 in the fields is replaced instead of making
    // dump throw.
    const std::string body = report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    HttpAnswer answer = HttpExchange("POST", address + "/trace", body, "application/json", kMaxAnswerBytes);
    // Status, reason and body are copied before the checks, so the caller sees them on failure
    // too.
    out.status = answer.status;
    out.reason = answer.reason;
    out.answer = std::move(answer.body);
    if (!answer.received)
        return kFailed;
    if (answer.status < 200 || answer.status > 299) {
        out.reason = "the service refused the report";
        return kFailed;
    }
    return kDone;
}

int Web_UpdateCheck(const char* application, const char* version, UpdateInfo* info, UpdateExtra* extra,
                    const WebServiceSettings& settings)
{
    UpdateInfo localInfo;
    UpdateExtra localExtra;
    UpdateInfo& offered = info ? *info : localInfo;
    UpdateExtra& how = extra ? *extra : localExtra;
    offered = UpdateInfo();
    how = UpdateExtra();
    const std::string address = ServiceAddress(settings);
    if (address.empty())
        return FailCheck(how, kOff, "the web services are off");
    HttpAddress service;
    // Parsing the address checks it and also fills service, which is passed on to
    // ReadUpdateAnswer.
    if (!application || !version || !ParseHttpAddress(address, service))
        return FailCheck(how, kFailed, "no application, version or service address");

    const std::string url =
        address + "/update?app=" + PercentEncoded(application) + "&version=" + PercentEncoded(version);
    const HttpAnswer answer = HttpExchange("GET", url, std::string(), nullptr, kMaxAnswerBytes);
    if (!answer.received)
        return FailCheck(how, kFailed, answer.reason);
    // A 204 status counts as up to date; any status other than 200 or 204 fails.
    if (answer.status == 204) {
        how.texts[0] = "current";
        return kDone;
    }
    if (answer.status != 200)
        return FailCheck(how, kFailed, "the service answered with status " + std::to_string(answer.status));

    UpdateOffer offer;
    std::string reason;
    const UpdateVerdict verdict = ReadUpdateAnswer(answer.body, version, service, offer, reason);
    // The offered version is stored before the verdict is tested, so texts[2] is filled even for a
    // malformed or current answer.
    how.texts[2] = offer.version;
    if (verdict == UpdateVerdict::Malformed)
        return FailCheck(how, kMalformed, reason);
    if (verdict == UpdateVerdict::Current) {
        how.texts[0] = "current";
        return kDone;
    }
    // Only an answer that is neither malformed nor current fills info.
    offered.texts = {offer.version, offer.file, offer.published, offer.url, offer.notice};
    how.texts[0] = "update";
    return kDone;
}
