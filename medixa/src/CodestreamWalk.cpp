/*
 * A byte-at-a-time state machine that finds where a JPEG, JPEG-LS or JPEG 2000 codestream ends.
 * Take loops over each piece, dispatching on m_step. Marker codes go to TakeMarkerCode, which
 * picks the next step or reports Ended or Broken. A segment's last byte goes to EndSegment, and an
 * FF inside coded data goes to TakeCodedDataFF, which decides whether the data goes on. All state
 * is kept in members, so a marker, a length or a segment may be split across calls to Take.
 */
#include "CodestreamWalk.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t startOfImage = 0xD8;
const uint8_t endOfImage = 0xD9; // also JPEG 2000's end of codestream
const uint8_t startOfScan = 0xDA;
const uint8_t startOfCodestream = 0x4F;
const uint8_t startOfTilePart = 0x90;
const uint8_t startOfData = 0x93;
const uint8_t endOfPacketHeader = 0x92;

bool IsRestart(uint8_t code)
{
    return code >= 0xD0 && code <= 0xD7;
}

} // namespace

CodestreamWalk::Result CodestreamWalk::TakeMarkerCode(uint8_t code)
{
    // An FF after an FF is fill, and the next byte is still read as the marker code.
    if (code == 0xFF) { // fill byte
        m_step = Step::MarkerCode;
        return Result::Going;
    }
    const uint8_t start = m_jpeg2000 ? startOfCodestream : startOfImage;
    // The first marker must be the start marker; anything else is Broken at once.
    if (!m_started) {
        m_started = code == start;
        m_step = m_started ? Step::Marker : Step::Done;
        return m_started ? Result::Going : Result::Broken;
    }
    if (code == endOfImage) {
        m_step = Step::Done;
        return Result::Ended;
    }
    // A second start marker, or FF 00 outside coded data, breaks the codestream.
    if (code == start || code == 0x00) {
        m_step = Step::Done;
        return Result::Broken;
    }
    if (m_jpeg2000 && code == startOfData) { // a tile-part of unknown length: its data to the end
        m_step = Step::CodedData;
        return Result::Going;
    }
    // Codes that carry no length segment, so the next marker follows at once.
    const bool withoutSegment = m_jpeg2000 ? code == endOfPacketHeader || (code >= 0x30 && code <= 0x3F)
                                           : code == 0x01 || IsRestart(code);
    if (withoutSegment) {
        m_step = Step::Marker;
        return Result::Going;
    }
    // These flags describe the segment about to be read. A JPEG scan header is followed by coded
    // data.
    m_dataFollows = !m_jpeg2000 && code == startOfScan;
    m_tilePart = m_jpeg2000 && code == startOfTilePart;
    m_tilePartLength = 0;
    m_step = Step::SegmentLength;
    m_lengthBytes = 0;
    m_length = 0;
    return Result::Going;
}

CodestreamWalk::Result CodestreamWalk::TakeCodedDataFF(uint8_t code)
{
    // In FF FF inside coded data, the last FF is the one that counts.
    if (code == 0xFF) {
        m_step = Step::CodedFF;
        return Result::Going;
    }
    // In JPEG coded data an FF is followed by a stuffed 00, a byte below 80 (JPEG-LS's stuffed
    // bit) or a restart marker; in JPEG 2000 coded data by a byte below 90. Anything else is the
    // marker after the data.
    const bool inData = m_jpeg2000 ? code < startOfTilePart : code < 0x80 || IsRestart(code);
    if (inData) {
        m_step = Step::CodedData;
        return Result::Going;
    }
    // Any other code ends the data and is read as a marker, so FF D9 gives Ended.
    return TakeMarkerCode(code);
}

CodestreamWalk::Result CodestreamWalk::EndSegment()
{
    if (!m_tilePart) {
        m_step = m_dataFollows ? Step::CodedData : Step::Marker;
        return Result::Going;
    }
    // Psot counts the tile-part from its SOT marker to the end of its data; 0 for one that
    // runs to the end of the codestream, whose header is read up to its data.
    m_tilePart = false;
    m_step = Step::Marker;
    if (m_tilePartLength == 0)
        return Result::Going;
    // Example: a Psot of 1,000 and an SOT segment length of 10 leave 1,000 − 2 − 10 = 988 bytes of
    // the tile-part, skipped as one segment. A Psot smaller than the SOT marker and segment is
    // Broken.
    if (m_tilePartLength < 2 + m_length) {
        m_step = Step::Done;
        return Result::Broken;
    }
    m_segmentLeft = m_tilePartLength - 2 - m_length;
    if (m_segmentLeft > 0)
        m_step = Step::Segment;
    return Result::Going;
}

CodestreamWalk::Result CodestreamWalk::Take(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at < size) {
        switch (m_step) {
        case Step::Marker:
            if (data[at++] != 0xFF) {
                m_step = Step::Done;
                return Result::Broken;
            }
            m_step = Step::MarkerCode;
            break;
        case Step::MarkerCode: {
            const Result result = TakeMarkerCode(data[at++]);
            if (result != Result::Going)
                return result;
            break;
        }
        case Step::SegmentLength:
            // The length is big-endian, and its two bytes may come in separate calls.
            m_length = m_length << 8 | data[at++];
            if (++m_lengthBytes < 2)
                break;
            // The length counts its own two bytes, so any value below 2 is broken.
            if (m_length < 2) {
                m_step = Step::Done;
                return Result::Broken;
            }
            m_segmentLeft = m_length - 2;
            m_step = Step::Segment;
            // A segment with no body ends here, so Segment is never entered with nothing left to
            // skip.
            if (m_segmentLeft == 0 && EndSegment() == Result::Broken)
                return Result::Broken;
            break;
        case Step::Segment: {
            size_t skipped = std::min<size_t>(m_segmentLeft, size - at);
            // Position is the number of body bytes already read. SOT bytes are taken one at a time
            // so that Psot at positions 2–5 can be built big-endian.
            if (m_tilePart) { // Isot (2 bytes), then Psot (4 bytes)
                const uint32_t position = m_length - 2 - m_segmentLeft;
                if (position >= 2 && position < 6)
                    m_tilePartLength = m_tilePartLength << 8 | data[at];
                skipped = 1;
            }
            at += skipped;
            m_segmentLeft -= uint32_t(skipped);
            if (m_segmentLeft == 0 && EndSegment() == Result::Broken)
                return Result::Broken;
            break;
        }
        case Step::CodedData: {
            // memchr jumps straight to the next FF. A piece with no FF is all coded data.
            const void* ff = std::memchr(data + at, 0xFF, size - at);
            if (!ff)
                return Result::Going;
            at = size_t(static_cast<const uint8_t*>(ff) - data) + 1;
            m_step = Step::CodedFF;
            break;
        }
        case Step::CodedFF: {
            const Result result = TakeCodedDataFF(data[at++]);
            if (result != Result::Going)
                return result;
            break;
        }
        // Once done, further bytes are refused.
        case Step::Done:
            return Result::Broken;
        }
    }
    return Result::Going;
}
