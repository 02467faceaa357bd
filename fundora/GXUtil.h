#pragma once

#include "GXArray.h"
#include "GXString.h"

#include <string>

// File and folder helpers, the program's folder and text conversions. Paths given as
// ANSI text are widened through the ANSI code page; the file system is used through
// its UTF-16 interface.
class GXUtil
{
  public:
    // Appends the path of every file in folder (and, when recursive, in its sub-folders)
    // to files: a folder's files by name, then its sub-folders by name. Linked folders
    // (junctions, symbolic links) are not entered. false when folder is not a folder.
    static bool FindFiles(const char* folder, GXArray<GXString>& files, bool recursive);
    static bool FindFiles(const wchar_t* folder, GXArray<GXString>& files, bool recursive);

    static bool DirExist(const char* path);
    static bool FileExist(const char* path);
    static bool IsDir(const char* path);
    static bool IsDir(const wchar_t* path);
    // Makes the folder and any missing parent; true when it exists afterwards.
    static bool CreateDir(const char* path);
    static bool CreateDir(const wchar_t* path);

    // The folder of the running program, ending in a separator.
    static GXString GetModulePath();

    static std::wstring C2WStr(const char* ansi);
    static std::wstring UTF82WStr(const char* utf8);
    // printf-style into UTF-16; wide text arguments take %ls, narrow ones %s.
    static std::wstring Format(const wchar_t* format, ...);
};
