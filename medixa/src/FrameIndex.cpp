#include "FrameIndex.h"

#include "J2kDecoder.h"
#include "JpegCodestreamWalk.h"

#include <dcmtk/dcmdata/dcistrmf.h>
#include <dcmtk/ofstd/offile.h>

#include <algorithm>

namespace {

// Reads the values of pixel items: from memory where DCMTK holds them, else from the file,
// which stays open for every item (DCMTK's own partial read opens it again for each item,
// some 0.3 ms under Wine).
class PixelItemReader
{
  public:
    // Up to size bytes of the item's value from offset on into buffer; the count read.
    size_t Read(DcmPixelItem& item, uint32_t offset, uint8_t* buffer, size_t size)
    {
        const uint32_t length = item.getLength();
        if (offset >= length)
            return 0;
        size = std::min<size_t>(size, length - offset);
        const DcmInputStreamFactory* factory = item.getInputStream();
        if (item.valueLoaded() || !factory || factory->ident() != DFT_DcmInputFileStreamFactory)
            return item.getPartialValue(buffer, offset, Uint32(size)).good() ? size : 0;
        const auto& inFile = OFstatic_cast(const DcmInputFileStreamFactory&, *factory);
        if (!m_file.open() && !m_file.fopen(inFile.getFilename(), "rb"))
            return 0;
        if (m_file.fseek(inFile.getOffset() + offset, SEEK_SET) != 0)
            return 0;
        return m_file.fread(buffer, 1, size);
    }

  private:
    OFFile m_file; // the items of a sequence are all in one file
};

// Whether a fragment's first bytes start a JPEG or JPEG-LS codestream: a start of image marker
// followed by another marker.
bool StartsJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Which items start a codestream, read from the first bytes of each.
std::vector<bool> CodestreamStarts(const std::vector<DcmPixelItem*>& items, FrameMarkers markers)
{
    std::vector<bool> starts(items.size(), false);
    PixelItemReader reader;
    for (size_t i = 1; i < items.size(); ++i) {
        uint8_t head[12] = {};
        const size_t read = reader.Read(*items[i], 0, head, sizeof(head));
        starts[i] = markers == FrameMarkers::Jpeg ? StartsJpeg(head, read) : StartsJ2k(head, read);
    }
    return starts;
}

// The items where the frames start by the Basic Offset Table, when it agrees with the fragments:
// an entry for each frame, the first 0, each at the start of a fragment after the one before.
// Empty otherwise.
std::vector<size_t> FrameStartsByTable(const std::vector<DcmPixelItem*>& items, uint32_t frames)
{
    const std::vector<uint32_t> offsets = BasicOffsetTable(items);
    std::vector<size_t> starts;
    if (offsets.size() != frames || offsets.empty() || offsets[0] != 0)
        return starts;
    uint64_t position = 0;
    for (size_t i = 1; i < items.size() && starts.size() < offsets.size(); ++i) {
        if (position == offsets[starts.size()])
            starts.push_back(i);
        else if (position > offsets[starts.size()])
            break; // an entry inside a fragment, or not after the one before
        position += 8 + uint64_t(items[i]->getLength());
    }
    if (starts.size() != frames)
        starts.clear();
    return starts;
}

} // namespace

std::vector<DcmPixelItem*> PixelItems(DcmPixelSequence& sequence)
{
    // Listed in one walk: DCMTK finds an item by its index by walking the sequence from its
    // start, which made reading a frame of 66,000 fragments take 20 s.
    std::vector<DcmPixelItem*> items;
    items.reserve(sequence.card());
    for (DcmObject* item = sequence.nextInContainer(nullptr); item; item = sequence.nextInContainer(item))
        items.push_back(OFstatic_cast(DcmPixelItem*, item));
    return items;
}

uint32_t LittleEndian32(const Uint8* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

std::vector<uint32_t> BasicOffsetTable(const std::vector<DcmPixelItem*>& items)
{
    std::vector<uint32_t> offsets;
    Uint8* bytes = nullptr;
    if (items.empty() || items[0]->getUint8Array(bytes).bad() || !bytes)
        return offsets;
    offsets.resize(items[0]->getLength() / 4);
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = LittleEndian32(bytes + 4 * i);
    return offsets;
}

bool FrameIndex::Find(DcmPixelSequence& sequence, FrameMarkers markers, uint32_t frames, uint32_t frame,
                      FrameItems& found)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sequence != &sequence || m_itemCount != sequence.card() || m_markers != markers ||
        m_frames != frames)
        Build(sequence, markers, frames);
    Span span{0, 0};
    if (frame < m_spans.size())
        span = m_spans[frame];
    else if (!CheckedTableSpan(frame, span)) {
        while (frame >= m_spans.size() && m_following)
            FollowNextFrame();
        if (frame >= m_spans.size())
            return false;
        span = m_spans[frame];
    }
    found.first = span.first;
    found.items.assign(m_items.begin() + std::ptrdiff_t(span.first),
                       m_items.begin() + std::ptrdiff_t(span.end));
    return true;
}

