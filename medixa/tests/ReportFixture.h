#pragma once

#include "DicomFixture.h"

#include <dcmtk/dcmsr/dsrdoc.h>

#include <string>
#include <vector>

// A Basic Text SR whose root container holds the given text items, written into the temporary
// folder; gives its path.
inline std::string SaveTextReport(const std::vector<std::string>& items)
{
    DSRDocument document(DSRTypes::DT_BasicTextSR);
    document.setPatientName("Doe^Jane");
    DSRDocumentTree& tree = document.getTree();
    tree.addContentItem(DSRTypes::RT_isRoot, DSRTypes::VT_Container,
                        DSRCodedEntryValue("1", "99TEST", "Report"));
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0)
            tree.addChildContentItem(DSRTypes::RT_contains, DSRTypes::VT_Text,
                                     DSRCodedEntryValue("2", "99TEST", "Line"));
        else
            tree.addContentItem(DSRTypes::RT_contains, DSRTypes::VT_Text,
                                DSRCodedEntryValue("2", "99TEST", "Line"));
        tree.getCurrentContentItem().setStringValue(items[i].c_str(), OFFalse);
    }
    DcmFileFormat written;
    EXPECT_TRUE(document.write(*written.getDataset()).good());
    return DicomFixture::SaveFile(written);
}
