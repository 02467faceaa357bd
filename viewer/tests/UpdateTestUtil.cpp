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

std::string ReadWholeFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string content;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
