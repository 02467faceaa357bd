#pragma once
// The downloaded installer: where it is saved, and opening it once its code signature
// verifies.
#include <windows.h>

#include <functional>
#include <string>

// USERPROFILE followed by "\Downloads", made when missing; empty when USERPROFILE is
// unset or longer than a path may be, or the folder cannot be made.
std::string DownloadsFolder();

// The last path component of an offered file name (UTF-8) when it is a plain ".exe" or
// ".msi" file name that the ANSI code page can spell; empty otherwise.
std::wstring InstallerFileName(const std::string& offeredUtf8);
// The name in the ANSI code page; empty when a character has no exact spelling there.
std::string ToAnsiExactly(const std::wstring& text);

// The platform's verification of the file's Authenticode signature.
bool HasValidCodeSignature(HANDLE file, const std::wstring& path);
// ShellExecute "open".
bool OpenWithShell(const std::string& path);

struct InstallerActions
{
    std::function<bool(HANDLE file, const std::wstring& path)> verify = HasValidCodeSignature;
    std::function<bool(const std::string& path)> open = OpenWithShell;
};

enum class InstallerOpening { Opened, NotVerified, OpenFailed };

// Verifies the file and opens it, keeping it from being changed in between.
InstallerOpening OpenVerifiedInstaller(const std::string& path, const InstallerActions& actions);
