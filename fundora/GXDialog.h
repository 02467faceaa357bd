#pragma once

#include "GXArray.h"
#include "GXString.h"

#include <windows.h>

#include <functional>

class GXDialog
{
  public:
    // Shows the shell's folder picker, modal to owner, titled title (ANSI), opening in
    // startFolder when that is a folder. folders is emptied, then receives the chosen
    // folders (ANSI paths). false when the user cancels or nothing could be chosen.
    static bool BrowseForFolder(HWND owner, const char* title, const char* startFolder,
                                GXArray<GXString>& folders);

    // Tests of callers put a function in the picker's place (an empty one restores it);
    // the function receives the same arguments and its result is returned.
    using BrowseForFolderFunction = std::function<bool(HWND owner, const char* title, const char* startFolder,
                                                       GXArray<GXString>& folders)>;
    static void SetBrowseForFolderForTests(BrowseForFolderFunction replacement);
};
