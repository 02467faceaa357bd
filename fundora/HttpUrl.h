#pragma once
// Splits an http or https address into the pieces a WinHTTP request needs.
#include <string>

struct HttpUrl
{
    bool secure = false; // https
    std::wstring host;
    unsigned short port = 0;   // the scheme's port when the address names none
    std::wstring pathAndQuery; // "/" when the address has no path
};

// False for an empty address, another scheme or an address without a host.
bool SplitHttpUrl(const std::wstring& url, HttpUrl& parts);
