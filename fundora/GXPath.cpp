/*
 * Turns paths into the two forms the file helpers need. ToSystemPath resolves a path with
 * GetFullPathNameW and adds the long-path prefix once it nears MAX_PATH. ToAnsiPath narrows a path
 * to the ANSI code page and, when characters would be lost, tries the short name instead. It looks
 * that name up on the system form and strips the prefix again before narrowing.
 */
#include "GXPath.h"

#include "GXTextCodec.h"

#include <windows.h>

namespace GXPath {
namespace {

const std::wstring kLongPrefix = L"\\\\?\\";
const std::wstring kLongUncPrefix = L"\\\\?\\UNC\\";
// Room for a file name below a folder path before the plain form stops working.
constexpr size_t kPlainPathLimit = MAX_PATH - 14;

std::wstring FullPath(const std::wstring& path)
{
    // With no buffer, the call gives the size needed including the terminating NUL; 0 means the
    // path cannot be resolved.
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::wstring();
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // A length at or above size means the needed room grew between the two calls; on success the
    // count excludes the NUL, which resize then trims.
    if (length == 0 || length >= size)
        return std::wstring();
    full.resize(length);
    return full;
}

std::wstring WithoutLongPrefix(const std::wstring& path)
{
    // The UNC prefix is checked first because it begins with the plain one: \\?\UNC\srv\share
    // becomes \\srv\share.
    if (path.compare(0, kLongUncPrefix.size(), kLongUncPrefix) == 0)
        return L"\\\\" + path.substr(kLongUncPrefix.size());
    if (path.compare(0, kLongPrefix.size(), kLongPrefix) == 0)
        return path.substr(kLongPrefix.size());
    return path;
}

} // namespace

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

std::wstring ToSystemPath(const std::wstring& path)
{
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return std::wstring();
    if (path.compare(0, kLongPrefix.size(), kLongPrefix) == 0)
        return path;
    const std::wstring full = FullPath(path);
    // With MAX_PATH at 260 the limit is 246, so a full path of 246 characters or more already
    // takes the prefix.
    if (full.size() < kPlainPathLimit)
        return full;
    // Two leading separators mark a UNC path: \\srv\share\f becomes \\?\UNC\srv\share\f, without
    // the original two separators.
    if (full.size() > 2 && IsSeparator(full[0]) && IsSeparator(full[1]))
        return kLongUncPrefix + full.substr(2);
    return kLongPrefix + full;
}

GXString ToAnsiPath(const std::wstring& path)
{
    bool lossy = false;
    std::string ansi = GXTextCodec::FromWide(path.data(), path.size(), CP_ACP, &lossy);
    // If the short name cannot be found or is lossy too, the lossy text is returned as it is.
    if (lossy) {
        const std::wstring system = ToSystemPath(path);
        const DWORD size = GetShortPathNameW(system.c_str(), nullptr, 0);
        std::wstring shortPath(size, L'\0');
        const DWORD length = size ? GetShortPathNameW(system.c_str(), shortPath.data(), size) : 0;
        if (length > 0 && length < size) {
            // Drops any prefix that ToSystemPath added, so callers get an ordinary path.
            shortPath = WithoutLongPrefix(shortPath.substr(0, length));
            bool shortLossy = false;
            std::string shortAnsi =
                GXTextCodec::FromWide(shortPath.data(), shortPath.size(), CP_ACP, &shortLossy);
            if (!shortLossy)
                ansi = std::move(shortAnsi);
        }
    }
    return GXString(ansi.c_str());
}

} // namespace GXPath
