#pragma once

#include "GXString.h"

// String values under HKEY_CURRENT_USER. Key, name and value are ANSI texts.
class GXWinReg
{
  public:
    // false, leaving value untouched, when the key or the string value does not exist.
    static bool ReadHKCU(const char* key, const char* name, GXString& value);
    // Makes the key when it is missing.
    static bool WriteHKCU(const char* key, const char* name, const char* value);
};
