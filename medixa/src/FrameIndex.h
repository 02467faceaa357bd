#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// What the fragments of a codec show of where its frames start.
enum class FrameMarkers {
    None,     // nothing (RLE): frames are placed by the offset table, or one to a fragment
    Jpeg,     // JPEG and JPEG-LS: each frame is a codestream from start to end of image
    Jpeg2000, // each frame starts with a JPEG 2000 codestream or JP2 file
};

// The pixel items of one frame, in order, and where the first is in its sequence (the offset
// table is item 0).
struct FrameItems
{
    size_t first = 0;
    std::vector<DcmPixelItem*> items;
};

class PixelItemReader;

// Where the frames of an encapsulated Pixel Data lie among its pixel items: found once for a
// sequence and kept, so that reading a frame costs the same whichever frame it is and whatever
// was read before it. A frame whose place is not sure is not found, so that no frame is read
// from another's fragments. The places come from the first of these that holds:
// - one frame: all fragments; as many fragments as frames: one each;
// - the offset table, when it agrees with the fragments: an entry for each frame, the first 0,
//   each at the start of a fragment after the one before; for JPEG and JPEG 2000 also each at
//   a fragment that starts a codestream, each frame's last fragment ending with the end marker
//   (FF D9, a pad byte allowed), and a frame whose fragments start more than one codestream
//   (a thumbnail in a segment, the codestream cut just before it) followed to its end, which
//   must lie in its last fragment;
// - as many fragments starting a codestream as frames: a frame at each;
// - JPEG and JPEG 2000 otherwise: each frame followed from the first fragment on through its
//   segments and coded data to its end; the next frame starts at the next fragment, which must
//   start a codestream. Frames are followed as far as they are asked for, and no further than
//   a codestream that cannot be followed (a JP2 file's boxes are not followed).
// A fragment starts a codestream when its first bytes do, or when it holds only the start
// marker: a fragment may end anywhere in a codestream.
class FrameIndex
{
  public:
    // The items of frame of the sequence, which holds frames frames; false when its place is
    // not sure.
    bool Find(DcmPixelSequence& sequence, FrameMarkers markers, uint32_t frames, uint32_t frame,
              FrameItems& found);

    // Forgets what was found, for a dataset that changed.
    void Reset();

  private:
    struct Span
    {
        size_t first; // the frame's first item
        size_t end;   // the item after its last
    };

    void Build(DcmPixelSequence& sequence, FrameMarkers markers, uint32_t frames);
    std::vector<Span> SpansFromStarts(const std::vector<size_t>& starts) const;
    // Whether the frames by the offset table are codestreams that end where the table says.
    bool TableAgreesWithCodestreams(const std::vector<Span>& spans, PixelItemReader& reader) const;
    // The item after the one where the codestream that starts at item first ends; 0 when it
    // does not end.
    size_t CodestreamEnd(size_t first, PixelItemReader& reader) const;
    // Follows the frame that starts at m_nextStart to its end.
    void FollowNextFrame();

    std::mutex m_mutex;
    const DcmPixelSequence* m_sequence = nullptr;
    unsigned long m_itemCount = 0;
    FrameMarkers m_markers = FrameMarkers::None;
    uint32_t m_frames = 0;
    std::vector<DcmPixelItem*> m_items;
    std::vector<bool> m_startsCodestream; // by item
    std::vector<Span> m_spans;            // the frames found, from the first on
    bool m_following = false;             // frames are still to be followed from m_nextStart
    size_t m_nextStart = 0;
};

// The items of a pixel sequence in order, the Basic Offset Table first.
std::vector<DcmPixelItem*> PixelItems(DcmPixelSequence& sequence);

// The entries of the Basic Offset Table (the first item); empty without a table.
std::vector<uint32_t> BasicOffsetTable(const std::vector<DcmPixelItem*>& items);

uint32_t LittleEndian32(const Uint8* bytes);
