/*
 * Turns an attribute's raw bytes into wide text: VRs governed by Specific Character Set go through
 * TextDecoder, and all other VRs are read as Latin-1 (code page 28591).
 */
#include "GXDcmText.h"

#include "TextDecoder.h"

#include <GXTextCodec.h>

namespace {

const unsigned CodePageLatin1 = 28591;

bool HasCharacterSetText(const std::string& vr)
{
    return vr == "SH" || vr == "LO" || vr == "ST" || vr == "PN" || vr == "LT" || vr == "UC" || vr == "UT";
}

} // namespace

std::wstring GXDcmText::ValueOf(const AttributeItem& item, const std::string& characterSet)
{
    if (!HasCharacterSetText(item.vr))
        return GXTextCodec::ToWide(item.value.data(), item.value.size(), CodePageLatin1);
    TextDecoder decoder;
    decoder.SetCharacterSet(characterSet);
    return decoder.Decode(item.value, item.vr == "PN");
}
