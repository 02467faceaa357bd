#include "FrameIndex.h"

#include "CodestreamWalk.h"
#include "J2kDecoder.h"

#include <dcmtk/dcmdata/dcistrmf.h>
#include <dcmtk/ofstd/offile.h>

#include <algorithm>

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

namespace {

// Whether a fragment's first bytes start a JPEG or JPEG-LS codestream: a start of image marker
// followed by another marker.
bool StartsJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Whether a fragment of length bytes, whose first are head, starts a codestream: its first bytes
// do, or it holds only the start marker.
bool StartsCodestream(const uint8_t* head, size_t read, uint32_t length, FrameMarkers markers)
{
    const uint8_t startCode = markers == FrameMarkers::Jpeg ? 0xD8 : 0x4F;
    if (length == 2)
        return read == 2 && head[0] == 0xFF && head[1] == startCode;
    return markers == FrameMarkers::Jpeg ? StartsJpeg(head, read) : StartsJ2k(head, read);
}

// Which items start a codestream, read from the first bytes of each.
std::vector<bool> CodestreamStarts(const std::vector<DcmPixelItem*>& items, FrameMarkers markers,
                                   PixelItemReader& reader)
{
    std::vector<bool> starts(items.size(), false);
    for (size_t i = 1; i < items.size(); ++i) {
        uint8_t head[12] = {};
        const size_t read = reader.Read(*items[i], 0, head, sizeof(head));
        starts[i] = StartsCodestream(head, read, items[i]->getLength(), markers);
    }
    return starts;
}

// Whether the item ends with the end marker of a JPEG or JPEG 2000 codestream (FF D9), or with
// it and a pad byte (whatever its value: DCMTK's JPEG-LS encoder leaves one that is not 0).
bool EndsCodestream(DcmPixelItem& item, PixelItemReader& reader)
{
    const uint32_t length = item.getLength();
    uint8_t tail[3] = {};
    const uint32_t size = std::min<uint32_t>(length, sizeof(tail));
    if (size < 2 || reader.Read(item, length - size, tail, size) != size)
        return false;
    const uint8_t* end = tail + size;
    return (end[-2] == 0xFF && end[-1] == 0xD9) || (size == 3 && end[-3] == 0xFF && end[-2] == 0xD9);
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
    while (frame >= m_spans.size() && m_following)
        FollowNextFrame();
    if (frame >= m_spans.size())
        return false;
    const Span span = m_spans[frame];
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
    const std::vector<Span> byTable = SpansFromStarts(FrameStartsByTable(m_items, frames));
    if (markers == FrameMarkers::None) {
        m_spans = byTable;
        return;
    }
    PixelItemReader reader;
    m_startsCodestream = CodestreamStarts(m_items, markers, reader);
    if (!byTable.empty() && TableAgreesWithCodestreams(byTable, reader)) {
        m_spans = byTable;
        return;
    }
    std::vector<size_t> byMarker;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_startsCodestream[i])
            byMarker.push_back(i);
    if (byMarker.size() == frames) {
        m_spans = SpansFromStarts(byMarker);
        return;
    }
    // More or fewer codestream starts than frames: frames are followed from the first.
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

bool FrameIndex::TableAgreesWithCodestreams(const std::vector<Span>& spans, PixelItemReader& reader) const
{
    for (const Span& span : spans) {
        if (!m_startsCodestream[span.first] || !EndsCodestream(*m_items[span.end - 1], reader))
            return false;
        const auto starts = m_startsCodestream.begin();
        const bool startsAnother =
            std::count(starts + std::ptrdiff_t(span.first) + 1, starts + std::ptrdiff_t(span.end), true) > 0;
        if (startsAnother && CodestreamEnd(span.first, reader) != span.end)
            return false;
    }
    return true;
}

size_t FrameIndex::CodestreamEnd(size_t first, PixelItemReader& reader) const
{
    CodestreamWalk walk(m_markers == FrameMarkers::Jpeg2000);
    std::vector<uint8_t> buffer(size_t(1) << 16);
    for (size_t i = first; i < m_items.size(); ++i) {
        const uint32_t length = m_items[i]->getLength();
        for (uint32_t offset = 0; offset < length;) {
            const size_t read = reader.Read(*m_items[i], offset, buffer.data(), buffer.size());
            const CodestreamWalk::Result result =
                read == 0 ? CodestreamWalk::Result::Broken : walk.Take(buffer.data(), read);
            if (result == CodestreamWalk::Result::Broken)
                return 0;
            if (result == CodestreamWalk::Result::Ended)
                return i + 1;
            offset += uint32_t(read);
        }
    }
    return 0;
}

void FrameIndex::FollowNextFrame()
{
    PixelItemReader reader;
    const size_t end = CodestreamEnd(m_nextStart, reader);
    m_following = false;
    if (end == 0)
        return;
    m_spans.push_back({m_nextStart, end});
    m_nextStart = end;
    m_following =
        m_spans.size() < m_frames && m_nextStart < m_items.size() && m_startsCodestream[m_nextStart];
}
