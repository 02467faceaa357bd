/*
 * Limits a parse, as its headers arrive, in the number of elements in the file and the number of
 * items in each sequence. Take keeps a stack of open elements and items. It pops entries whose
 * defined-length value ends at or before the new header, and entries closed by delimiters.
 */
#include "ParseCensus.h"

#include "FileParse.h"

#include <limits>

namespace {

makeOFConditionConst(sequenceTooLong, OFM_dcmdata, 0x7F04, OF_error, "A sequence holds too many items");
makeOFConditionConst(fileTooLarge, OFM_dcmdata, 0x7F05, OF_error, "The file holds too many elements");

const offile_off_t openEnded = std::numeric_limits<offile_off_t>::max();

} // namespace

OFCondition ParseCensus::Take(const ReadHeader& header)
{
    // Values of undefined length end at openEnded, so they close only through a delimiter.
    while (!m_open.empty() && m_open.back().end <= header.position)
        m_open.pop_back();
    if (header.IsItemEnd()) {
        CloseThrough(true);
        return EC_Normal;
    }
    if (header.IsSequenceEnd()) {
        CloseThrough(false);
        return EC_Normal;
    }
    if (++m_elements > maximumFileElements)
        return fileTooLarge;
    if (header.IsItem() && !m_open.empty() && !m_open.back().item) {
        Open& sequence = m_open.back();
        // Fragments of encapsulated Pixel Data are counted in the file but never fail the sequence
        // limit.
        if (++sequence.items > maximumSequenceItems && !sequence.fragments)
            return sequenceTooLong;
    }
    const offile_off_t end =
        header.length == ReadHeader::undefinedLength ? openEnded : header.valueStart + header.length;
    const bool pixelData = header.group == 0x7FE0 && header.element == 0x0010;
    m_open.push_back({end, header.IsItem(), pixelData, 0});
    return EC_Normal;
}

void ParseCensus::CloseThrough(bool item)
{
    while (!m_open.empty()) {
        // Pops up to and including the nearest open entry of the wanted kind, together with
        // anything still open above it.
        const bool closed = m_open.back().item == item;
        m_open.pop_back();
        if (closed)
            return;
    }
}
