#pragma once
// The library-wide text that every image window showing an image draws near
// its bottom edge; empty until set.
#include "ImagoraApi.h"

#include <GXString.h>

// Replaces the text (null: empty); image windows draw it from their next paint on.
IMAGORA_API void SetForegroundText(char* text);

const GXString& ForegroundText();
