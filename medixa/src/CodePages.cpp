/*
 * Converts between Windows code page bytes and UTF-16 in two passes: the first asks for the needed
 * length, the second converts into a string of that size.
 */
#include "CodePages.h"

#include <windows.h>

std::wstring CodePageToWide(const char* bytes, size_t length, unsigned codePage)
{
    // The API takes int lengths, so empty input or more than INT_MAX bytes gives empty text.
    if (length == 0 || length > size_t(INT_MAX))
        return std::wstring();
    const int count = MultiByteToWideChar(codePage, 0, bytes, int(length), nullptr, 0);
    // On failure the result has one U+FFFD per input byte, unlike WideToCodePage, which gives an
    // empty string.
    if (count <= 0)
        return std::wstring(length, L'\xFFFD');
    std::wstring text(size_t(count), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, int(length), &text[0], count);
    return text;
}

std::string WideToCodePage(const std::wstring& text, unsigned codePage)
{
    if (text.empty() || text.size() > size_t(INT_MAX))
        return std::string();
    const int count = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return std::string();
    std::string bytes(size_t(count), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), &bytes[0], count, nullptr, nullptr);
    return bytes;
}
