/*
 * Wraps a DCMTK file input stream to watch the bytes the parser reads. It rebuilds each element
 * header from the reads that follow mark() and passes each finished header to a ParseCensus. The
 * stream then acts ended once the census passes a limit, a value after the compression filter
 * would reach past maximumInflatedBytes, or the stack falls below a floor set at construction.
 * When ended, good() is false, status() and EndReason() give the reason, and reads return nothing.
 */
#include "ParseStream.h"

#include "FileName.h"
#include "FileParse.h"

#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>

#include <windows.h>

namespace {

makeOFConditionConst(stackBudgetSpent, OFM_dcmdata, 0x7F02, OF_error,
                     "Sequences nested too deep for the stack");
makeOFConditionConst(inflatesTooLarge, OFM_dcmdata, 0x7F06, OF_error,
                     "The deflated dataset inflates beyond the limit");

uintptr_t StackPosition()
{
    // The address of a local marks the current stack depth; volatile keeps it in memory.
    volatile char here = 0;
    return reinterpret_cast<uintptr_t>(&here);
}

} // namespace

ParseStream::ParseStream(const OFFilename& name, const DcmDataset& dataset)
    : DcmInputFileStream(name), m_dataset(dataset), m_file(currentProducer()), m_size(FileSize(name))
{
    ULONG_PTR low = 0, high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    const uintptr_t start = StackPosition();
    // The floor lies halfway between the construction point and the thread's stack limit, leaving
    // the parse half of the remaining stack. A start of 0x9000 with a limit of 0x1000 sets the
    // floor at 0x5000.
    m_stackFloor = start > low ? start - (start - low) / 2 : start;
}

OFCondition ParseStream::EndReason()
{
    // A header read in full but not yet counted, because no further mark() followed it, is counted
    // before the reason is taken.
    if (m_step == HeaderStep::Read)
        CountHeader();
    Ended();
    return m_endReason;
}

OFBool ParseStream::good() const
{
    return !Ended() && DcmInputFileStream::good();
}

OFCondition ParseStream::status() const
{
    return Ended() ? m_endReason : DcmInputFileStream::status();
}

OFBool ParseStream::eos()
{
    if (Ended())
        return OFTrue;
    // While the file itself is the current producer, the position is compared with the file size.
    // Otherwise the base stream answers.
    return ReadsTheFile() ? tell() >= m_size : DcmInputFileStream::eos();
}

offile_off_t ParseStream::avail()
{
    if (Ended())
        return 0;
    return ReadsTheFile() ? std::max<offile_off_t>(m_size - tell(), 0) : DcmInputFileStream::avail();
}

offile_off_t ParseStream::read(void* buffer, offile_off_t length)
{
    if (Ended())
        return 0;
    const offile_off_t got = DcmInputFileStream::read(buffer, length);
    // Only reads after mark() that may be header parts are tracked. A short read passes a length
    // of 0, which drops the header.
    if (m_step != HeaderStep::None && m_step != HeaderStep::Read)
        ReadHeaderPart(static_cast<const uint8_t*>(buffer), got == length ? length : 0);
    return got;
}

void ParseStream::mark()
{
    if (m_step == HeaderStep::Read)
        CountHeader();
    // Each mark() starts a new header at the current position and first counts the one completed
    // before it.
    m_step = HeaderStep::Group;
    m_header = ReadHeader();
    m_header.position = tell();
    DcmInputFileStream::mark();
}

void ParseStream::putback()
{
    m_step = HeaderStep::None; // read again after this, or not a header
    // A header that is put back will be read again, so its size check is dropped.
    m_valueTooLarge = false;
    DcmInputFileStream::putback();
}

OFCondition ParseStream::installCompressionFilter(E_StreamCompression filterType)
{
    const OFCondition status = DcmInputFileStream::installCompressionFilter(filterType);
    // HeaderRead measures value ends from this position.
    if (status.good())
        m_inflatedFrom = tell();
    return status;
}

bool ParseStream::Ended() const
{
    // Checked on each query. A reason, once set, is kept, so the first limit passed is the one
    // reported.
    if (m_endReason.good() && m_valueTooLarge)
        m_endReason = inflatesTooLarge;
    if (m_endReason.good() && StackPosition() < m_stackFloor)
        m_endReason = stackBudgetSpent;
    return m_endReason.bad();
}

bool ParseStream::ReadsTheFile() const
{
    return currentProducer() == m_file && DcmInputFileStream::good();
}

void ParseStream::ReadHeaderPart(const uint8_t* bytes, offile_off_t length)
{
    const HeaderStep step = m_step;
    // A part of an unexpected size leaves the header untracked until the next mark().
    m_step = HeaderStep::None; // unless the part is the one expected
    switch (step) {
    case HeaderStep::Group:
        if (length == 2) {
            m_header.group = uint16_t(Word(bytes, 2));
            m_step = HeaderStep::Element;
        }
        break;
    case HeaderStep::Element:
        if (length == 2) {
            m_header.element = uint16_t(Word(bytes, 2));
            m_step = HeaderStep::VrOrLength;
        }
        break;
    // A 4-byte read is an implicit VR length. A 2-byte read is an explicit VR, whose kind decides
    // between a 2-byte length and 2 reserved bytes followed by a 4-byte length.
    case HeaderStep::VrOrLength:
        if (length == 4) {
            HeaderRead(Word(bytes, 4));
        } else if (length == 2) {
            const char vr[3] = {char(bytes[0]), char(bytes[1]), 0};
            m_step = DcmVR(vr).usesExtendedLengthEncoding() ? HeaderStep::Reserved : HeaderStep::ShortLength;
        }
        break;
    case HeaderStep::Reserved:
        if (length == 2)
            m_step = HeaderStep::LongLength;
        break;
    case HeaderStep::ShortLength:
        if (length == 2)
            HeaderRead(Word(bytes, 2));
        break;
    case HeaderStep::LongLength:
        if (length == 4)
            HeaderRead(Word(bytes, 4));
        break;
    default:
        break;
    }
}

uint32_t ParseStream::Word(const uint8_t* bytes, offile_off_t length) const
{
    // The meta information is little endian; the dataset's byte order is known once the
    // parse is in it.
    const bool bigEndian =
        m_dataset.transferState() != ERW_init && DcmXfer(m_dataset.getOriginalXfer()).isBigEndian();
    uint32_t word = 0;
    // Assembles length bytes in the chosen byte order; bytes 10 00 read little endian give 0x0010.
    for (offile_off_t i = 0; i < length; ++i)
        word |= uint32_t(bytes[bigEndian ? length - 1 - i : i]) << (8 * i);
    return word;
}

void ParseStream::HeaderRead(uint32_t valueLength)
{
    m_step = HeaderStep::Read;
    m_header.length = valueLength;
    m_header.valueStart = tell();
    // Only values after the compression filter count against the inflated limit, and an undefined
    // length counts as ending at its value start. A value start of 1000 with a length of 500,
    // inflated from 200, reaches 1300.
    if (m_inflatedFrom < 0)
        return;
    const offile_off_t end =
        m_header.valueStart + (valueLength == ReadHeader::undefinedLength ? 0 : valueLength);
    m_valueTooLarge = end - m_inflatedFrom > offile_off_t(maximumInflatedBytes);
}

void ParseStream::CountHeader()
{
    m_step = HeaderStep::None;
    const OFCondition verdict = m_census.Take(m_header);
    // Only the first bad verdict is kept.
    if (verdict.bad() && m_endReason.good())
        m_endReason = verdict;
}
