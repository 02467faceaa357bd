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

// Where the frames of an encapsulated Pixel Data lie among its pixel items: found once for a
// sequence and kept, so that reading a frame costs the same whichever frame it is. A frame
// whose place is not sure is not found, so that no frame is read from another's fragments.
// The places come from the first of these that holds:
// - one frame: all fragments; as many fragments as frames: one each;
// - RLE: the offset table, when it agrees with the fragments: an entry for each frame, the
//   first 0, each at the start of a fragment after the one before;
// - as many fragments starting a codestream as frames: a frame at each (an offset table that
//   agrees with the fragments, each entry at a codestream start, says the same);
// - JPEG 2000: such a table, else a frame at each codestream start, in order;
// - JPEG with more or fewer codestream starts than frames (bytes of a start of image begin a
//   fragment inside a segment, as a thumbnail in an application segment does): such a table,
//   each frame checked when first asked for: its codestream followed through its segments and
//   scans to its end of image, which must lie in the frame's last fragment. Without a table, or
//   once it proves wrong, each frame is followed so from the first fragment on; the next frame
//   starts at the next fragment, which must start a codestream. Frames are followed as far as
//   they are asked for, and no further than a codestream that cannot be followed.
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
    // The frame's span by the offset table once its codestream is seen to fill it; false, and
    // the table dropped, when it does not.
    bool CheckedTableSpan(uint32_t frame, Span& span);
    // The item after the one where the JPEG codestream that starts at item first ends; 0 when
    // it does not end.
    size_t CodestreamEnd(size_t first) const;
    // Follows the JPEG frame that starts at m_nextStart to its end.
    void FollowNextFrame();

    std::mutex m_mutex;
    const DcmPixelSequence* m_sequence = nullptr;
    unsigned long m_itemCount = 0;
    FrameMarkers m_markers = FrameMarkers::None;
    uint32_t m_frames = 0;
    std::vector<DcmPixelItem*> m_items;
    std::vector<bool> m_startsCodestream; // by item
    std::vector<Span> m_spans;            // the frames found, from the first on
    std::vector<Span> m_tableSpans;       // JPEG frames by a table still to be checked
    std::vector<bool> m_tableChecked;     // by frame
    bool m_following = false;             // JPEG frames are still to be followed from m_nextStart
    size_t m_nextStart = 0;
};

// The items of a pixel sequence in order, the Basic Offset Table first.
std::vector<DcmPixelItem*> PixelItems(DcmPixelSequence& sequence);

// The entries of the Basic Offset Table (the first item); empty without a table.
std::vector<uint32_t> BasicOffsetTable(const std::vector<DcmPixelItem*>& items);

uint32_t LittleEndian32(const Uint8* bytes);
