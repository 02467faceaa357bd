/*
 * Describes and writes test files that nest one sequence inside each item of the one before,
 * thousands of levels deep. Save gathers the top-level elements for the chosen kind, sorts them by
 * tag and hands them to RawDicom, which builds the nesting and the Part 10 wrapper.
 * NestedFileCases lists the combinations of VR encoding, length form, tag and depth to try.
 */
#pragma once

#include "RawDicom.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// A file whose sequences nest deeper than any real file: one sequence of the tag in every
// item of the one before, in a dataset that is otherwise a small valid object.
struct NestedFile
{
    const char* name;
    uint32_t tag;
    bool explicitVR;
    bool undefinedLengths;
    int depth;
    // Chooses the SOP class, the top-level elements, and what each nested item starts with; it
    // defaults to Image, as in the first four cases.
    enum Kind { Image, PrivateElement, FunctionalGroups, Directory, Report } kind = Image;

    // Derived from depth alone, so depth 2000 gives …66.2000, and cases of equal depth share one
    // instance UID.
    std::string SopInstanceUID() const
    {
        return std::string("1.2.826.0.1.3680043.9.7433.66.") + std::to_string(depth);
    }

    bool Save(const std::string& path) const
    {
        const RawDicom raw(explicitVR);
        // Written at the start of every nested item. A private creator reserves block 10 of group
        // 0009 inside each item for the private sequence, while a report item gets the
        // relationship type and value type of a content item.
        RawDicom::Bytes itemStart;
        if (kind == PrivateElement)
            itemStart = raw.Text(privateCreator, "LO", "HOSTILE");
        if (kind == Report)
            itemStart = RawDicom::Concat(raw.Text(0x0040A010, "CS", "CONTAINS"),
                                         raw.Text(0x0040A040, "CS", "CONTAINER"));
        std::vector<std::pair<uint32_t, RawDicom::Bytes>> elements;
        // Directory gives the Media Storage Directory class, Report gives Basic Text SR, and all
        // other kinds give Secondary Capture.
        const std::string sopClass = kind == Directory ? "1.2.840.10008.1.3.10"
                                     : kind == Report  ? "1.2.840.10008.5.1.4.1.1.88.11"
                                                       : "1.2.840.10008.5.1.4.1.1.7";
        // A directory gets no SOP, modality, study or series elements in its dataset; its class
        // and instance appear only in the meta information.
        if (kind != Directory) {
            elements.emplace_back(0x00080016, raw.Text(0x00080016, "UI", sopClass));
            elements.emplace_back(0x00080018, raw.Text(0x00080018, "UI", SopInstanceUID()));
            elements.emplace_back(0x00080060, raw.Text(0x00080060, "CS", kind == Report ? "SR" : "OT"));
            elements.emplace_back(0x0020000D, raw.Text(0x0020000D, "UI", "1.2.826.0.1.3680043.9.7433.66"));
            elements.emplace_back(0x0020000E, raw.Text(0x0020000E, "UI", "1.2.826.0.1.3680043.9.7433.66.1"));
        }
        if (kind == PrivateElement)
            elements.emplace_back(privateCreator, raw.Text(privateCreator, "LO", "HOSTILE"));
        if (kind == Report) {
            elements.emplace_back(0x0040A010, raw.Text(0x0040A010, "CS", "CONTAINS"));
            elements.emplace_back(0x0040A040, raw.Text(0x0040A040, "CS", "CONTAINER"));
        }
        elements.emplace_back(tag, raw.NestedSequences(tag, "SQ", depth, undefinedLengths, itemStart));
        // Elements must be in ascending tag order. For example, the private creator 0x00090010
        // lands between 0x00080060 and 0x0020000D, and the private sequence 0x00091010 follows it.
        std::stable_sort(elements.begin(), elements.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        RawDicom::Bytes dataset;
        for (const auto& element : elements)
            RawDicom::Append(dataset, element.second);
        return raw.Save(path, sopClass, SopInstanceUID(), dataset);
    }

    static constexpr uint32_t privateCreator = 0x00090010;
    // Element 0x10xx of group 0009, which is the block that privateCreator reserves.
    static constexpr uint32_t privateSequence = 0x00091010;
};

// The kinds of nesting a fuzz campaign found to overflow the parser's stack.
inline std::vector<NestedFile> NestedFileCases()
{
    const uint32_t referencedImages = 0x00081140;
    // Depth 2000 for each case except the directory records at 5000 and the report trees at 10000
    // and 100000. The implicit cases write no VR, so a reader has to infer SQ for the private tag.
    return {
        {"ExplicitUndefinedLengths", referencedImages, true, true, 2000},
        {"ExplicitDefinedLengths", referencedImages, true, false, 2000},
        {"ImplicitUndefinedLengths", referencedImages, false, true, 2000},
        {"ImplicitDefinedLengths", referencedImages, false, false, 2000},
        {"PrivateExplicit", NestedFile::privateSequence, true, true, 2000, NestedFile::PrivateElement},
        {"PrivateImplicitUnknownVR", NestedFile::privateSequence, false, true, 2000,
         NestedFile::PrivateElement},
        {"PerFrameFunctionalGroups", 0x52009230, true, true, 2000, NestedFile::FunctionalGroups},
        {"DirectoryRecords", 0x00041220, true, true, 5000, NestedFile::Directory},
        {"ReportContentTree", 0x0040A730, true, true, 10000, NestedFile::Report},
        {"DeepReportContentTree", 0x0040A730, true, true, 100000, NestedFile::Report},
    };
}
