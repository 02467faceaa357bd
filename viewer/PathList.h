#pragma once
// Path lists handed to the 2D view control: a GXPtrArray of heap GXString cells.
#include <GXPtrArray.h>
#include <GXString.h>

#include <windows.h>
#include <shellapi.h>

// Deletes every GXString of the list and empties it.
void FreePathList(GXPtrArray& paths);

// Adds the files named by a command line (element 0, the program, is skipped): a
// folder gives every file below it, a file itself; anything else is ignored.
void AddCommandLinePaths(const wchar_t* commandLine, GXPtrArray& paths);

// Adds the dropped items, read at their full length: a folder gives every file below
// it, anything else is added as it is.
void AddDroppedPaths(HDROP drop, GXPtrArray& paths);
