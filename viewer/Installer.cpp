/*
 * Picks and checks the installer file that an update offers, then verifies and opens it.
 * DownloadsFolder gives the folder the file is saved in, and InstallerFileName turns the offered
 * name into a bare ".exe" or ".msi" name, or empty. OpenVerifiedInstaller opens a read handle on
 * the saved file and keeps it open while the verify action and then the open action run. By
 * default those actions are HasValidCodeSignature and OpenWithShell.
 */
#include "Installer.h"

#include <GXUtil.h>

#include <shellapi.h>
#include <shlobj.h>
#include <softpub.h>
#include <wintrust.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

constexpr size_t kMaxNameLength = 200;

// Lowers each character on its own with towlower, so suffix and device-name checks ignore case.
std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension.
bool IsDeviceName(const std::wstring& lowerName)
{
    // The stem is everything before the first dot, so "com1.exe" and "com1.tar.exe" both give
    // "com1".
    const std::wstring stem = lowerName.substr(0, lowerName.find(L'.'));
    if (stem == L"con" || stem == L"prn" || stem == L"aux" || stem == L"nul")
        return true;
    // Only a digit 1 to 9 counts: "com0" and "com10" are not device names.
    return stem.size() == 4 && (stem.compare(0, 3, L"com") == 0 || stem.compare(0, 3, L"lpt") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

} // namespace

std::wstring DownloadsFolder()
{
    wchar_t* path = nullptr;
    // KF_FLAG_DONT_VERIFY returns the path even when the folder does not exist yet; the string is
    // copied before CoTaskMemFree releases it.
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DONT_VERIFY, nullptr, &path);
    const std::wstring folder = SUCCEEDED(result) && path ? path : L"";
    CoTaskMemFree(path);
    // Made as a plain folder: the shell's own making may link it elsewhere (Wine links it
    // to the home folder).
    if (folder.empty() || !GXUtil::CreateDir(folder.c_str()))
        return std::wstring();
    return folder;
}

std::wstring InstallerFileName(const std::string& offeredUtf8)
{
    const std::wstring offered = GXUtil::UTF82WStr(offeredUtf8.c_str());
    const size_t separator = offered.find_last_of(L"\\/");
    // Either slash ends a component, so "dl/Setup.EXE" gives "Setup.EXE"; a name ending in a slash
    // gives an empty name and is refused.
    const std::wstring name = separator == std::wstring::npos ? offered : offered.substr(separator + 1);
    if (name.empty() || name.size() > kMaxNameLength)
        return std::wstring();
    const bool plain = std::none_of(name.begin(), name.end(), [](wchar_t c) {
        // Control characters, DEL and the characters reserved in file names fail the name.
        return c < 0x20 || c == 0x7F || std::wcschr(L"<>:\"|?*", c) != nullptr;
    });
    const std::wstring lower = Lower(name);
    // The original case is returned, but the checks use the lowered copy. A last dot at index 0
    // means an empty stem, so ".exe" alone is refused.
    if (!plain || IsDeviceName(lower) || !(EndsWith(lower, L".exe") || EndsWith(lower, L".msi")) ||
        lower.rfind(L'.') == 0)
        return std::wstring();
    return name;
}

bool HasValidCodeSignature(HANDLE file, const std::wstring& path)
{
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    // No UI is shown, and revocation is checked for every certificate in the chain except the
    // root.
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The second call with WTD_STATEACTION_CLOSE releases the state the verify call kept; only the
    // first call's status decides the result.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status == ERROR_SUCCESS;
}

bool OpenWithShell(const std::wstring& path)
{
    // COM is set up for ShellExecuteW and undone only when this call set it up, which includes
    // S_FALSE.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com))
        CoUninitialize();
    // ShellExecuteW reports success by returning a value above 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

InstallerOpening OpenVerifiedInstaller(const std::wstring& path, const InstallerActions& actions)
{
    // Readers may share the file while it is checked and opened; writers may not.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return InstallerOpening::NotVerified;
    InstallerOpening opening = InstallerOpening::NotVerified;
    // When the handle cannot be opened or verification fails, the result is NotVerified and open
    // is never called.
    if (actions.verify(file, path))
        opening = actions.open(path) ? InstallerOpening::Opened : InstallerOpening::OpenFailed;
    // The handle is closed only after open returns, so the file stays locked against writers from
    // check to launch.
    CloseHandle(file);
    return opening;
}
