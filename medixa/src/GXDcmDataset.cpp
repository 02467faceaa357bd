/*
 * Wraps a DCMTK item behind the GXDcmDataset getters and setters. Each tag is looked up only in
 * the current item, and values are converted between DICOM value representations and plain numbers
 * or text. Every numeric read goes through ReadNumber, which accepts the binary VRs and the IS and
 * DS text forms; ReadWhole adds whole-number and range checks for the integer getters. Impl holds
 * the wrapped item and caches that outlive a single call: texts handed out as C pointers, one
 * wrapper per sequence item reached, and the last sequence item visited, so that walking a
 * sequence in order does not restart from its first item. CharacterSetOf climbs from an item
 * through its parents to find the character set its text is decoded with.
 */
#include "GXDcmDataset.h"

#include "DatasetAccess.h"
#include "DatasetText.h"

#include <GXString.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcvrpobw.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// OFFalse keeps the search to this item and out of nested sequences; any failure, a missing tag
// included, gives nullptr.
DcmElement* FindElement(DcmItem& item, unsigned long tag)
{
    DcmElement* element = nullptr;
    if (item.findAndGetElement(ToTagKey(tag), element, OFFalse).bad())
        return nullptr;
    return element;
}

bool ParseInteger(const std::string& text, long long& value)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const char* start = text.c_str() + first;
    char* end = nullptr;
    // errno is cleared first, so an ERANGE left over from an earlier call is not mistaken for
    // overflow in this one.
    errno = 0;
    const long long parsed = std::strtoll(start, &end, 10);
    // Leading and trailing spaces pass, since DICOM pads values: " 12 " gives 12, but "1 2", an
    // empty value or an out-of-range number fail.
    if (end == start || errno == ERANGE || std::string(end).find_first_not_of(' ') != std::string::npos)
        return false;
    value = parsed;
    return true;
}

bool ParseDecimal(const std::string& text, double& value)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const char* start = text.c_str() + first;
    char* end = nullptr;
    const double parsed = std::strtod(start, &end);
    // On overflow strtod returns an infinity, and "inf" or "nan" parse to non-finite values, so
    // isfinite rejects all of these.
    if (end == start || !std::isfinite(parsed) || std::string(end).find_first_not_of(' ') != std::string::npos)
        return false;
    value = parsed;
    return true;
}

// One value of a numeric element as a double; texts of IS and DS are parsed whole.
bool ReadNumber(DcmElement& element, unsigned long index, double& value)
{
    // An index past the value multiplicity fails here, before any getter is called, whatever the
    // VR.
    if (index >= element.getVM())
        return false;
    const Uint32 pos = Uint32(index);
    switch (element.ident()) {
    case EVR_US: {
        Uint16 v;
        if (element.getUint16(v, pos).bad())
            return false;
        value = v;
        return true;
    }
    case EVR_SS: {
        Sint16 v;
        if (element.getSint16(v, pos).bad())
            return false;
        value = v;
        return true;
    }
    case EVR_UL: {
        Uint32 v;
        if (element.getUint32(v, pos).bad())
            return false;
        value = v;
        return true;
    }
    case EVR_SL: {
        Sint32 v;
        if (element.getSint32(v, pos).bad())
            return false;
        value = v;
        return true;
    }
    case EVR_FL:
    case EVR_OF: {
        Float32 v;
        if (element.getFloat32(v, pos).bad() || !std::isfinite(v))
            return false;
        value = v;
        return true;
    }
    case EVR_FD:
    case EVR_OD: {
        Float64 v;
        if (element.getFloat64(v, pos).bad() || !std::isfinite(v))
            return false;
        value = v;
        return true;
    }
    // IS goes through the integer parser, so a value such as "1.5" is rejected rather than
    // truncated.
    case EVR_IS: {
        OFString text;
        long long v;
        if (element.getOFString(text, pos, OFFalse).bad() || !ParseInteger(text.c_str(), v))
            return false;
        value = double(v);
        return true;
    }
    case EVR_DS: {
        OFString text;
        return element.getOFString(text, pos, OFFalse).good() && ParseDecimal(text.c_str(), value);
    }
    default:
        return false;
    }
}

bool ReadWhole(DcmElement& element, unsigned long index, double minimum, double maximum, double& value)
{
    double number;
    // Only whole numbers within the caller's bounds pass: DS "3.5" fails GetInt32, and 70000 fails
    // GetUint16, even though both read as numbers.
    if (!ReadNumber(element, index, number) || number != std::floor(number) || number < minimum || number > maximum)
        return false;
    value = number;
    return true;
}

std::string TrimTrailing(const OFString& text)
{
    std::string result(text.c_str(), text.length());
    // The two-character set strips trailing NULs as well as trailing spaces; a value made only of
    // these becomes empty.
    const size_t end = result.find_last_not_of(std::string(" \0", 2));
    result.erase(end == std::string::npos ? 0 : end + 1);
    return result;
}

