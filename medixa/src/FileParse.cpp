#include "FileParse.h"

#include "FileName.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcistrmf.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcxfer.h>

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

// True when the stream goes on with a tag greater than Pixel Data's; the stream stays where it is.
bool PixelDataIsFollowedByAnElement(DcmInputStream& stream, E_TransferSyntax syntax)
{
    Uint8 bytes[4] = {};
    stream.mark();
    const offile_off_t got = stream.read(bytes, sizeof(bytes));
    stream.putback();
    if (got != offile_off_t(sizeof(bytes)))
        return false;
    const bool bigEndian = DcmXfer(syntax).isBigEndian();
    const auto word = [&](int at) {
        return bigEndian ? Uint16(bytes[at] << 8 | bytes[at + 1]) : Uint16(bytes[at + 1] << 8 | bytes[at]);
    };
    return DcmTagKey(word(0), word(2)) > DCM_PixelData;
}

// Reads the elements after the top-level Pixel Data into the dataset.
OFCondition ReadAfterPixelData(DcmInputStream& stream, DcmDataset& dataset)
{
    DcmItem rest(DCM_ItemTag, DCM_UndefinedLength);
    rest.transferInit();
    const OFCondition status = rest.read(stream, dataset.getOriginalXfer(), EGL_noChange, DCM_MaxReadLength);
    rest.transferEnd();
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
    if (status.good() && dataset.tagExists(DCM_PixelData) && !stream.eos() &&
        PixelDataIsFollowedByAnElement(stream, dataset.getOriginalXfer()))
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
