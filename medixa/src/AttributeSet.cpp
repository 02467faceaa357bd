/*
 * Lists every attribute of a DICOM file's meta information and dataset as flat rows for display.
 * GetAttributeSet parses the file and records its Specific Character Set, then ListItem walks the
 * meta header and then the dataset. ListElement writes one row per element. For a sequence it
 * writes a marker row for each item, followed by that item's elements one depth deeper, so nesting
 * is carried only by depth and row order. Text values are trimmed and capped, and binary values
 * show their first bytes in hex.
 */
#include "GXDcmUtil.h"

#include "FileParse.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <cstdio>

namespace {

// Longest value text listed, and bytes shown of a binary value.
const size_t maximumText = 256;
// Also sizes BinaryText's stack buffer, so no more than 32 bytes are ever read.
const Uint32 binaryBytesShown = 32;

std::string TagText(const DcmTagKey& key)
{
    char text[16];
    // "(0010,0010)" is 11 characters plus the terminator, well within the 16 of the buffer.
    std::snprintf(text, sizeof(text), "(%04X,%04X)", key.getGroup(), key.getElement());
    return text;
}

// VRs shown as hex rather than as text, including DCMTK's internal pixel and overlay types.
bool IsBinary(DcmEVR vr)
{
    return vr == EVR_OB || vr == EVR_OW || vr == EVR_OF || vr == EVR_OD || vr == EVR_OL || vr == EVR_OV ||
           vr == EVR_UN || vr == EVR_ox || vr == EVR_px || vr == EVR_PixelData || vr == EVR_OverlayData;
}

// The first bytes of a binary value as hexadecimal words (bytes for OB and UN), read
// without loading the whole value.
std::string BinaryText(DcmElement& element)
{
    const Uint32 length = element.getLengthField();
    // Empty values and undefined lengths (such as encapsulated pixel data) show no text.
    if (length == 0 || length == DCM_UndefinedLength)
        return std::string();
    const Uint32 count = std::min(length, binaryBytesShown);
    unsigned char bytes[binaryBytesShown];
    if (element.getPartialValue(bytes, 0, count).bad())
        return std::string();
    const bool words = element.getVR() != EVR_OB && element.getVR() != EVR_UN;
    std::string text;
    char number[8];
    // Words join two bytes, the first as the low byte. The i + 1 < count test drops a trailing odd
    // byte, so 32 OW bytes give 16 words.
    for (Uint32 i = 0; i + (words ? 1 : 0) < count; i += words ? 2 : 1) {
        if (!text.empty())
            text += '\\';
        if (words)
            std::snprintf(number, sizeof(number), "%04x", unsigned(bytes[i] | bytes[i + 1] << 8));
        else
            std::snprintf(number, sizeof(number), "%02x", unsigned(bytes[i]));
        text += number;
    }
    // For example, a 1,000-byte OB value shows 32 bytes and then "...".
    if (length > count)
        text += "...";
    return text;
}

std::string ValueText(DcmElement& element)
{
    if (IsBinary(element.ident()))
        return BinaryText(element);
    OFString value;
    // All values come back joined by backslashes. A value that cannot be read as text shows
    // nothing.
    if (element.getOFStringArray(value, OFFalse).bad())
        return std::string();
    std::string text(value.c_str(), value.length());
    // Trailing spaces and NULs are padding. The string is built with length 2 so the NUL is one of
    // the characters trimmed, and an all-padding value becomes empty.
    const size_t end = text.find_last_not_of(std::string(" \0", 2));
    text.erase(end == std::string::npos ? 0 : end + 1);
    if (text.size() > maximumText)
        text = text.substr(0, maximumText) + "...";
    return text;
}

int LengthOf(DcmObject& object)
{
    const Uint32 length = object.getLengthField();
    // Undefined length is shown as -1.
    return length == DCM_UndefinedLength ? -1 : int(length);
}

void ListItem(DcmItem& item, int depth, std::vector<AttributeItem>& items);

void ListElement(DcmElement& element, int depth, std::vector<AttributeItem>& items)
{
    DcmTag tag = element.getTag();
    AttributeItem line;
    // The tag is packed as group << 16 | element, so (0010,0010) becomes 0x00100010.
    line.tag = (unsigned long)tag.getGroup() << 16 | tag.getElement();
    line.tagText = TagText(tag);
    line.vr = DcmVR(element.getVR()).getVRName();
    line.multiplicity = std::to_string(element.getVM());
    line.length = LengthOf(element);
    line.description = tag.getTagName();
    line.depth = depth;
    // Only non-sequence elements get a value. A sequence row is followed by its items instead.
    if (element.ident() != EVR_SQ) {
        line.value = ValueText(element);
        items.push_back(std::move(line));
        return;
    }
    items.push_back(std::move(line));
    // Lists are followed rather than indexed: an index seeks from the list's start every time.
    unsigned long number = 0;
    for (DcmObject* item = element.nextInContainer(nullptr); item; item = element.nextInContainer(item)) {
        DcmItem* child = OFstatic_cast(DcmItem*, item);
        AttributeItem marker;
        // The marker carries the Item tag (FFFE,E000), and its value is the item's 1-based number.
        marker.tag = 0xFFFEE000;
        marker.tagText = TagText(DCM_Item);
        marker.length = LengthOf(*child);
        marker.description = "Item";
        marker.value = std::to_string(++number);
        marker.depth = depth + 1;
        items.push_back(std::move(marker));
        // The item's elements share the depth of its marker row.
        ListItem(*child, depth + 1, items);
    }
}

void ListItem(DcmItem& item, int depth, std::vector<AttributeItem>& items)
{
    for (DcmObject* element = item.nextInContainer(nullptr); element; element = item.nextInContainer(element))
        ListElement(*OFstatic_cast(DcmElement*, element), depth, items);
}

} // namespace

bool GXDcmUtil::GetAttributeSet(const char* path, AttributeSet& set)
{
    // Cleared first, so a failure leaves an empty set.
    set = AttributeSet();
    if (!path)
        return false;
    RegisterCodecs();
    DcmFileFormat file;
    if (ParseDicomFile(file, path).bad())
        return false;
    set.title = path;
    OFString characterSet;
    if (file.getDataset()->findAndGetOFStringArray(DCM_SpecificCharacterSet, characterSet).good())
        set.characterSet = characterSet.c_str();
    // Meta information comes before the dataset, and both start at depth 1.
    ListItem(*file.getMetaInfo(), 1, set.items);
    ListItem(*file.getDataset(), 1, set.items);
    return true;
}
