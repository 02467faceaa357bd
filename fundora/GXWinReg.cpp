/*
 * Reads and writes REG_SZ values under HKEY_CURRENT_USER through the wide registry API, widening
 * the ANSI key, name and value first. A read measures the value, then reads into a buffer one
 * character larger, and asks again up to four times if the value grew in between.
 */
#include "GXWinReg.h"

#include "GXUtil.h"

#include <windows.h>

#include <vector>

bool GXWinReg::ReadHKCU(const char* key, const char* name, GXString& value)
{
    if (!key)
        return false;
    const std::wstring wideKey = GXUtil::C2WStr(key);
    // A null name widens to the empty name, which is the key's default value.
    const std::wstring wideName = GXUtil::C2WStr(name);
    // The value may change size between the two calls; then ask again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD bytes = 0;
        // With no buffer, this call only measures: bytes receives the size needed in bytes.
        if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), wideName.c_str(), RRF_RT_REG_SZ, nullptr,
                         nullptr, &bytes) != ERROR_SUCCESS)
            return false;
        // One character beyond the measured size: 10 bytes give 6 characters, which leaves room
        // for a terminator.
        std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = DWORD(text.size() * sizeof(wchar_t));
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), wideName.c_str(),
                                            RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            return false;
        // Forcing the last character to NUL ends the text even when the value filled the buffer.
        text.back() = L'\0';
        value = text.data();
        return true;
    }
    return false;
}

bool GXWinReg::WriteHKCU(const char* key, const char* name, const char* value)
{
    if (!key || !value)
        return false;
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, GXUtil::C2WStr(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = GXUtil::C2WStr(value);
    const LSTATUS status = RegSetValueExW(handle, GXUtil::C2WStr(name).c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()),
                                          DWORD((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}
