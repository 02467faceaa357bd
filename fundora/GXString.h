#pragma once

#include <string>

// Text in the system ANSI code page, NUL-terminated and never null, with a
// UTF-16 copy kept alongside so that c_wstr() is a plain read.
class GXString
{
  public:
    GXString() = default;
    GXString(const char* text);
    GXString(const wchar_t* text);
    GXString(const GXString& other) = default;
    GXString(GXString&& other) noexcept = default;
    ~GXString() = default;

    GXString& operator=(const GXString& other) = default;
    GXString& operator=(GXString&& other) noexcept = default;
    GXString& operator=(const char* text);
    GXString& operator=(const wchar_t* text);

    GXString& operator+=(const GXString& other);
    GXString& operator+=(const char* text);

    bool operator==(const GXString& other) const { return m_text == other.m_text; }
    bool operator==(const char* text) const;
    bool operator!=(const GXString& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }

    const char* c_str() const { return m_text.c_str(); }
    const wchar_t* c_wstr() const { return m_wide.c_str(); }
    size_t length() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }

    // Replaces the text with printf-style output of any length; a null format gives the empty text.
    GXString& format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

  private:
    void SetText(std::string text);

    std::string m_text;
    std::wstring m_wide;
};

GXString operator+(const GXString& left, const GXString& right);
GXString operator+(const GXString& left, const char* right);
GXString operator+(const char* left, const GXString& right);
inline bool operator==(const char* left, const GXString& right)
{
    return right == left;
}
inline bool operator!=(const char* left, const GXString& right)
{
    return right != left;
}
