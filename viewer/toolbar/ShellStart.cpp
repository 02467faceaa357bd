/*
 * Starts programs through ShellExecuteW: the launcher in the module's folder with quoted
 * arguments, and the website. ShellOpen calls a test replacement when one is set.
 * StartCompanionTool checks the module folder, the identifier and that the launcher exists before
 * it builds the parameter line. It starts nothing if any argument cannot be quoted.
 */
#include "ShellStart.h"

#include "ToolbarCommands.h"

#include <GXUtil.h>

#include <windows.h>
#include <shellapi.h>

#include <utility>

namespace {

ShellOpenFunction& Replacement()
{
    static ShellOpenFunction replacement;
    return replacement;
}

void ShellOpen(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder)
{
    if (Replacement()) {
        Replacement()(file, parameters, folder);
        return;
    }
    // Empty parameters or an empty folder are passed as null to ShellExecuteW.
    ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                  folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
}

// A file path never holds a double quote, and a closing quote must not follow a
// backslash; anything else cannot be handed over as one argument.
bool AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    if (argument.find(L'"') != std::wstring::npos || (!argument.empty() && argument.back() == L'\\'))
        return false;
    if (!line.empty())
        line += L' ';
    // Arguments are joined by one space: identifier x and path C:\a b give "x" "C:\a b".
    line += L'"' + argument + L'"';
    return true;
}

} // namespace

bool StartCompanionTool(const wchar_t* identifier, const std::wstring& path)
{
    const GXString folder = GXUtil::GetModulePath();
    if (folder.empty() || !identifier)
        return false;
    // kLauncherName is appended directly to the module folder; that folder also becomes the
    // launcher's working folder.
    const std::wstring launcher = std::wstring(folder.c_wstr()) + kLauncherName;
    if (!GXUtil::FileExist(GXString(launcher.c_str()).c_str()))
        return false;
    std::wstring parameters;
    // An identifier or a path that fails quoting stops the start here, before anything runs.
    if (!AppendQuoted(parameters, identifier) || (!path.empty() && !AppendQuoted(parameters, path)))
        return false;
    ShellOpen(launcher, parameters, folder.c_wstr());
    return true;
}

void OpenWebsite()
{
    ShellOpen(kWebsite, L"", L"");
}

void SetShellOpenForTests(ShellOpenFunction replacement)
{
    Replacement() = std::move(replacement);
}
