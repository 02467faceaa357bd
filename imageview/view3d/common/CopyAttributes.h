#pragma once
// Attributes a synthetic image (MPR plane, VR image) takes from its source file.
#include <cstddef>

class GXDcmFile;

// Copies each listed attribute the source holds, as text; false without both files.
bool CopyAttributes(GXDcmFile* source, GXDcmFile* target, const unsigned long* tags, size_t count);
