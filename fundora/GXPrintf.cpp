#include "GXPrintf.h"

#include <cstdio>
#include <cwchar>

namespace GXPrintf {
namespace {

// A runtime reports a too-small buffer either with the needed length or with -1 (the
// latter also means a bad format), so a -1 doubles the buffer up to a limit, then gives "".
constexpr size_t kMaxGuessedSize = size_t(1) << 20;

int Print(char* buffer, size_t size, const char* format, va_list args)
{
    return vsnprintf(buffer, size, format, args);
}

int Print(wchar_t* buffer, size_t size, const wchar_t* format, va_list args)
{
    return vswprintf(buffer, size, format, args);
}

template <typename Char> std::basic_string<Char> Format(const Char* format, va_list args)
{
    if (!format)
        return std::basic_string<Char>();
    std::basic_string<Char> text;
    size_t size = 256;
    for (;;) {
        text.assign(size, Char(0));
        va_list copy;
        va_copy(copy, args);
        const int written = Print(text.data(), size, format, copy);
        va_end(copy);
        if (written >= 0 && size_t(written) < size) {
            text.resize(size_t(written));
            return text;
        }
        if (written >= 0)
            size = size_t(written) + 1;
        else if (size < kMaxGuessedSize)
            size *= 2;
        else
            return std::basic_string<Char>();
    }
}

} // namespace

std::string FormatV(const char* format, va_list args)
{
    return Format(format, args);
}

std::wstring FormatV(const wchar_t* format, va_list args)
{
    return Format(format, args);
}

} // namespace GXPrintf
