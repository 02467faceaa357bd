#include "EncodedFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Six frames, each a different picture, their codestreams cut into fragments in the ways a
// frame may be, under offset tables right and wrong: each frame read in several orders is its
// own picture, the same whatever was read before it, or refused.
constexpr int kFrames = 6;

enum class Cut {
    Whole,          // one fragment
    Halves,         // two fragments
    StartAlone,     // a fragment of the start marker alone, then the rest
    Thumbnail,      // with the codestream of the frame two on in a comment segment: a fragment
                    // up to it, one from its start marker
    Thumbnail3,     // the same with the rest from just after the thumbnail in a third fragment
    ThumbnailShort, // as Thumbnail, the codestream's last 8 bytes (its end marker) cut away
};

enum class Table {
    None,
    Right,                   // each frame's first fragment
    OneEntry,                // the right table's first entry
    FiveEntries,             // its first five
    Frame3AtFrame2Thumbnail, // right but for frame 3's entry, at frame 2's thumbnail fragment
    AtThumbnails,            // 0, then each at the thumbnail fragment of the frame before
};

struct PlacementCase
{
    const char* name;
    std::vector<Cut> cuts; // by frame
    Table table;
    std::set<int> refused; // frames that must not decode
};

const std::vector<Cut> kAllThumbnails(kFrames, Cut::Thumbnail3);

const PlacementCase kCases[] = {
    {"a thumbnail and a start marker alone, right table",
     {Cut::Whole, Cut::Thumbnail3, Cut::Whole, Cut::StartAlone, Cut::Whole, Cut::Whole},
     Table::Right,
     {}},
    {"a start marker alone, right table",
     {Cut::Halves, Cut::Halves, Cut::Whole, Cut::StartAlone, Cut::Halves, Cut::Whole},
     Table::Right,
     {}},
    {"a start marker alone, no table",
     {Cut::Halves, Cut::Halves, Cut::Whole, Cut::StartAlone, Cut::Halves, Cut::Whole},
     Table::None,
     {}},
    {"every first fragment a start marker alone, right table",
     std::vector<Cut>(kFrames, Cut::StartAlone),
     Table::Right,
     {}},
    {"every first fragment a start marker alone, no table",
     std::vector<Cut>(kFrames, Cut::StartAlone),
     Table::None,
     {}},
    {"thumbnails and a start marker alone, no table",
     {Cut::Thumbnail, Cut::Whole, Cut::Thumbnail3, Cut::StartAlone, Cut::Halves, Cut::Thumbnail},
     Table::None,
     {}},
    {"thumbnails, right table", kAllThumbnails, Table::Right, {}},
    {"thumbnails, frame 3's entry at frame 2's thumbnail",
     kAllThumbnails,
     Table::Frame3AtFrame2Thumbnail,
     {}},
    {"thumbnails, entries at the thumbnails",
     std::vector<Cut>(kFrames, Cut::Thumbnail),
     Table::AtThumbnails,
     {}},
    {"one entry for six frames", std::vector<Cut>(kFrames, Cut::Halves), Table::OneEntry, {}},
    {"five entries for six frames", kAllThumbnails, Table::FiveEntries, {}},
    // Frame 2's end is lost: no table that agrees, no fragment start says where frame 3 begins.
    {"thumbnails, frame 2 cut short, right table",
     {Cut::Thumbnail, Cut::Thumbnail, Cut::ThumbnailShort, Cut::Thumbnail, Cut::Thumbnail, Cut::Thumbnail},
     Table::Right,
     {2, 3, 4, 5}},
};

// The fragments of the frames cut as the case says, and where each frame's first fragment and
// thumbnail fragment are.
struct FramesFile
{
    std::vector<Bytes> fragments;
    std::vector<size_t> firstFragment;     // by frame
    std::vector<size_t> thumbnailFragment; // by frame; 0 for a frame without a thumbnail
};

FramesFile CutFrames(const CodecCase& c, const std::vector<Bytes>& frames, const std::vector<Cut>& cuts)
{
    FramesFile file;
    for (size_t f = 0; f < frames.size(); ++f) {
        const Bytes& thumbnail = frames[(f + 2) % frames.size()];
        Bytes shortened(frames[f].begin(), frames[f].end() - 8);
        std::vector<Bytes> pieces;
        switch (cuts[f]) {
        case Cut::Whole:
            pieces = {frames[f]};
            break;
        case Cut::Halves:
            pieces = InPieces(frames[f], 2);
            break;
        case Cut::StartAlone:
            pieces = {Bytes(frames[f].begin(), frames[f].begin() + 2),
                      Bytes(frames[f].begin() + 2, frames[f].end())};
            break;
        case Cut::Thumbnail:
            pieces = WithThumbnail(frames[f], thumbnail, 2, IsJ2k(c));
            break;
        case Cut::Thumbnail3:
            pieces = WithThumbnail(frames[f], thumbnail, 3, IsJ2k(c));
            break;
        case Cut::ThumbnailShort:
            pieces = WithThumbnail(shortened, thumbnail, 2, IsJ2k(c));
            break;
        }
        const bool withThumbnail =
            cuts[f] == Cut::Thumbnail || cuts[f] == Cut::Thumbnail3 || cuts[f] == Cut::ThumbnailShort;
        file.firstFragment.push_back(file.fragments.size());
        file.thumbnailFragment.push_back(withThumbnail ? file.fragments.size() + 1 : 0);
        file.fragments.insert(file.fragments.end(), pieces.begin(), pieces.end());
    }
    return file;
}

