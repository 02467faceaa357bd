#pragma once
// The folder and file pickers of the open button.
#include "ViewerRegistryKey.h"

#include <GXArray.h>
#include <GXString.h>

#include <windows.h>
#include <commdlg.h>

#include <functional>

// The value under kViewerRegistryKey that remembers the last chosen folder.
extern const char kOpenPathValue[];

// The folder picker, opening in the remembered folder; the chosen folder is
// remembered. False when the user cancels.
bool ChooseDicomFolder(HWND owner, GXString& folder);

enum class FileChoice { Chosen, Cancelled, TooMany };

// The open dialog with multiple selection; on Chosen, paths holds the chosen files.
// TooMany: the selection did not fit the dialog's buffer, which is not read.
FileChoice ChooseDicomFiles(HWND owner, GXArray<GXString>& paths);

// Reads the dialog's buffer (capacity characters): the folder is the text before
// fileOffset less its separator, and the names follow from fileOffset, each ended by
// NUL, the list by an empty name. Each path is the folder, "/" unless the folder
// already ends in a separator, and the name. False, adding nothing, when the buffer
// does not hold such a list within its capacity.
bool SplitFileSelection(const wchar_t* buffer, size_t capacity, size_t fileOffset, GXArray<GXString>& paths);

// Tests put a function in the place of GetOpenFileNameW (an empty one restores it).
using OpenFileDialogFunction = std::function<FileChoice(OPENFILENAMEW& dialog)>;
void SetOpenFileDialogForTests(OpenFileDialogFunction replacement);
