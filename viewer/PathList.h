#pragma once
// Path lists handed on by the viewer: an owning array of ANSI paths. A name that the
// ANSI code page cannot spell is handed on in its short form, which still opens the file.
#include <GXArray.h>
#include <GXString.h>

#include <windows.h>
#include <shellapi.h>

// Adds the files named by a command line (element 0, the program, is skipped): a
// folder gives every file below it, a file itself; anything else is ignored.
void AddCommandLinePaths(const wchar_t* commandLine, GXArray<GXString>& paths);

// Adds the dropped items, read at their full length: a folder gives every file below
// it, anything else is added as it is.
void AddDroppedPaths(HDROP drop, GXArray<GXString>& paths);
