#pragma once

#include <string>

// Windows code page conversions (MultiByteToWideChar / WideCharToMultiByte).
std::wstring CodePageToWide(const char* bytes, size_t length, unsigned codePage);
std::string WideToCodePage(const std::wstring& text, unsigned codePage);

const unsigned CodePageUtf8 = 65001;
