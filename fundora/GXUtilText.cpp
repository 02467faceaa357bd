/*
 * Thin wrappers: the ANSI and UTF-8 widenings measure the NUL-terminated text with strlen and
 * treat null as empty, and Format passes its arguments to GXPrintf.
 */
#include "GXUtil.h"

#include "GXPrintf.h"
#include "GXTextCodec.h"

#include <windows.h>

#include <cstring>

std::wstring GXUtil::C2WStr(const char* ansi)
{
    return ansi ? GXTextCodec::ToWide(ansi, std::strlen(ansi), CP_ACP) : std::wstring();
}

std::wstring GXUtil::UTF82WStr(const char* utf8)
{
    return utf8 ? GXTextCodec::ToWide(utf8, std::strlen(utf8), CP_UTF8) : std::wstring();
}

std::wstring GXUtil::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = GXPrintf::FormatV(format, args);
    va_end(args);
    return text;
}
