/*
 * Checks the update service's JSON answer field by field and compares dotted versions.
 * ReadUpdateAnswer parses the body without exceptions and decides on the version before anything
 * else. Only for a newer version does it require a file name and an acceptable download address
 * and read the optional notice and date. Each rejection goes through Malformed, so the verdict and
 * the reason are set together. CompareVersions rests on SplitVersion, and IsAllowedDownload rests
 * on ParseHttpAddress from HttpExchange.h.
 */
#include "UpdateAnswer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kMaxVersionParts = 4;
// Nine digits keep each part at most 999999999, within a 32-bit unsigned long, so stoul cannot
// overflow; "1234567890" is refused.
constexpr size_t kMaxPartDigits = 9;

// Fills parts from text or returns false. An empty part as in "1..2", "1." or ".1" ends it, as
// does any byte that is not a digit or a fifth part.
bool SplitVersion(const std::string& text, std::vector<unsigned long>& parts)
{
    parts.clear();
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > kMaxPartDigits ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        parts.push_back(std::stoul(part));
        // Checked after the push, so "1.2.3.4.5" fails when the fifth number arrives.
        if (parts.size() > kMaxVersionParts)
            return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

// Text without control characters; lineBreaks lets CR, LF and tab through.
bool IsCleanText(const std::string& text, bool lineBreaks)
{
    return std::all_of(text.begin(), text.end(), [lineBreaks](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            return true;
        return lineBreaks && (c == '\n' || c == '\r' || c == '\t');
    });
}

// Reads member name as text: absent gives true with fallback; present but not a
// clean string gives false.
bool ReadText(const nlohmann::json& answer, const char* name, bool lineBreaks, std::string& text)
{
    const auto member = answer.find(name);
    if (member == answer.end())
        return true;
    if (!member->is_string())
        return false;
    text = member->get<std::string>();
    return IsCleanText(text, lineBreaks);
}

bool IsAllowedDownload(const std::string& url, const HttpAddress& service)
{
    HttpAddress address;
    if (!ParseHttpAddress(url, address))
        return false;
    if (address.secure)
        return true;
    return !service.secure && address.host == service.host && address.port == service.port;
}

UpdateVerdict Malformed(std::string& reason, const char* why)
{
    reason = why;
    return UpdateVerdict::Malformed;
}

} // namespace

bool CompareVersions(const std::string& a, const std::string& b, int& order)
{
    std::vector<unsigned long> left, right;
    if (!SplitVersion(a, left) || !SplitVersion(b, right))
        return false;
    const size_t count = std::max(left.size(), right.size());
    left.resize(count, 0);
    right.resize(count, 0);
    order = left < right ? -1 : (left == right ? 0 : 1);
    return true;
}

UpdateVerdict ReadUpdateAnswer(const std::string& body, const std::string& runningVersion,
                               const HttpAddress& service, UpdateOffer& offer, std::string& reason)
{
    // Reset first, so every early return leaves the offer empty and optional fields that are left
    // out stay empty.
    offer = UpdateOffer();
    // With exceptions off, bad JSON comes back discarded instead of throwing.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return Malformed(reason, "the answer is not a JSON object");
    if (answer.find("version") == answer.end())
        return UpdateVerdict::Current;
    if (!ReadText(answer, "version", false, offer.version))
        return Malformed(reason, "the version is not a text");
    int order = 0;
    if (!CompareVersions(offer.version, runningVersion, order))
        return Malformed(reason, "the version is not a dotted version");
    // The other fields are looked at only for a newer version, so an equal or older version with
    // bad fields is still Current.
    if (order <= 0)
        return UpdateVerdict::Current;
    if (!ReadText(answer, "file", false, offer.file) || offer.file.empty())
        return Malformed(reason, "no installer file name");
    // An absent url leaves offer.url empty, and that empty text must still pass IsAllowedDownload.
    if (!ReadText(answer, "url", false, offer.url) || !IsAllowedDownload(offer.url, service))
        return Malformed(reason, "no acceptable download address");
    if (!ReadText(answer, "notice", true, offer.notice) ||
        !ReadText(answer, "published", false, offer.published))
        return Malformed(reason, "the notice or the date is not a text");
    return UpdateVerdict::Offered;
}
