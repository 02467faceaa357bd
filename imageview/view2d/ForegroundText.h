#pragma once
// The library-wide text that every image window showing an image draws near
// its bottom edge; empty until set (SetForegroundText, exported in IGXImagora.h).
#include "IGXImagora.h"

#include <GXString.h>

const GXString& ForegroundText();
