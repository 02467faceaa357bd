#pragma once
// The library's module handle: instance of its window classes and windows, and
// the module whose resources hold the cursors.
#include <windows.h>

// The handle that DllMain was first called with. Code linked into a program
// rather than the DLL gets the module that holds it.
HMODULE ImagoraModule();

// One of the library's cursor resources (resources/ImagoraCursors.h); null
// when the module has no such cursor.
HCURSOR LoadImagoraCursor(int id);
