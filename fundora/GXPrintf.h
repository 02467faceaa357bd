#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting into a string sized to the result, whatever its length.
namespace GXPrintf {

std::string FormatV(const char* format, va_list args);
std::wstring FormatV(const wchar_t* format, va_list args);

} // namespace GXPrintf
