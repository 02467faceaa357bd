#pragma once

#include "GXDcmUtil.h"

#include <string>

// Texts of an attribute listing in UTF-16.
class GXDcmText
{
public:
    // The value of a listed attribute: SH, LO, ST, PN, LT, UC and UT values decoded under
    // the Specific Character Set given (the default repertoire when a term is unknown),
    // every other value (plain ASCII, hexadecimal bytes) as ISO 8859-1.
    static std::wstring ValueOf(const AttributeItem& item, const std::string& characterSet);
};
