/*
 * Turns one attribute of the shown image into the text of a corner line. When asked, patient
 * attributes are masked first. Window centre, window width and instance number come from the
 * presentation state and the image's position. Any other tag is read from the object and formatted
 * by its value representation. Read values are cut to a fixed length, and a patient name's
 * separators become spaces.
 */
#include "CornerTextValue.h"

#include "GXPatientNameText.h"
#include "IGXDcmObject.h"
#include "IGXImageObject.h"

#include <GXDcmConvert.h>
#include <GXUtil.h>

#include <cstring>

namespace {

const unsigned long patientNameTag = 0x00100010;
const unsigned long specificCharacterSetTag = 0x00080005;
const unsigned long windowCenterTag = 0x00281050;
const unsigned long windowWidthTag = 0x00281051;
const unsigned long instanceNumberTag = 0x00200013;

// A corner value fills at most a line of a window; a longer one (a hostile file's name of
// megabytes) is cut to this many characters, which no window is wide enough to show.
const size_t maximumValueLength = 256;

struct MaskedTag
{
    unsigned long tag;
    const wchar_t* mask;
};

// These masks are used only when hidePatientData is set.
const MaskedTag maskedTags[] = {
    {0x00100010, L"***"}, // Patient's Name
    {0x00101010, L"***"}, // Patient's Age
    {0x00100020, L"***"}, // Patient ID
    {0x00100030, L"***"}, // Patient's Birth Date
    {0x00100040, L"*"},   // Patient's Sex
};

const wchar_t* MaskOf(unsigned long tag)
{
    for (const MaskedTag& masked : maskedTags) {
        if (masked.tag == tag)
            return masked.mask;
    }
    return nullptr;
}

bool IsOneOf(const char* vr, std::initializer_list<const char*> list)
{
    for (const char* item : list) {
        if (std::strcmp(vr, item) == 0)
            return true;
    }
    return false;
}

// A whole window value as "%d"; 0 shows nothing.
std::wstring WindowValue(double value)
{
    // The value is truncated toward zero: 40.7 shows 40, and -0.5 becomes 0 and so shows nothing.
    const int whole = int(value);
    return whole == 0 ? std::wstring() : GXUtil::Format(L"%d", whole);
}

std::wstring StoredText(IGXDcmObject* object, unsigned long tag)
{
    const char* text = nullptr;
    // A missing attribute or a null text gives an empty string.
    if (!object->GetAttributeValue(tag, text) || !text)
        return std::wstring();
    return GXUtil::C2WStr(text);
}

std::wstring ValueByVR(IGXDcmObject* object, unsigned long tag, bool characterSetGiven)
{
    const char* vr = nullptr;
    // Without a VR, the stored text is used as it is.
    if (!object->GetAttributeVR(tag, vr) || !vr)
        return StoredText(object, tag);
    if (IsOneOf(vr, {"DS", "FL", "FD"})) {
        double number = 0.0;
        // Numbers are printed with %g, so 1.50 shows 1.5; a failed read shows nothing.
        return object->GetAttributeValue(tag, number, 0) ? GXUtil::Format(L"%g", number) : std::wstring();
    }
    if (std::strcmp(vr, "DA") == 0 || std::strcmp(vr, "DT") == 0) {
        const char* text = nullptr;
        if (!object->GetAttributeValue(tag, text) || !text)
            return std::wstring();
        GXDate date;
        GXTime time;
        // vr[1] tells DA from DT; a text that the converter rejects is shown as stored.
        if (vr[1] == 'A' && GXDcmConvert::Convert(text, date))
            return GXUtil::C2WStr(date.toString("%04d/%02d/%02d").c_str());
        if (vr[1] == 'T' && GXDcmConvert::Convert(text, time))
            return GXUtil::C2WStr(time.toString().c_str());
        return GXUtil::C2WStr(text);
    }
    // Text VRs are decoded by the object only when a character set is given; otherwise the stored
    // text goes through C2WStr.
    if (IsOneOf(vr, {"SH", "LO", "ST", "PN", "LT", "UC", "UT"}) && characterSetGiven) {
        // Decoded through the whole Specific Character Set, code extensions included.
        std::wstring text;
        return object->GetAttributeValue(tag, text, 0) ? text : std::wstring();
    }
    return StoredText(object, tag);
}

// The stored value as a line of corner text; a patient's name with spaces between its parts.
std::wstring AttributeText(IGXDcmObject* object, unsigned long tag, bool characterSetGiven)
{
    std::wstring value = ValueByVR(object, tag, characterSetGiven);
    // The cut comes before the separators are replaced, so a 300-character name keeps its first
    // 256 characters.
    if (value.size() > maximumValueLength)
        value.resize(maximumValueLength);
    if (tag == patientNameTag) {
        for (wchar_t& c : value) {
            if (c == L'^')
                c = L' ';
        }
    }
    return value;
}

} // namespace

std::wstring CornerItemValue(const CornerValueContext& context, unsigned long tag)
{
    IGXImageObject* image = context.image;
    if (!image)
        return std::wstring();
    // Masking is checked first, so a masked tag never reads the object.
    if (context.hidePatientData) {
        if (const wchar_t* mask = MaskOf(tag))
            return mask;
    }
    // These values follow the current presentation state, so they change with window-level drags.
    if (tag == windowCenterTag)
        return WindowValue(image->GetImagePresentationState().windowCentre);
    if (tag == windowWidthTag)
        return WindowValue(image->GetImagePresentationState().windowWidth);
    if (tag == instanceNumberTag)
        return GXUtil::Format(L"%d", context.imageIndex + 1);

    IGXDcmObject* object = image->GetDcmObject();
    return object ? AttributeText(object, tag, context.characterSetGiven) : std::wstring();
}

bool HasSpecificCharacterSet(IGXDcmObject* object)
{
    return object->AttributeExistsWithValue(specificCharacterSetTag);
}

std::wstring GetPatientNameText(IGXDcmObject* object)
{
    // The name is decoded through the object's own character set, the same way the corner text
    // decodes it.
    return object ? AttributeText(object, patientNameTag, HasSpecificCharacterSet(object)) : std::wstring();
}
