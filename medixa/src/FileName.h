#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/offile.h>

// The name DCMTK opens a file by: the ANSI path widened through the ANSI code page, in its
// extended-length form once it is too long for the plain one. DCMTK's narrow opening is limited
// to MAX_PATH characters, so a file that a folder search lists below a deep folder (exports
// named by UIDs reach 500 characters and more) would not open. Every read of the file, also a
// value left in the file until it is asked for, goes through this name.
OFFilename SystemFileName(const char* path);

// The size of the named file; 0 when it cannot be asked for. (The runtime's stat refuses the
// question mark of an extended-length path.)
offile_off_t FileSize(const OFFilename& name);