std::string JoinValues(DcmElement& element, unsigned long replaceIndex, const std::string& replacement)
{
    std::string joined;
    // Writing past the end extends the list and leaves the values in between empty: "1\2" with
    // index 3 and replacement "7" gives count 4 and the result "1\2\\7".
    const unsigned long count = std::max<unsigned long>(element.getVM(), replaceIndex + 1);
    for (unsigned long i = 0; i < count; ++i) {
        if (i > 0)
            joined += '\\';
        OFString value;
        if (i == replaceIndex)
            joined += replacement;
        else if (element.getOFString(value, Uint32(i), OFFalse).good())
            joined += TrimTrailing(value);
    }
    return joined;
}

} // namespace

GXDcmDataset::GXDcmDataset()
    : m_impl(std::make_unique<Impl>())
{
    m_impl->own = std::make_unique<DcmDataset>();
    m_impl->item = m_impl->own.get();
}

GXDcmDataset::GXDcmDataset(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

GXDcmDataset::~GXDcmDataset() = default;

bool GXDcmDataset::GetString(unsigned long tag, const char*& value, unsigned long index)
{
    std::string text;
    if (!GetString(tag, text, index))
        return false;
    // Texts are cached per tag and index so that the returned pointer outlives this call. The
    // string is assigned only when the value differs, so a pointer handed out earlier still points
    // at the same text while the value is unchanged.
    std::string& kept = m_impl->texts[{tag, index}];
    if (kept != text)
        kept = std::move(text);
    value = kept.c_str();
    return true;
}

bool GXDcmDataset::GetString(unsigned long tag, std::string& value, unsigned long index) const
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    OFString text;
    // Unlike the numeric getters, this accepts any VR that has a string form; the value keeps its
    // leading spaces and loses trailing spaces and NULs.
    if (!element || index >= element->getVM() || element->getOFString(text, Uint32(index), OFFalse).bad())
        return false;
    value = TrimTrailing(text);
    return true;
}

bool GXDcmDataset::GetString(unsigned long tag, std::wstring& value, unsigned long index) const
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    // Decoded with the character set that CharacterSetOf finds, so a sequence item without one of
    // its own uses the one its parents declare.
    return element && DecodeTextValue(*element, index, CharacterSetOf(*this), value);
}

bool GXDcmDataset::GetString(unsigned long tag, GXString& value, unsigned long index) const
{
    std::wstring text;
    if (!GetString(tag, text, index))
        return false;
    value = text.c_str();
    return true;
}

bool GXDcmDataset::GetInt32(unsigned long tag, int& value, unsigned long index) const
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    double number;
    if (!element || !ReadWhole(*element, index, INT_MIN, INT_MAX, number))
        return false;
    value = int(number);
    return true;
}

bool GXDcmDataset::GetUint16(unsigned long tag, unsigned short& value, unsigned long index) const
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    double number;
    if (!element || !ReadWhole(*element, index, 0, USHRT_MAX, number))
        return false;
    value = static_cast<unsigned short>(number);
    return true;
}

bool GXDcmDataset::GetFloat64(unsigned long tag, double& value, unsigned long index) const
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    return element && ReadNumber(*element, index, value);
}

bool GXDcmDataset::GetUint8Array(unsigned long tag, const unsigned char*& data, unsigned long& length)
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    // An empty element fails here, so a true result always comes with a non-null data pointer.
    if (!element || element->getLength() == 0)
        return false;
    Uint8* bytes = nullptr;
    Uint16* words = nullptr;
    // Byte VRs such as OB come back through getUint8Array; word VRs such as OW fail that call and
    // come back through getUint16Array. In both cases length is in bytes, taken from getLength.
    if (element->getUint8Array(bytes).good() && bytes)
        data = bytes;
    else if (element->getUint16Array(words).good() && words)
        data = reinterpret_cast<const unsigned char*>(words);   // OW in the machine's (little-endian) order
    else
        return false;
    length = element->getLength();
    return true;
}

bool GXDcmDataset::GetSequenceItem(unsigned long tag, GXDcmDataset*& item, unsigned long index)
{
    DcmSequenceOfItems* sequence = nullptr;
    if (m_impl->item->findAndGetSequence(ToTagKey(tag), sequence, OFFalse).bad() || !sequence ||
        index >= sequence->card())
        return false;
    auto& last = m_impl->lastItem;
    DcmItem* found = nullptr;
    // Two shortcuts are tried before getItem, which walks from the first item: asking again for
    // the last index reuses it, and asking for the next index steps once from it. Reading indexes
    // 0, 1, 2 in order therefore costs one step each.
    if (last.sequence == sequence && index == last.index)
        found = last.item;
    else if (last.sequence == sequence && index == last.index + 1)
        found = OFstatic_cast(DcmItem*, sequence->nextInContainer(last.item));
    if (!found)
        found = sequence->getItem(index);
    if (!found)
        return false;
    last = {sequence, index, found};
    // Each DCMTK item gets one wrapper, kept in items, so repeated calls return the same pointer;
    // the map owns it, not the caller.
    std::unique_ptr<GXDcmDataset>& wrapper = m_impl->items[found];
    if (!wrapper)
        wrapper = GXDcmAccess::Borrow(*found, this);
    item = wrapper.get();
    return true;
}

