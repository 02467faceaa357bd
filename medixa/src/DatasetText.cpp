/*
 * Decodes DICOM text values by their Specific Character Set and re-encodes whole item trees in
 * UTF-8. DecodeTextValue decodes an element's full value before splitting it at backslashes.
 * ConvertItemToUtf8 makes two passes over the tree. AllCharacterSetsKnown first checks that
 * TextDecoder accepts every item's own or inherited character set; only then does ConvertKnown
 * rewrite the text elements, so a tree with any unknown set is left untouched.
 */
#include "DatasetText.h"

#include "TextDecoder.h"

#include <GXTextCodec.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <windows.h>

namespace {

// The VRs whose bytes follow the Specific Character Set. Other string VRs are read byte for byte.
bool HasCharacterSetText(DcmEVR vr)
{
    return vr == EVR_SH || vr == EVR_LO || vr == EVR_ST || vr == EVR_PN || vr == EVR_LT || vr == EVR_UC ||
           vr == EVR_UT;
}

// In these VRs a backslash is text, not a value delimiter.
bool IsSingleValued(DcmEVR vr)
{
    return vr == EVR_ST || vr == EVR_LT || vr == EVR_UT;
}

// A nested item without its own character set inherits the one passed down.
std::string OwnCharacterSet(DcmItem& item, const std::string& inherited)
{
    OFString value;
    if (item.findAndGetOFStringArray(DCM_SpecificCharacterSet, value, OFFalse).good())
        return value.c_str();
    return inherited;
}

bool AllCharacterSetsKnown(DcmItem& item, const std::string& inherited)
{
    const std::string characterSet = OwnCharacterSet(item, inherited);
    TextDecoder decoder;
    if (!decoder.SetCharacterSet(characterSet))
        return false;
    for (DcmObject* element = item.nextInContainer(nullptr); element;
         element = item.nextInContainer(element)) {
        if (element->ident() != EVR_SQ)
            continue;
        for (DcmObject* child = element->nextInContainer(nullptr); child;
             child = element->nextInContainer(child)) {
            // Each nested item is checked under its own set, or else under the one in force here.
            if (!AllCharacterSetsKnown(*OFstatic_cast(DcmItem*, child), characterSet))
                return false;
        }
    }
    return true;
}

void ConvertKnown(DcmItem& item, const std::string& inherited, bool root)
{
    const std::string characterSet = OwnCharacterSet(item, inherited);
    TextDecoder decoder;
    // The result is not checked because AllCharacterSetsKnown already accepted these same sets.
    decoder.SetCharacterSet(characterSet);
    // Walked by following each list (an index would seek from the list's start every time).
    for (DcmObject* object = item.nextInContainer(nullptr); object; object = item.nextInContainer(object)) {
        DcmElement* element = OFstatic_cast(DcmElement*, object);
        if (element->ident() == EVR_SQ) {
            for (DcmObject* child = element->nextInContainer(nullptr); child;
                 child = element->nextInContainer(child))
                ConvertKnown(*OFstatic_cast(DcmItem*, child), characterSet, false);
            continue;
        }
        // Empty values and non-text VRs are left as they are.
        if (!HasCharacterSetText(element->ident()) || element->getLength() == 0)
            continue;
        OFString raw;
        if (element->getOFStringArray(raw, OFFalse).bad())
            continue;
        const std::wstring text =
            decoder.Decode(std::string(raw.c_str(), raw.length()), element->ident() == EVR_PN);
        const std::string utf8 = GXTextCodec::FromWide(text.data(), text.size(), CP_UTF8);
        // The element's value is replaced by its UTF-8 bytes.
        element->putString(utf8.c_str(), Uint32(utf8.size()));
    }
    // The root is always marked UTF-8. A nested item is marked only when it had its own set; the
    // rest inherit from the root, which is now UTF-8.
    if (root || item.tagExists(DCM_SpecificCharacterSet, OFFalse))
        item.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
}

} // namespace

bool DecodeTextValue(DcmElement& element, unsigned long index, const std::string& characterSet,
                     std::wstring& value)
{
    OFString raw;
    // An index at or past the value multiplicity gives false.
    if (index >= element.getVM() || element.getOFStringArray(raw, OFFalse).bad())
        return false;
    const std::string bytes(raw.c_str(), raw.length());
    std::wstring whole;
    if (HasCharacterSetText(element.ident())) {
        TextDecoder decoder;
        decoder.SetCharacterSet(characterSet);
        whole = decoder.Decode(bytes, element.ident() == EVR_PN);
    } else {
        // Other VRs are widened byte for byte, which is ISO 8859-1 since its bytes are the first
        // 256 code points.
        whole.assign(bytes.begin(), bytes.end());
        for (wchar_t& c : whole)
            c = wchar_t(static_cast<unsigned char>(c));
    }

    // Delimiters are found after decoding, where a backslash can no longer be half of a character.
    size_t start = 0;
    // Example: for "A\B\C" at index 2, start moves past the second backslash, giving "C".
    if (!IsSingleValued(element.ident())) {
        for (unsigned long i = 0; i < index; ++i) {
            start = whole.find(L'\\', start);
            if (start == std::wstring::npos)
                return false;
            ++start;
        }
    }
    // A single-valued VR returns its whole text, backslashes included.
    size_t end = IsSingleValued(element.ident()) ? std::wstring::npos : whole.find(L'\\', start);
    std::wstring result = whole.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // Trailing spaces and NULs are padding and are trimmed.
    const size_t last = result.find_last_not_of(std::wstring(L" \0", 2));
    result.erase(last == std::wstring::npos ? 0 : last + 1);
    value = std::move(result);
    return true;
}

bool ConvertItemToUtf8(DcmItem& item, const std::string& inheritedCharacterSet)
{
    // The check runs first so that a false result leaves nothing changed.
    if (!AllCharacterSetsKnown(item, inheritedCharacterSet))
        return false;
    ConvertKnown(item, inheritedCharacterSet, true);
    return true;
}
