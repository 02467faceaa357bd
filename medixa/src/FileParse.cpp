#include "FileParse.h"

#include "FileName.h"
#include "ParseStream.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

makeOFConditionConst(nestingTooDeep, OFM_dcmdata, 0x7F01, OF_error, "Sequences nested too deep");
makeOFConditionConst(itemTooLarge, OFM_dcmdata, 0x7F03, OF_error, "An item holds too many elements");

// The elements after the top-level Pixel Data, read one at a time while each has a greater
// tag than the one before it and is read whole. Whatever else comes (zero bytes read as
// elements (0000,0000), a second Data Set Trailing Padding, bytes that do not make an element,
// an element cut short by the end of the file) ends the dataset where it starts.
class ElementsAfterPixelData : public DcmItem
{
  public:
    ElementsAfterPixelData() : DcmItem(DCM_ItemTag, DCM_UndefinedLength) {}

    void Read(DcmInputStream& stream, E_TransferSyntax syntax)
    {
        transferInit();
        DcmTagKey last = DCM_PixelData;
        while (!stream.eos()) {
            DcmTag tag;
            Uint32 length = 0, headerBytes = 0;
            if (readTagAndLength(stream, syntax, tag, length, headerBytes).bad())
                break;
            if (!(tag > last)) {
                stream.putback(); // not an element of the dataset
                break;
            }
            // An element of length 0 whose header ends the file reads as the end of the stream.
            const OFCondition status =
                readSubElement(stream, tag, length, syntax, EGL_noChange, DCM_MaxReadLength);
            if (status.bad() && !(status == EC_EndOfStream && length == 0)) {
                findAndDeleteElement(tag); // what was read of it
                stream.putback();          // nor is its header counted in the file
                break;
            }
            last = tag;
        }
        transferEnd();
    }
};

// Reads the elements after the top-level Pixel Data into the dataset.
void ReadAfterPixelData(DcmInputStream& stream, DcmDataset& dataset)
{
    ElementsAfterPixelData rest;
    rest.Read(stream, dataset.getOriginalXfer());
    while (rest.card() > 0)
        dataset.insert(rest.remove(0ul), OFTrue);
}

} // namespace

DatasetShape MeasureShape(DcmObject& top)
{
    // Walked with a list of its own rather than recursion, for the same reason as the limit.
    std::vector<std::pair<DcmObject*, int>> pending{{&top, 0}};
    DatasetShape shape;
    while (!pending.empty()) {
        const auto [container, depth] = pending.back();
        pending.pop_back();
        for (DcmObject* child = container->nextInContainer(nullptr); child;
             child = container->nextInContainer(child)) {
            const DcmEVR kind = child->ident();
            if (kind == EVR_SQ) {
                shape.nesting = std::max(shape.nesting, depth + 1);
                if (shape.nesting > maximumSequenceNesting)
                    return shape;
                pending.emplace_back(child, depth + 1);
            } else if (kind == EVR_item || kind == EVR_dirRecord || kind == EVR_dataset ||
                       kind == EVR_metainfo) {
                shape.largestItem = std::max(shape.largestItem, OFstatic_cast(DcmItem*, child)->card());
                if (shape.largestItem > maximumItemElements)
                    return shape;
                pending.emplace_back(child, depth);
            }
        }
    }
    return shape;
}

OFCondition ParseDicomFile(DcmFileFormat& file, const char* path)
{
    file.clear();
    DcmDataset& dataset = *file.getDataset();
    ParseStream stream(SystemFileName(path), dataset);
    OFCondition status = stream.status();
    if (status.bad())
        return status;
    // Process-wide, and the same for every read: DCMTK's top-level parse stops after Pixel
    // Data, and what follows is looked at here.
    dcmStopParsingAfterElement.set(DCM_PixelData);
    file.transferInit();
    status = file.read(stream, EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
    file.transferEnd();
    if (status.good() && dataset.tagExists(DCM_PixelData))
        ReadAfterPixelData(stream, dataset);
    const OFCondition ended = stream.EndReason();
    if (ended.bad()) {
        status = ended;
    } else if (status.good()) {
        const DatasetShape shape = MeasureShape(file);
        if (shape.nesting > maximumSequenceNesting)
            status = nestingTooDeep;
        else if (shape.largestItem > maximumItemElements)
            status = itemTooLarge;
    }
    if (status.bad())
        file.clear(); // here, while the stack that the parse left is still free
    return status;
}
