/*
 * Keeps a GXString's ANSI text and its UTF-16 copy in step: every assignment, append and format
 * goes through SetText, which stores the narrow text and widens it again through the ANSI code
 * page. Null pointers count as the empty text.
 */
#include "GXString.h"

#include "GXPrintf.h"
#include "GXTextCodec.h"

#include <windows.h>

#include <cstring>

GXString::GXString(const char* text)
{
    SetText(text ? std::string(text) : std::string());
}

GXString::GXString(const wchar_t* text)
{
    *this = text;
}

GXString& GXString::operator=(const char* text)
{
    SetText(text ? std::string(text) : std::string());
    return *this;
}

GXString& GXString::operator=(const wchar_t* text)
{
    // Characters that the ANSI code page lacks become its default character.
    SetText(text ? GXTextCodec::FromWide(text, wcslen(text), CP_ACP) : std::string());
    return *this;
}

GXString& GXString::operator+=(const GXString& other)
{
    return *this += other.c_str();
}

GXString& GXString::operator+=(const char* text)
{
    // Appending empty or null text leaves both copies untouched and skips the widening.
    if (text && *text)
        SetText(m_text + text);
    return *this;
}

bool GXString::operator==(const char* text) const
{
    return std::strcmp(m_text.c_str(), text ? text : "") == 0;
}

GXString& GXString::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SetText(GXPrintf::FormatV(format, args));
    va_end(args);
    return *this;
}

// Being the only writer of m_text, this keeps m_wide matching it after every change.
void GXString::SetText(std::string text)
{
    m_text = std::move(text);
    m_wide = GXTextCodec::ToWide(m_text.data(), m_text.size(), CP_ACP);
}

GXString operator+(const GXString& left, const GXString& right)
{
    GXString sum(left);
    sum += right;
    return sum;
}

GXString operator+(const GXString& left, const char* right)
{
    GXString sum(left);
    sum += right;
    return sum;
}

GXString operator+(const char* left, const GXString& right)
{
    GXString sum(left);
    sum += right;
    return sum;
}
