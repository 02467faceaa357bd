#include "GXDcmUtil.h"

#include "DatasetAccess.h"
#include "DatasetText.h"

#include <GXTextCodec.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <vector>

#include <windows.h>

namespace {

// The content items read from a report: real reports carry a few thousand, a dose report tens
// of thousands at most. The items after this many in tree order are left out, so that a hostile
// report of hundreds of thousands of items is shown within a second or two, and its text and
// pages stay in bounded memory.
const size_t maximumContentItems = 20000;
// The text read from a report, in UTF-8 bytes: a real report of thousands of items takes a few
// hundred KB. A longer text, such as one hostile text item of many megabytes, is cut here, which
// keeps its pages within half a second of layout (under Wine, a page of wrapped text takes
// about 2.5 ms to lay out, and 512 KB of it make about 200 pages).
const size_t maximumTextBytes = 512 * 1024;

// Cuts text to at most limit bytes, before a character that would be split, and ends it with a
// line break.
void CutText(std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // a continuation byte of a multi-byte character
    text.resize(end);
    text += '\n';
}

DcmItem* FirstItem(DcmItem& item, const DcmTagKey& sequence)
{
    DcmItem* first = nullptr;
    return item.findAndGetSequenceItem(sequence, first, 0, OFFalse).good() ? first : nullptr;
}

// The first value of an element of item in UTF-8; empty when there is none.
std::string Text(DcmItem* item, const DcmTagKey& tag, const std::string& characterSet)
{
    DcmElement* element = nullptr;
    std::wstring value;
    if (!item || item->findAndGetElement(tag, element, OFFalse).bad() ||
        !DecodeTextValue(*element, 0, characterSet, value))
        return std::string();
    return GXTextCodec::FromWide(value.data(), value.size(), CP_UTF8);
}

std::string CodeMeaning(DcmItem& item, const DcmTagKey& sequence, const std::string& characterSet)
{
    return Text(FirstItem(item, sequence), DCM_CodeMeaning, characterSet);
}

std::string ValueText(DcmItem& item, const std::string& characterSet)
{
    const std::string type = Text(&item, DCM_ValueType, characterSet);
    if (type == "TEXT")
        return Text(&item, DCM_TextValue, characterSet);
    if (type == "DATETIME")
        return Text(&item, DCM_DateTime, characterSet);
    if (type == "DATE")
        return Text(&item, DCM_Date, characterSet);
    if (type == "TIME")
        return Text(&item, DCM_Time, characterSet);
    if (type == "UIDREF")
        return Text(&item, DCM_UID, characterSet);
    if (type == "PNAME") {
        std::string name = Text(&item, DCM_PersonName, characterSet);
        for (char& c : name) {
            if (c == '^')
                c = ' ';
        }
        return name;
    }
    if (type == "CODE")
        return CodeMeaning(item, DCM_ConceptCodeSequence, characterSet);
    if (type == "NUM") {
        DcmItem* measured = FirstItem(item, DCM_MeasuredValueSequence);
        std::string text = Text(measured, DCM_NumericValue, characterSet);
        const std::string unit =
            Text(measured ? FirstItem(*measured, DCM_MeasurementUnitsCodeSequence) : nullptr, DCM_CodeValue,
                 characterSet);
        if (!text.empty() && !unit.empty() && unit != "1")
            text += " " + unit;
        return text;
    }
    return std::string(); // containers, references to images and other objects, coordinates
}

// The line of a content item: its concept name and value, indented by its depth in the tree;
// nothing for an item with neither.
void AppendLine(DcmItem& item, size_t depth, const std::string& characterSet, std::string& text)
{
    const std::string concept = CodeMeaning(item, DCM_ConceptNameCodeSequence, characterSet);
    const std::string value = ValueText(item, characterSet);
    if (concept.empty() && value.empty())
        return;
    text.append(2 * depth, ' ');
    text += concept;
    if (!concept.empty() && !value.empty())
        text += ": ";
    text += value;
    text += '\n';
}

DcmSequenceOfItems* ContentOf(DcmItem& item)
{
    DcmSequenceOfItems* content = nullptr;
    return item.findAndGetSequence(DCM_ContentSequence, content, OFFalse).good() ? content : nullptr;
}

} // namespace

// One line per content item, in tree order from the document's root. Walked with a list of
// the sequences entered rather than by recursion.
bool GXDcmUtil::GetSRContentUTF8(GXDcmDataset* dataset, std::string& text)
{
    if (!dataset)
        return false;
    const std::string characterSet = CharacterSetOf(*dataset);
    DcmItem& root = GXDcmAccess::Item(*dataset);
    std::string result;
    AppendLine(root, 0, characterSet, result);
    struct Level
    {
        DcmSequenceOfItems* content;
        DcmObject* child;
    };
    std::vector<Level> levels;
    if (DcmSequenceOfItems* content = ContentOf(root))
        levels.push_back({content, nullptr});
    size_t itemsRead = 0;
    while (!levels.empty() && itemsRead < maximumContentItems && result.size() < maximumTextBytes) {
        Level& level = levels.back();
        level.child = level.content->nextInContainer(level.child);
        if (!level.child) {
            levels.pop_back();
            continue;
        }
        DcmItem& item = *OFstatic_cast(DcmItem*, level.child);
        ++itemsRead;
        AppendLine(item, levels.size(), characterSet, result);
        if (DcmSequenceOfItems* content = ContentOf(item))
            levels.push_back({content, nullptr});
    }
    CutText(result, maximumTextBytes);
    if (result.empty())
        return false;
    text = std::move(result);
    return true;
}
