/*
 * Converts between a code page and UTF-16 in two calls: the first, with no buffer, measures the
 * result, and the second fills a string of exactly that size. Null, empty or over-INT_MAX input
 * gives an empty result.
 */
#include "GXTextCodec.h"

#include <windows.h>

#include <climits>

namespace GXTextCodec {

std::wstring ToWide(const char* text, size_t length, unsigned codePage)
{
    // The Windows calls take an int length, so longer input cannot be passed on.
    if (!text || length == 0 || length > INT_MAX)
        return std::wstring();
    const int count = MultiByteToWideChar(codePage, 0, text, int(length), nullptr, 0);
    if (count <= 0)
        return std::wstring();
    std::wstring wide(size_t(count), L'\0');
    MultiByteToWideChar(codePage, 0, text, int(length), wide.data(), count);
    return wide;
}

std::string FromWide(const wchar_t* text, size_t length, unsigned codePage, bool* lossy)
{
    if (lossy)
        *lossy = false;
    if (!text || length == 0 || length > INT_MAX)
        return std::string();
    // UTF-8 takes neither the flag nor the default-character report.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int count = WideCharToMultiByte(codePage, flags, text, int(length), nullptr, 0, nullptr, nullptr);
    // A failed measure counts as lossy, because none of the text survives.
    if (count <= 0) {
        if (lossy)
            *lossy = true;
        return std::string();
    }
    std::string narrow(size_t(count), '\0');
    BOOL usedDefault = FALSE;
    WideCharToMultiByte(codePage, flags, text, int(length), narrow.data(), count, nullptr,
                        utf8 ? nullptr : &usedDefault);
    if (lossy)
        *lossy = usedDefault != FALSE;
    return narrow;
}

} // namespace GXTextCodec
