/*
 * Maps an ANSI path to the wide name DCMTK opens files by, and reads a file's size through the
 * Win32 attribute call.
 */
#include "FileName.h"

#include <GXPath.h>
#include <GXUtil.h>

#include <windows.h>

OFFilename SystemFileName(const char* path)
{
    // A null or empty path gives an empty name.
    const std::wstring system = path && *path ? GXPath::ToSystemPath(GXUtil::C2WStr(path)) : std::wstring();
    return OFFilename(system.c_str(), OFFalse);
}

offile_off_t FileSize(const OFFilename& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    const wchar_t* path = name.getWideCharPointer();
    // A missing name or a failed query returns 0.
    if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return 0;
    return offile_off_t(uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}