bool GXDcmDataset::GetVR(unsigned long tag, const char*& vr) const
{
    DcmElement* element = FindElement(*m_impl->item, tag);
    if (!element)
        return false;
    vr = DcmVR(element->getVR()).getVRName();
    return true;
}

bool GXDcmDataset::TagExists(unsigned long tag) const
{
    return m_impl->item->tagExists(ToTagKey(tag), OFFalse);
}

bool GXDcmDataset::TagExistsWithValue(unsigned long tag) const
{
    return m_impl->item->tagExistsWithValue(ToTagKey(tag), OFFalse);
}

bool GXDcmDataset::SetString(unsigned long tag, const char* value)
{
    if (!value)
        return false;
    m_impl->Changed();
    DcmTag key(ToTagKey(tag));
    // A tag the dictionary does not know has no VR of its own, so the value is stored as LO.
    if (key.getEVR() == EVR_UNKNOWN || key.getEVR() == EVR_UNKNOWN2B)
        key.setVR(EVR_LO);
    return m_impl->item->putAndInsertString(key, value).good();
}

bool GXDcmDataset::SetInt32(unsigned long tag, int value, unsigned long index)
{
    m_impl->Changed();
    DcmElement* element = FindElement(*m_impl->item, tag);
    // A missing element is created with its dictionary VR and inserted. If the insert fails, the
    // new element is deleted here because the item did not take it.
    if (!element) {
        DcmTag key(ToTagKey(tag));
        if (DcmItem::newDicomElement(element, key).bad() || !element)
            return false;
        if (m_impl->item->insert(element, OFTrue).bad()) {
            delete element;
            return false;
        }
    }
    const Uint32 pos = Uint32(index);
    // Binary VRs are range-checked against their width: -1 into US fails, and so does 40000 into
    // SS.
    switch (element->ident()) {
    case EVR_US:
        return value >= 0 && value <= USHRT_MAX && element->putUint16(Uint16(value), pos).good();
    case EVR_SS:
        return value >= SHRT_MIN && value <= SHRT_MAX && element->putSint16(Sint16(value), pos).good();
    case EVR_UL:
        return value >= 0 && element->putUint32(Uint32(value), pos).good();
    case EVR_SL:
        return element->putSint32(Sint32(value), pos).good();
    case EVR_IS:
    case EVR_DS:
        // IS and DS hold all their values in one backslash-separated string, so the whole string
        // is rebuilt with this value at index.
        return element->putString(JoinValues(*element, index, std::to_string(value)).c_str()).good();
    default:
        return false;
    }
}

bool GXDcmDataset::SetUint8Array(unsigned long tag, const unsigned char* data, unsigned long length)
{
    // A null pointer is accepted only with a zero length, which stores an empty value.
    if (!data && length > 0)
        return false;
    m_impl->Changed();
    DcmTag key(ToTagKey(tag));
    // A tag the dictionary does not know defaults to OB.
    if (key.getEVR() == EVR_UNKNOWN || key.getEVR() == EVR_UNKNOWN2B)
        key.setVR(EVR_OB);
    return m_impl->item->putAndInsertUint8Array(key, data, length).good();
}

bool GXDcmDataset::Copy(const GXDcmDataset& other)
{
    // Copying onto itself, or between two wrappers of one item, does nothing. Without this check,
    // target.clear() would empty the source before it was read.
    if (&other == this || other.m_impl->item == m_impl->item)
        return true;
    GXDcmAccess::Forget(*this);
    DcmItem& target = *m_impl->item;
    target.clear();
    DcmItem& source = *other.m_impl->item;
    // Followed along its list: an element fetched by index is found by walking from the start.
    for (DcmObject* element = source.nextInContainer(nullptr); element;
         element = source.nextInContainer(element)) {
        DcmElement* copy = OFstatic_cast(DcmElement*, element->clone());
        // insert takes ownership only when it succeeds, so the clone is deleted here on failure;
        // elements already copied stay in target.
        if (!copy || target.insert(copy, OFTrue).bad()) {
            delete copy;
            return false;
        }
    }
    return true;
}

void GXDcmDataset::Compact(unsigned long tag)
{
    if (DcmElement* element = FindElement(*m_impl->item, tag))
        element->compact();
}

bool GXDcmDataset::ConvertToUTF8()
{
    return ConvertItemToUtf8(*m_impl->item, CharacterSetOf(*this));
}

std::string CharacterSetOf(const GXDcmDataset& dataset)
{
    // The nearest level that holds Specific Character Set wins, with all of its values joined; if
    // no level has it, the result is an empty string.
    for (const GXDcmDataset* level = &dataset; level; level = GXDcmAccess::Parent(*level)) {
        OFString value;
        if (GXDcmAccess::Item(*level).findAndGetOFStringArray(DCM_SpecificCharacterSet, value, OFFalse).good())
            return value.c_str();
    }
    return std::string();
}
