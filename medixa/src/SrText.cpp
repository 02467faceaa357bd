#include "GXDcmUtil.h"

#include "DatasetAccess.h"
#include "DatasetText.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmsr/dsrdoc.h>

namespace {

// The content items read from a report: real reports carry a few thousand, a dose report tens
// of thousands at most. The items after this many in tree order are left out, so that a hostile
// report of hundreds of thousands of items is shown within a second or two, and its text and
// pages stay in bounded memory.
const size_t maximumContentItems = 20000;
// The text read from a report, in UTF-8 bytes: a real report of thousands of items takes a few
// hundred KB. A longer text, such as one hostile text item of many megabytes, is cut here, which
// keeps its pages within about a second of layout.
const size_t maximumTextBytes = 1024 * 1024;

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

// Copies the elements of source into copy, with at most budget content items in the Content
// Sequences of all levels; the budget is taken down by the items copied.
void CopyWithinContentItems(DcmItem& source, DcmItem& copy, size_t& budget)
{
    for (DcmObject* object = source.nextInContainer(nullptr); object;
         object = source.nextInContainer(object)) {
        DcmElement* element = OFstatic_cast(DcmElement*, object);
        if (element->getTag() != DCM_ContentSequence || element->ident() != EVR_SQ) {
            copy.insert(OFstatic_cast(DcmElement*, element->clone()), OFTrue);
            continue;
        }
        DcmSequenceOfItems* cut = new DcmSequenceOfItems(element->getTag());
        copy.insert(cut, OFTrue);
        for (DcmObject* item = element->nextInContainer(nullptr); item && budget > 0;
             item = element->nextInContainer(item)) {
            --budget;
            DcmItem* itemCopy = new DcmItem;
            cut->append(itemCopy);
            CopyWithinContentItems(*OFstatic_cast(DcmItem*, item), *itemCopy, budget);
        }
    }
}

std::string ValueText(const DSRContentItem& item)
{
    switch (item.getValueType()) {
    case DSRTypes::VT_Text:
    case DSRTypes::VT_DateTime:
    case DSRTypes::VT_Date:
    case DSRTypes::VT_Time:
    case DSRTypes::VT_UIDRef:
        return item.getStringValue().c_str();
    case DSRTypes::VT_PName: {
        std::string name = item.getStringValue().c_str();
        for (char& c : name) {
            if (c == '^')
                c = ' ';
        }
        return name;
    }
    case DSRTypes::VT_Code:
        return item.getCodeValue().getCodeMeaning().c_str();
    case DSRTypes::VT_Num: {
        const DSRNumericMeasurementValue& number = item.getNumericValue();
        std::string text = number.getNumericValue().c_str();
        const std::string unit = number.getMeasurementUnit().getCodeValue().c_str();
        if (!text.empty() && !unit.empty() && unit != "1")
            text += " " + unit;
        return text;
    }
    default:
        return std::string();
    }
}

} // namespace

// One line per content item: its concept name and value, indented by its depth in the tree.
bool GXDcmUtil::GetSRContentUTF8(GXDcmDataset* dataset, std::string& text)
{
    if (!dataset)
        return false;
    DcmItem& source = GXDcmAccess::Item(*dataset);
    DcmDataset copy;
    size_t budget = maximumContentItems;
    CopyWithinContentItems(source, copy, budget);
    ConvertItemToUtf8(copy, CharacterSetOf(*dataset));

    DSRDocument document;
    if (document.read(copy).bad())
        return false;
    DSRDocumentTree& tree = document.getTree();
    std::string result;
    if (tree.gotoRoot() > 0) {
        do {
            const DSRContentItem& item = tree.getCurrentContentItem();
            const std::string concept = item.getConceptName().getCodeMeaning().c_str();
            const std::string value = ValueText(item);
            if (concept.empty() && value.empty())
                continue;
            std::string line(2 * (tree.getLevel() - 1), ' ');
            line += concept;
            if (!concept.empty() && !value.empty())
                line += ": ";
            line += value;
            result += line + "\n";
        } while (result.size() < maximumTextBytes && tree.iterate() > 0);
    }
    CutText(result, maximumTextBytes);
    if (result.empty())
        return false;
    text = std::move(result);
    return true;
}
