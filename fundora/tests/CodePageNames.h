#pragma once
// A name that no Western ANSI code page spells, for tests of paths outside the code page.
#include <windows.h>

#include <string>

// "Снимок_患者": Cyrillic and CJK letters.
inline const std::wstring kNameOutsideCodePage = L"\u0421\u043D\u0438\u043C\u043E\u043A_\u60A3\u8005";

// True when the process's ANSI code page lacks some character of the text.
inline bool AnsiCodePageLacks(const std::wstring& text)
{
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &lossy);
    return lossy;
}
