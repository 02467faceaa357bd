#pragma once

#include <cstddef>
#include <cstdint>

// Follows a codestream from its start through its marker segments and coded data to its end,
// given its bytes piece by piece: a JPEG or JPEG-LS codestream from start of image through its
// scans to end of image, or a JPEG 2000 codestream from SOC through its tile-parts to EOC. The
// bytes inside a segment are skipped by its length, so that a codestream there (a thumbnail in
// an application or comment segment) is no codestream of its own.
class CodestreamWalk
{
  public:
    enum class Result {
        Going,  // no end yet
        Ended,  // the end is among the bytes taken
        Broken, // the bytes do not make a codestream
    };

    explicit CodestreamWalk(bool jpeg2000) : m_jpeg2000(jpeg2000) {}

    // Takes the next bytes of the codestream. After Ended or Broken it takes no more.
    Result Take(const uint8_t* data, size_t size);

  private:
    enum class Step {
        Marker,        // a marker's FF is next
        MarkerCode,    // after an FF outside coded data
        SegmentLength, // the two bytes of a segment's length
        Segment,       // inside a segment, or a JPEG 2000 tile-part skipped by its length
        CodedData,     // entropy-coded data
        CodedFF,       // after an FF in entropy-coded data
        Done,
    };
    // The step after a marker code; Broken for a code that breaks the codestream.
    Result TakeMarkerCode(uint8_t code);
    // The step after an FF in coded data and the byte after it.
    Result TakeCodedDataFF(uint8_t code);
    // The step after a segment's last byte.
    Result EndSegment();

    const bool m_jpeg2000;
    Step m_step = Step::Marker;
    bool m_started = false;     // the start marker was read
    bool m_dataFollows = false; // the segment is a JPEG scan header: coded data follows it
    bool m_tilePart = false;    // the segment is a JPEG 2000 start of tile-part
    uint32_t m_lengthBytes = 0;
    uint32_t m_length = 0;
    uint32_t m_segmentLeft = 0;
    uint32_t m_tilePartLength = 0; // Psot of the start of tile-part being read
};
