#pragma once
// The web services of the viewer: the usage trace and the update check. Calls block
// (bounded by timeouts) and are made from worker threads; they throw nothing and
// report failures through their result and records.
#include <array>
#include <cstdint>
#include <string>

// What the program reports of its use: application name, version, a free text.
struct TraceInfo
{
    std::string application;
    std::string version;
    std::string extra;
};

// The service's answer to a trace: the HTTP status (0 when none came), the reason of
// a failure, and the answer's text.
struct TraceResult
{
    std::int64_t status = 0;
    std::string reason;
    std::string answer;
};

// An offered update, all UTF-8: [0] its version, [1] installer file name, [2] its
// publication date, [3] download address, [4] notice text. All empty when none is
// offered.
struct UpdateInfo
{
    std::array<std::string, 5> texts;
};

// How the check went: [0] "update", "current" or "failed", [1] the reason of a
// failure, [2] the version the service named.
struct UpdateExtra
{
    std::array<std::string, 3> texts;
};

// Where the services live: {address}/trace and {address}/update. An empty address
// turns both off.
struct WebServiceSettings
{
    std::string serviceAddress = "https://services.orvatools.example/viewer";
};

// Process-wide settings, the built-in ones until replaced.
void Web_SetServiceSettings(const WebServiceSettings& settings);
WebServiceSettings Web_GetServiceSettings();
// The built-in settings with the string value "WebServiceAddress" of the registry key
// (under the current user) in place of the address where that value exists.
WebServiceSettings Web_ReadServiceSettings(const char* registryKey);

// Reports use; 0 when the service took the report.
int Web_AppTrace(const TraceInfo* info, TraceResult* result,
                 const WebServiceSettings& settings = Web_GetServiceSettings());

// Asks for a version newer than version; 0 when the service answered well, whether it
// offers an update (info filled) or not (info empty). A malformed, oversized or failed
// answer leaves info empty and gives a negative result. The download address is taken
// only when it is https or has the service's own scheme, host and port.
int Web_UpdateCheck(const char* application, const char* version, UpdateInfo* info, UpdateExtra* extra,
                    const WebServiceSettings& settings = Web_GetServiceSettings());
