#pragma once

#include "DicomFixture.h"

#include <dcmtk/dcmsr/dsrdoc.h>

#include <string>
#include <vector>

// A Basic Text SR whose root container holds the given text items, into written. The report
// tree is made with the first item; the others are copies of its content item with their own
// text, which takes far less time for a report of many items.
inline void MakeTextReport(const std::vector<std::string>& items, DcmFileFormat& written)
{
    DSRDocument document(DSRTypes::DT_BasicTextSR);
    document.setPatientName("Doe^Jane");
    DSRDocumentTree& tree = document.getTree();
    tree.addContentItem(DSRTypes::RT_isRoot, DSRTypes::VT_Container,
                        DSRCodedEntryValue("1", "99TEST", "Report"));
    if (!items.empty()) {
        tree.addChildContentItem(DSRTypes::RT_contains, DSRTypes::VT_Text,
                                 DSRCodedEntryValue("2", "99TEST", "Line"));
        tree.getCurrentContentItem().setStringValue(items.front().c_str(), OFFalse);
    }
    EXPECT_TRUE(document.write(*written.getDataset()).good());
    DcmSequenceOfItems* content = nullptr;
    if (items.size() > 1 && written.getDataset()->findAndGetSequence(DCM_ContentSequence, content).good()) {
        const DcmItem& first = *content->getItem(0);
        for (size_t i = 1; i < items.size(); ++i) {
            DcmItem* item = new DcmItem(first);
            item->putAndInsertString(DCM_TextValue, items[i].c_str());
            content->append(item);
        }
    }
}

// The same report written into the temporary folder; gives its path.
inline std::string SaveTextReport(const std::vector<std::string>& items)
{
    DcmFileFormat written;
    MakeTextReport(items, written);
    return DicomFixture::SaveFile(written);
}
