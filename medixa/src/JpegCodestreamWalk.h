#pragma once

#include <cstddef>
#include <cstdint>

// Follows a JPEG or JPEG-LS codestream from its start of image through its marker segments and
// the entropy-coded data of its scans to its end of image, given its bytes piece by piece. The
// bytes inside a segment are skipped by its length, so that a start of image there (a
// thumbnail in an application segment) is no codestream of its own.
class JpegCodestreamWalk
{
  public:
    enum class Result {
        Going,  // no end of image yet
        Ended,  // the end of image is among the bytes taken
        Broken, // the bytes do not make a codestream
    };

    // Takes the next bytes of the codestream. After Ended or Broken it takes no more.
    Result Take(const uint8_t* data, size_t size);

  private:
    enum class Step {
        Marker,        // a marker's FF is next
        MarkerCode,    // after an FF outside a scan
        SegmentLength, // the two bytes of a segment's length
        Segment,       // inside a segment
        ScanData,      // entropy-coded data
        ScanFF,        // after an FF in entropy-coded data
        Done,
    };
    // The step after a marker code; false for a code that breaks the codestream.
    Result TakeMarkerCode(uint8_t code);

    Step m_step = Step::Marker;
    bool m_started = false;    // the start of image was read
    bool m_scanHeader = false; // the segment is a scan header, entropy-coded data follows it
    uint32_t m_lengthBytes = 0;
    uint32_t m_length = 0;
    uint32_t m_segmentLeft = 0;
};
