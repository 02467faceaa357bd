#pragma once

#include "GXString.h"

#include <string>

// Path forms shared by the file helpers: the form handed to the file system, and the
// ANSI form handed back to callers.
namespace GXPath {

// The full path, with the long-path prefix once it approaches MAX_PATH; "" when the
// path cannot be resolved.
std::wstring ToSystemPath(const std::wstring& path);

// The path in the ANSI code page. When the code page lacks some of its characters the
// short (8.3) form is used where the volume has one, so that the text still opens the file.
GXString ToAnsiPath(const std::wstring& path);

bool IsSeparator(wchar_t c);

} // namespace GXPath
