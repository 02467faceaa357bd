/*
 * Follows a JPEG or JPEG-LS codestream across any number of calls, byte by byte, as a state
 * machine. m_step keeps its place, and the other members keep a pending segment length. Take
 * dispatches on the step. Every marker code, whether it comes after a segment or inside scan data,
 * goes through TakeMarkerCode, which decides whether the walk goes on, ends or breaks.
 */
#include "JpegCodestreamWalk.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t startOfImage = 0xD8;
const uint8_t endOfImage = 0xD9;
const uint8_t startOfScan = 0xDA;

bool IsRestart(uint8_t code)
{
    return code >= 0xD0 && code <= 0xD7;
}

} // namespace

JpegCodestreamWalk::Result JpegCodestreamWalk::TakeMarkerCode(uint8_t code)
{
    // Any number of FF fill bytes may come before a marker code; the walk keeps waiting for the
    // code.
    if (code == 0xFF) { // fill byte
        m_step = Step::MarkerCode;
        return Result::Going;
    }
    // The first marker must be start of image; any other code breaks the walk at once.
    if (!m_started) {
        m_started = code == startOfImage;
        m_step = m_started ? Step::Marker : Step::Done;
        return m_started ? Result::Going : Result::Broken;
    }
    if (code == endOfImage) {
        m_step = Step::Done;
        return Result::Ended;
    }
    // A second start of image, or a 00 code outside scan data, is treated as broken.
    if (code == startOfImage || code == 0x00) {
        m_step = Step::Done;
        return Result::Broken;
    }
    if (code == 0x01 || IsRestart(code)) { // markers without a segment
        m_step = Step::Marker;
        return Result::Going;
    }
    // Every other marker carries a length-prefixed segment. A scan header is remembered so that
    // entropy-coded data is expected once its segment has been skipped.
    m_scanHeader = code == startOfScan;
    m_step = Step::SegmentLength;
    m_lengthBytes = 0;
    m_length = 0;
    return Result::Going;
}

JpegCodestreamWalk::Result JpegCodestreamWalk::Take(const uint8_t* data, size_t size)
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
            // The length is big-endian and counts its own two bytes, so a length below 2 is broken
            // and 2 means an empty segment. Bytes 00 10 leave 14 bytes to skip.
            m_length = m_length << 8 | data[at++];
            if (++m_lengthBytes < 2)
                break;
            if (m_length < 2) {
                m_step = Step::Done;
                return Result::Broken;
            }
            m_segmentLeft = m_length - 2;
            m_step = Step::Segment;
            break;
        case Step::Segment: {
            // Skips as much of the segment as this piece holds. The rest carries over to the next
            // call in m_segmentLeft.
            const size_t skipped = std::min<size_t>(m_segmentLeft, size - at);
            at += skipped;
            m_segmentLeft -= uint32_t(skipped);
            if (m_segmentLeft == 0)
                m_step = m_scanHeader ? Step::ScanData : Step::Marker;
            break;
        }
        case Step::ScanData: {
            // Only FF bytes matter in scan data, so the rest of the piece is searched in one step.
            // With no FF, the whole piece is consumed.
            const void* ff = std::memchr(data + at, 0xFF, size - at);
            if (!ff)
                return Result::Going;
            at = size_t(static_cast<const uint8_t*>(ff) - data) + 1;
            m_step = Step::ScanFF;
            break;
        }
        case Step::ScanFF: {
            // In entropy-coded data an FF is followed by a stuffed 00 (JPEG), a byte below 80
            // (JPEG-LS's stuffed bit), a restart marker or fill; anything else ends the scan.
            const uint8_t code = data[at++];
            if (code == 0xFF)
                break;
            if (code < 0x80 || IsRestart(code)) {
                m_step = Step::ScanData;
                break;
            }
            // Any other code is a real marker and ends the scan. End of image ends the walk;
            // another start of scan or any other marker begins a new segment.
            const Result result = TakeMarkerCode(code);
            if (result != Result::Going)
                return result;
            break;
        }
        // Reached when Take is called again after it returned Ended or Broken.
        case Step::Done:
            return Result::Broken;
        }
    }
    return Result::Going;
}
