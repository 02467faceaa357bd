/*
 * Splits an http or https address into host, port, a secure flag and the path with its query,
 * using WinHttpCrackUrl. Other schemes, empty text and addresses without a host are refused.
 */
#include "HttpUrl.h"

#include <windows.h>
#include <winhttp.h>

bool SplitHttpUrl(const std::wstring& url, HttpUrl& parts)
{
    URL_COMPONENTSW cracked = {};
    cracked.dwStructSize = sizeof(cracked);
    // A length of -1 makes the crack return pointers into url rather than copies, so the parts are
    // copied out below.
    cracked.dwSchemeLength = DWORD(-1);
    cracked.dwHostNameLength = DWORD(-1);
    cracked.dwUrlPathLength = DWORD(-1);
    cracked.dwExtraInfoLength = DWORD(-1);
    if (url.empty() || !WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &cracked))
        return false;
    if (cracked.nScheme != INTERNET_SCHEME_HTTP && cracked.nScheme != INTERNET_SCHEME_HTTPS)
        return false;
    if (!cracked.lpszHostName || cracked.dwHostNameLength == 0)
        return false;
    parts.secure = cracked.nScheme == INTERNET_SCHEME_HTTPS;
    parts.host.assign(cracked.lpszHostName, cracked.dwHostNameLength);
    parts.port = cracked.nPort;
    parts.pathAndQuery.clear();
    if (cracked.lpszUrlPath)
        parts.pathAndQuery.assign(cracked.lpszUrlPath, cracked.dwUrlPathLength);
    if (cracked.lpszExtraInfo)
        parts.pathAndQuery.append(cracked.lpszExtraInfo, cracked.dwExtraInfoLength);
    // An address with no path, just a bare host, gets "/".
    if (parts.pathAndQuery.empty())
        parts.pathAndQuery = L"/";
    return true;
}