std::vector<Uint32> OffsetTable(const FramesFile& file, Table table)
{
    std::vector<Uint32> right;
    for (const size_t first : file.firstFragment)
        right.push_back(FragmentOffset(file.fragments, first));
    switch (table) {
    case Table::None:
        return {};
    case Table::Right:
        return right;
    case Table::OneEntry:
        return {right[0]};
    case Table::FiveEntries:
        return std::vector<Uint32>(right.begin(), right.begin() + 5);
    case Table::Frame3AtFrame2Thumbnail:
        right[3] = FragmentOffset(file.fragments, file.thumbnailFragment[2]);
        return right;
    case Table::AtThumbnails:
        for (size_t f = 1; f < right.size(); ++f)
            right[f] = FragmentOffset(file.fragments, file.thumbnailFragment[f - 1]);
        return right;
    }
    return {};
}

const struct
{
    const char* name;
    std::vector<unsigned long> frames;
} kReadOrders[] = {
    {"ascending", {0, 1, 2, 3, 4, 5}},         {"descending", {5, 4, 3, 2, 1, 0}},
    {"0 then descending", {0, 5, 4, 3, 2, 1}}, {"middle first", {3, 4, 5, 0, 1, 2}},
    {"0 then 3", {0, 3, 1, 2, 4, 5}},
};

double MeanDifference(const Bytes& a, const Bytes& b, size_t width)
{
    double total = 0;
    for (size_t i = 0; i + width <= a.size() && i + width <= b.size(); i += width) {
        const int x = width == 2 ? a[i] | a[i + 1] << 8 : a[i];
        const int y = width == 2 ? b[i] | b[i + 1] << 8 : b[i];
        total += std::abs(x - y);
    }
    return total / double(a.size() / width);
}

class FramePlacement : public ::testing::TestWithParam<CodecCase>
{
  protected:
    // What each frame must decode to: the frame's native samples for a lossless codec; for a
    // lossy one its codestream decoded alone, which must be nearer its own native frame than any
    // other.
    void SetUp() override
    {
        const CodecCase& c = GetParam();
        frames = EncodedFrames(c, kFrames);
        ASSERT_EQ(size_t(kFrames), frames.size());
        const std::string single = WithFragments(c, frames, 1);
        const size_t width = c.bitsStored > 8 ? 2 : 1;
        for (int frame = 0; frame < kFrames; ++frame) {
            expected.push_back(c.lossless ? NativeFrame(c, frame) : DecodedFrame(single, unsigned(frame)));
            if (c.lossless)
                continue;
            const double own = MeanDifference(expected.back(), NativeFrame(c, frame), width);
            for (int other = 0; other < kFrames; ++other) {
                if (other != frame) {
                    ASSERT_LT(own, MeanDifference(expected.back(), NativeFrame(c, other), width))
                        << "frame " << frame << " against " << other;
                }
            }
        }
    }

    std::vector<Bytes> frames;
    std::vector<Bytes> expected;
};

TEST_P(FramePlacement, EachFrameIsItsOwnPictureInEveryReadOrder)
{
    for (const PlacementCase& placement : kCases) {
        const FramesFile file = CutFrames(GetParam(), frames, placement.cuts);
        const std::string path =
            SaveFragments(GetParam(), kFrames, file.fragments, OffsetTable(file, placement.table));
        for (const auto& order : kReadOrders) {
            GXDcmFile loaded;
            ASSERT_TRUE(loaded.LoadFile(path.c_str(), false)) << placement.name;
            EXPECT_EQ(unsigned(kFrames), GXDcmUtil::GetFrameCount(loaded.GetDataset())) << placement.name;
            for (const unsigned long frame : order.frames) {
                DcmImageInputData data;
                const bool decoded = GXDcmUtil::GetImageInputData(loaded.GetDataset(), &data, frame);
                if (placement.refused.count(int(frame)))
                    EXPECT_FALSE(decoded) << placement.name << ", " << order.name << ", frame " << frame;
                else
                    EXPECT_TRUE(decoded &&
                                SameBytes(expected[frame], Bytes(data.buffer, data.buffer + data.byteCount)))
                        << placement.name << ", " << order.name << ", frame " << frame;
                data.Release();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, FramePlacement, ::testing::ValuesIn(kFrameCodecs),
                         [](const ::testing::TestParamInfo<CodecCase>& info) { return info.param.name; });

} // namespace