void FrameIndex::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sequence = nullptr;
    m_items.clear();
    m_startsCodestream.clear();
    m_spans.clear();
    m_tableSpans.clear();
    m_following = false;
}

void FrameIndex::Build(DcmPixelSequence& sequence, FrameMarkers markers, uint32_t frames)
{
    m_sequence = &sequence;
    m_itemCount = sequence.card();
    m_markers = markers;
    m_frames = frames;
    m_items = PixelItems(sequence);
    m_startsCodestream.clear();
    m_spans.clear();
    m_tableSpans.clear();
    m_following = false;
    if (m_items.size() < 2 || frames == 0)
        return;
    if (frames == 1) {
        m_spans.push_back({1, m_items.size()});
        return;
    }
    if (m_items.size() - 1 == frames) {
        for (size_t i = 1; i < m_items.size(); ++i)
            m_spans.push_back({i, i + 1});
        return;
    }
    const std::vector<size_t> byTable = FrameStartsByTable(m_items, frames);
    if (markers == FrameMarkers::None) {
        m_spans = SpansFromStarts(byTable);
        return;
    }
    m_startsCodestream = CodestreamStarts(m_items, markers);
    std::vector<size_t> byMarker;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_startsCodestream[i])
            byMarker.push_back(i);
    if (byMarker.size() == frames) {
        m_spans = SpansFromStarts(byMarker); // a table that agrees with the fragments says the same
        return;
    }
    const bool tableAtStarts =
        !byTable.empty() &&
        std::all_of(byTable.begin(), byTable.end(), [this](size_t i) { return m_startsCodestream[i]; });
    if (markers == FrameMarkers::Jpeg2000) {
        m_spans = SpansFromStarts(tableAtStarts ? byTable : byMarker);
        return;
    }
    // More or fewer codestream starts than frames: a table is checked frame by frame, and frames
    // are followed from the first one where there is none or it proves wrong.
    if (tableAtStarts) {
        m_tableSpans = SpansFromStarts(byTable);
        m_tableChecked.assign(m_tableSpans.size(), false);
    }
    m_following = m_startsCodestream[1];
    m_nextStart = 1;
}

std::vector<FrameIndex::Span> FrameIndex::SpansFromStarts(const std::vector<size_t>& starts) const
{
    std::vector<Span> spans;
    for (size_t i = 0; i < starts.size() && i < m_frames; ++i)
        spans.push_back({starts[i], i + 1 < starts.size() ? starts[i + 1] : m_items.size()});
    return spans;
}

bool FrameIndex::CheckedTableSpan(uint32_t frame, Span& span)
{
    if (frame >= m_tableSpans.size())
        return false;
    if (!m_tableChecked[frame]) {
        // The frame's codestream must end in its last fragment.
        if (CodestreamEnd(m_tableSpans[frame].first) != m_tableSpans[frame].end) {
            m_tableSpans.clear(); // the table is wrong
            return false;
        }
        m_tableChecked[frame] = true;
    }
    span = m_tableSpans[frame];
    return true;
}

size_t FrameIndex::CodestreamEnd(size_t first) const
{
    JpegCodestreamWalk walk;
    PixelItemReader reader;
    std::vector<uint8_t> buffer(size_t(1) << 16);
    for (size_t i = first; i < m_items.size(); ++i) {
        const uint32_t length = m_items[i]->getLength();
        for (uint32_t offset = 0; offset < length;) {
            const size_t read = reader.Read(*m_items[i], offset, buffer.data(), buffer.size());
            const JpegCodestreamWalk::Result result =
                read == 0 ? JpegCodestreamWalk::Result::Broken : walk.Take(buffer.data(), read);
            if (result == JpegCodestreamWalk::Result::Broken)
                return 0;
            if (result == JpegCodestreamWalk::Result::Ended)
                return i + 1;
            offset += uint32_t(read);
        }
    }
    return 0;
}

void FrameIndex::FollowNextFrame()
{
    const size_t end = CodestreamEnd(m_nextStart);
    m_following = false;
    if (end == 0)
        return;
    m_spans.push_back({m_nextStart, end});
    m_nextStart = end;
    m_following =
        m_spans.size() < m_frames && m_nextStart < m_items.size() && m_startsCodestream[m_nextStart];
}
