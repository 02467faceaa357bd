#pragma once
// The update service's answer: a JSON object that names a newer version, or one that
// names none. {"version": "1.8.0", "file": "OrvaViewSetup.exe", "url": "https://...",
// "notice": "...", "published": "2025-03-01"}; notice and published may be left out.
#include "HttpExchange.h"

#include <string>

struct UpdateOffer
{
    std::string version;
    std::string file;
    std::string published;
    std::string url;
    std::string notice;
};

enum class UpdateVerdict { Offered, Current, Malformed };

// Reads the answer against the running version; reason says what was wrong with a
// malformed one. The download address must be https or share the service's scheme,
// host and port.
UpdateVerdict ReadUpdateAnswer(const std::string& body, const std::string& runningVersion,
                               const HttpAddress& service, UpdateOffer& offer, std::string& reason);

// Dotted versions of one to four numbers ("1.7.1"), missing parts counting as 0:
// negative, 0 or positive as a is older, equal or newer than b; false when either is
// not such a version.
bool CompareVersions(const std::string& a, const std::string& b, int& order);
