#pragma once
// The downloaded installer: where it is saved, and opening it once its code signature
// verifies.
#include <windows.h>

#include <functional>
#include <string>

// The user's Downloads folder as the shell names it (wherever it was moved), made when
// missing; empty when the shell names none or it cannot be made.
std::wstring DownloadsFolder();

// The last path component of an offered file name (UTF-8) when it is a plain ".exe" or
// ".msi" file name; empty otherwise.
std::wstring InstallerFileName(const std::string& offeredUtf8);

// The platform's verification of the file's Authenticode signature.
bool HasValidCodeSignature(HANDLE file, const std::wstring& path);
// ShellExecute "open".
bool OpenWithShell(const std::wstring& path);

struct InstallerActions
{
    std::function<bool(HANDLE file, const std::wstring& path)> verify = HasValidCodeSignature;
    std::function<bool(const std::wstring& path)> open = OpenWithShell;
};

enum class InstallerOpening { Opened, NotVerified, OpenFailed };

// Verifies the file and opens it, keeping it from being changed in between.
InstallerOpening OpenVerifiedInstaller(const std::wstring& path, const InstallerActions& actions);
