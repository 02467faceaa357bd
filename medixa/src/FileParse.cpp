#include "FileParse.h"

#include "FileName.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcistrmf.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <windows.h>

namespace {

makeOFConditionConst(nestingTooDeep, OFM_dcmdata, 0x7F01, OF_error, "Sequences nested too deep");
makeOFConditionConst(stackBudgetSpent, OFM_dcmdata, 0x7F02, OF_error,
                     "Sequences nested too deep for the stack");
makeOFConditionConst(itemTooLarge, OFM_dcmdata, 0x7F03, OF_error, "An item holds too many elements");

uintptr_t StackPosition()
{
    volatile char here = 0;
    return reinterpret_cast<uintptr_t>(&here);
}

// The file stream of a parse. It ends, with an error, once the parse reading it has used its
// share of the stack: DCMTK asks the stream for its state at the start of every item and
// sequence, so a deep nesting meets the end before its next level. It also answers DCMTK's
// many questions of how much is left from the file's size and its own position, where the
// plain file stream asks the system for the file position each time.
class ParseStream : public DcmInputFileStream
{
  public:
    explicit ParseStream(const OFFilename& name)
        : DcmInputFileStream(name), m_file(currentProducer()), m_size(FileSize(name))
    {
        ULONG_PTR low = 0, high = 0;
        GetCurrentThreadStackLimits(&low, &high);
        const uintptr_t start = StackPosition();
        m_floor = start > low ? start - (start - low) / 2 : start;
    }

    bool Exhausted() const { return m_exhausted; }

    OFBool good() const override { return !Spent() && DcmInputFileStream::good(); }
    OFCondition status() const override
    {
        return Spent() ? OFCondition(stackBudgetSpent) : DcmInputFileStream::status();
    }
    OFBool eos() override
    {
        if (Spent())
            return OFTrue;
        return ReadsTheFile() ? tell() >= m_size : DcmInputFileStream::eos();
    }
    offile_off_t avail() override
    {
        if (Spent())
            return 0;
        return ReadsTheFile() ? std::max<offile_off_t>(m_size - tell(), 0) : DcmInputFileStream::avail();
    }
    offile_off_t read(void* buffer, offile_off_t length) override
    {
        return Spent() ? 0 : DcmInputFileStream::read(buffer, length);
    }

  private:
    bool Spent() const
    {
        if (!m_exhausted && StackPosition() < m_floor)
            m_exhausted = true;
        return m_exhausted;
    }
    // False once a decompression filter reads in between (a deflated dataset).
    bool ReadsTheFile() const { return currentProducer() == m_file && DcmInputFileStream::good(); }

    const DcmProducer* m_file;
    offile_off_t m_size;
    uintptr_t m_floor = 0;
    mutable bool m_exhausted = false;
};

// The elements after the top-level Pixel Data, read one at a time while each has a greater
// tag than the one before it: anything out of order (zero bytes read as elements (0000,0000),
// a second Data Set Trailing Padding) ends the dataset, wherever it starts.
class ElementsAfterPixelData : public DcmItem
{
  public:
    ElementsAfterPixelData() : DcmItem(DCM_ItemTag, DCM_UndefinedLength) {}

    OFCondition Read(DcmInputStream& stream, E_TransferSyntax syntax)
    {
        transferInit();
        DcmTagKey last = DCM_PixelData;
        OFCondition status = EC_Normal;
        while (status.good() && !stream.eos()) {
            DcmTag tag;
            Uint32 length = 0, headerBytes = 0;
            if (readTagAndLength(stream, syntax, tag, length, headerBytes).bad() || !(tag > last))
                break;
            status = readSubElement(stream, tag, length, syntax, EGL_noChange, DCM_MaxReadLength);
            last = tag;
        }
        transferEnd();
        return status;
    }
};

// Reads the elements after the top-level Pixel Data into the dataset.
OFCondition ReadAfterPixelData(DcmInputStream& stream, DcmDataset& dataset)
{
    ElementsAfterPixelData rest;
    const OFCondition status = rest.Read(stream, dataset.getOriginalXfer());
    while (rest.card() > 0)
        dataset.insert(rest.remove(0ul), OFTrue);
    return status;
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
    ParseStream stream(SystemFileName(path));
    OFCondition status = stream.status();
    if (status.bad())
        return status;
    // Process-wide, and the same for every read: DCMTK's top-level parse stops after Pixel
    // Data, and what follows is looked at here.
    dcmStopParsingAfterElement.set(DCM_PixelData);
    file.clear();
    file.transferInit();
    status = file.read(stream, EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
    file.transferEnd();
    DcmDataset& dataset = *file.getDataset();
    if (status.good() && dataset.tagExists(DCM_PixelData))
        status = ReadAfterPixelData(stream, dataset);
    if (stream.Exhausted()) {
        status = stackBudgetSpent;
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
