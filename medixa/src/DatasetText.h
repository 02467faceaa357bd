#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <string>

// Value index of a text element decoded to UTF-16: SH, LO, ST, PN, LT, UC and UT by the
// Specific Character Set given (the default repertoire when it is unknown), other VRs as
// ISO 8859-1. Trailing spaces are removed.
bool DecodeTextValue(DcmElement& element, unsigned long index, const std::string& characterSet, std::wstring& value);

// Re-encodes the texts of an item and of its nested items in UTF-8 (each under its own or
// inherited Specific Character Set) and sets its character set to "ISO_IR 192". False,
// with nothing changed, when a character set of the tree is unknown.
bool ConvertItemToUtf8(DcmItem& item, const std::string& inheritedCharacterSet);
