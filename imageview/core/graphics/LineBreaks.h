#pragma once
// Texts shown over images break their lines with "\n\r". GDI+ draws that CR as a glyph with
// some fonts (a box), so drawing code hands it the text with the CR of each pair dropped.
#include <string>

inline std::wstring WithPlainLineBreaks(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == L'\n' && i + 1 < text.size() && text[i + 1] == L'\r')
            ++i;
    }
    return result;
}
