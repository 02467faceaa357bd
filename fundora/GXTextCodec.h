#pragma once

#include <string>

// Conversions between the Windows code pages and UTF-16, shared by GXString and GXUtil.
namespace GXTextCodec {

std::wstring ToWide(const char* text, size_t length, unsigned codePage);
// Characters that the code page lacks become its default character (never a look-alike,
// so that a converted path cannot name a different file); lossy, when given, tells
// whether that happened.
std::string FromWide(const wchar_t* text, size_t length, unsigned codePage, bool* lossy = nullptr);

} // namespace GXTextCodec
