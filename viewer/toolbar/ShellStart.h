#pragma once
// What the toolbar starts through the shell: companion tools by the launcher in the
// program's own folder, and the maker's website.
#include <functional>
#include <string>

// Starts the launcher of the program's folder with the tool's identifier and, when
// path is not empty, the path, each in double quotes. False (nothing started) when
// the launcher is not there or the path cannot be quoted.
bool StartCompanionTool(const wchar_t* identifier, const std::wstring& path);

// Opens the maker's website with the shell verb "open".
void OpenWebsite();

// Tests put a recorder in the place of ShellExecuteW (an empty one restores it).
using ShellOpenFunction =
    std::function<void(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder)>;
void SetShellOpenForTests(ShellOpenFunction replacement);
