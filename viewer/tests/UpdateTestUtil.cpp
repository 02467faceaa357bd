/*
 * Answers this thread's dialog boxes from a timer and points the shell's Downloads setting at a
 * temporary path, then puts the setting back. MessageBoxAnswerer starts a 30 ms thread timer. On
 * each tick the timer scans this thread's top-level windows, stores the joined child texts of each
 * visible dialog in one shared list and posts OK to it. TempDownloads saves the value named by
 * kDownloadsSetting, writes its own path there, and on destruction writes the saved bytes back or
 * deletes the value if there was none.
 */
#include "UpdateTestUtil.h"

namespace {

// Shared by every answerer and cleared by each constructor, so an answerer created later also
// drops the texts an earlier one collected.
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
    // Only visible windows of the standard dialog class count; everything else is passed over.
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    std::wstring text;
    EnumChildWindows(window, AppendChildText, reinterpret_cast<LPARAM>(&text));
    g_boxTexts.push_back(text);
    // Posted rather than sent, so the box handles OK in its own loop after the timer callback
    // returns.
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
    // With a null window and id 0, SetTimer returns a fresh id, which is kept for KillTimer.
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

namespace {

// Where the shell keeps the user's Downloads folder.
const wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kDownloadsSetting[] = L"{374DE290-123F-4565-9164-39C4925E467B}";

} // namespace

// m_folder is declared before m_path, so it is already built when m_path is joined from it.
TempDownloads::TempDownloads(const std::wstring& name) : m_path(m_folder / name)
{
    RegCreateKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &m_key, nullptr);
    DWORD size = 0;
    // The first query passes no buffer, so it only fills the type and the byte size.
    m_hadSetting =
        RegQueryValueExW(m_key, kDownloadsSetting, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
    if (m_hadSetting) {
        m_setting.resize(size);
        RegQueryValueExW(m_key, kDownloadsSetting, nullptr, &m_type, m_setting.data(), &size);
    }
    // The byte count includes the terminating null.
    RegSetValueExW(m_key, kDownloadsSetting, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(m_path.c_str()),
                   DWORD((m_path.size() + 1) * sizeof(wchar_t)));
}

TempDownloads::~TempDownloads()
{
    // The original type and raw bytes go back unchanged.
    if (m_hadSetting)
        RegSetValueExW(m_key, kDownloadsSetting, 0, m_type, m_setting.data(), DWORD(m_setting.size()));
    else
        RegDeleteValueW(m_key, kDownloadsSetting);
    RegCloseKey(m_key);
}
