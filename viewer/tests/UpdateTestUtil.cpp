#include "UpdateTestUtil.h"

namespace {

std::vector<std::wstring> g_boxTexts;

BOOL CALLBACK AppendChildText(HWND child, LPARAM text)
{
    wchar_t buffer[512] = {};
    GetWindowTextW(child, buffer, 512);
    *reinterpret_cast<std::wstring*>(text) += buffer;
    return TRUE;
}

BOOL CALLBACK AnswerBox(HWND window, LPARAM)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    std::wstring text;
    EnumChildWindows(window, AppendChildText, reinterpret_cast<LPARAM>(&text));
    g_boxTexts.push_back(text);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

} // namespace

MessageBoxAnswerer::MessageBoxAnswerer()
{
    g_boxTexts.clear();
    m_timer = SetTimer(nullptr, 0, 30, OnTimer);
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    KillTimer(nullptr, m_timer);
}

std::vector<std::wstring> MessageBoxAnswerer::Texts()
{
    return g_boxTexts;
}
