/*
 * Tests the visibility pass over a built brick octree. Classify fills node flags and per-brick
 * content bounds from the mark, the tissue table and each cell's sample range. A leaf gets 0xFF
 * when some sample can be seen, and an inner node gets one bit per non-empty child. Each result is
 * checked against a brute-force reference, against a sequential pass and under palette and mark
 * changes that go through UpdateBrickVisibility. ComputeVisibleContentBox turns the bounds into
 * eight patient-space corners. A refused update must leave no flags set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "OctreeReference.h"
#include "OctreeScene.h"
#include "VolumeGeometry.h"

namespace {

// A CT-like test scene: air, random soft tissue and a bone block, with a cut
// slab, a region of tissue 5 and a region of a tissue without an entry.
void FillScene(Scene& s)
{
    TestVolume& v = s.v;
    // The background is random air to soft tissue (-1000 to 100), which the Bone tissue must not
    // show.
    v.FillRandom(3, -1000, 100);
    for (int z = 3; z < 14; ++z)
        for (int y = 4; y < 12; ++y)
            for (int x = 6; x < 30; ++x)
                v.At(x, y, z) = static_cast<int16_t>(300 + (x * 37 + y * 11 + z * 5) % 900);
    // The order of the branches matters: the cut columns x = 20..23 win everywhere, then tissue 5
    // for z >= 20, then mark 9 for y >= 14. The voxel below, (30, 15, 25), therefore gets tissue 5
    // and not 9.
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x) {
                if (x >= 20 && x < 24)
                    v.MarkAt(x, y, z) = V3MarkCut;
                else if (z >= 20)
                    v.MarkAt(x, y, z) = 5;
                else if (y >= 14)
                    v.MarkAt(x, y, z) = 9;  // no such tissue
            }
    // Tissue 5 only shows values 1000 to 1300, so this single voxel is the only thing it can show.
    v.At(30, 15, 25) = 1200;  // bone inside the tissue 5 region
}

}  // namespace

TEST(OctreeVisibility, FlagsAndContentMatchABruteForceClassification)
{
    Scene s(37, 18, 29);
    FillScene(s);
    s.SetTissue(0, Bone);
    s.SetTissue(5, {{1000, 0xFFFFFF, 0.5f}, {1300, 0xFFFFFF, 0.5f}});
    ASSERT_TRUE(s.Classify());
    ASSERT_GT(s.VisibleLeaves(), 10);

    // Starts inverted (the dimensions as the minimum and 0 as the maximum) so that the first
    // visible leaf sets both ends.
    int contentMin[3] = {37, 18, 29}, contentMax[3] = {0, 0, 0};
    const int dims[3] = {37, 18, 29};
    for (int b = 0; b < s.tree.brickCount; ++b) {
        int origin[3];
        s.BrickOrigin(b, origin);
        for (int level = 0; level < 4; ++level) {
            const int edge = 16 >> level;
            for (int m = 0; m < s.tree.bricks[b].counts[level]; ++m) {
                int cell[3];
                reference::MortonCell(m, level, cell);
                const int start[3] = {origin[0] + cell[0] * edge, origin[1] + cell[1] * edge,
                                      origin[2] + cell[2] * edge};
                uint16_t expected = 0;
                // Level 3 cells are leaves of edge 2. Their flag byte is all ones when visible and
                // zero otherwise.
                if (level == 3) {
                    if (reference::LeafVisible(s.v, s.table, start)) {
                        expected = 0xFF;
                        for (int i = 0; i < 3; ++i) {
                            contentMin[i] = std::min(contentMin[i], start[i]);
                            // A leaf's samples reach one voxel past its two-voxel cell, clamped to
                            // the last voxel. E.g. a leaf starting at x = 36 of 37 gives min(38,
                            // 36) = 36.
                            contentMax[i] = std::max(contentMax[i], std::min(start[i] + 2, dims[i] - 1));
                        }
                    }
                } else {
                    // Bit c stands for the child offset by half an edge in x for bit 0, in y for
                    // bit 1 and in z for bit 2.
                    for (int c = 0; c < 8; ++c) {
                        const int half = edge / 2;
                        const int child[3] = {start[0] + (c & 1) * half, start[1] + (c >> 1 & 1) * half,
                                              start[2] + (c >> 2 & 1) * half};
                        if (reference::CellNonEmpty(s.v, s.table, child, half))
                            expected |= 1 << c;
                    }
                }
                ASSERT_EQ(s.tree.bricks[b].levels[level][m].flags, expected)
                    << "brick " << b << " level " << level << " node " << m;
            }
        }
    }

    // The content box reaches the last voxel a visible leaf's samples touch.
    s.v.SetSpacing(0.5f, 0.5f, 5);
    s.v.SetOrientation(0.3, 0.2);
    float corners[8][3];
    ComputeVisibleContentBox(s.v.volume, s.tree, corners);
    const float low[3] = {float(contentMin[0]), float(contentMin[1]), float(contentMin[2])};
    const float high[3] = {float(contentMax[0]), float(contentMax[1]), float(contentMax[2])};
    for (int k = 0; k < 8; ++k) {
        float voxel[3];
        BoxCorner(k, low, high, voxel);
        const float* r = s.v.volume.orientation;
        for (int i = 0; i < 3; ++i) {
            const double expected =
                voxel[0] * 0.5 * r[i] + voxel[1] * 0.5 * r[3 + i] + voxel[2] * 5.0 * r[6 + i];
            EXPECT_NEAR(corners[k][i], expected, 1e-3) << "corner " << k;
        }
    }
}

TEST(OctreeVisibility, ThreadedPassMatchesASequentialOne)
{
    Scene threaded(37, 18, 29), sequential(37, 18, 29);
    for (Scene* s : {&threaded, &sequential}) {
        FillScene(*s);
        s->SetTissue(0, Bone);
    }
    ASSERT_TRUE(threaded.Classify());
    ASSERT_TRUE(sequential.Classify(1));
    const size_t nodes = static_cast<size_t>(threaded.tree.fullBrickCount) * threaded.tree.fullNodes +
                         static_cast<size_t>(threaded.tree.partialBrickCount) * threaded.tree.partialNodes;
    EXPECT_EQ(0, std::memcmp(threaded.tree.nodes, sequential.tree.nodes, nodes * sizeof(OctreeNode)));
    // Six int32 from contentMin are compared, taken as a brick's content minimum and maximum
    // together.
    for (int b = 0; b < threaded.tree.brickCount; ++b)
        EXPECT_EQ(0, std::memcmp(threaded.tree.bricks[b].contentMin, sequential.tree.bricks[b].contentMin,
                                 6 * sizeof(int32_t)));
}

TEST(OctreeVisibility, NothingIsVisibleWhenEverythingIsCut)
{
    Scene s(20, 20, 20);
    s.v.FillRandom(1, 500, 1500);
    for (auto& plane : s.v.markBytes)
        std::fill(plane.begin(), plane.end(), V3MarkCut);
    s.SetTissue(0, Bone);
    ASSERT_TRUE(s.Classify());
    EXPECT_EQ(s.VisibleLeaves(), 0);
    // The content box is inverted: its first corner at the far end of the volume.
    float corners[8][3];
    ComputeVisibleContentBox(s.v.volume, s.tree, corners);
    EXPECT_FLOAT_EQ(corners[0][0], 20);
    EXPECT_FLOAT_EQ(corners[6][0], 0);
}

TEST(OctreeVisibility, PaletteDecidesWhatCanBeSeen)
{
    Scene s(24, 20, 18);
    s.v.FillRandom(2, 100, 200);  // soft tissue below the bone palette
    // Voxels of 100 to 200 lie below the palette's first entry, where opacity is 0.
    s.SetTissue(0, {{500, 0xFFFFFF, 0}, {2000, 0xFFFFFF, 1}});
    ASSERT_TRUE(s.Classify());
    EXPECT_EQ(s.VisibleLeaves(), 0);

    // Raising the opacity above 0.01 inside the range makes it visible.
    s.SetTissue(0, {{0, 0xFFFFFF, 0}, {50, 0xFFFFFF, 0.5f}, {2000, 0xFFFFFF, 1}});
    // UpdateBrickVisibility reclassifies the existing octree from the new table without building
    // it again.
    ASSERT_TRUE(UpdateBrickVisibility(s.v.mark, s.table, s.tree));
    // 24 x 20 x 18 voxels hold 12 * 10 * 9 = 1080 two-voxel leaves.
    EXPECT_EQ(s.VisibleLeaves(), 12 * 10 * 9);  // every leaf of 24 x 20 x 18

    // A hidden tissue 0 leaves no summed table and nothing visible, at any level.
    s.table.entries[0]->visible = false;
    // The summed table is built again after the visible flag changes, before it is used for the
    // update.
    BuildSummedAlpha(s.table);
    ASSERT_TRUE(UpdateBrickVisibility(s.v.mark, s.table, s.tree));
    EXPECT_EQ(s.FlaggedNodes(), 0);
    for (int b = 0; b < s.tree.brickCount; ++b)
        EXPECT_GT(s.tree.bricks[b].contentMin[0], s.tree.bricks[b].contentMax[0]);
}

TEST(OctreeVisibility, AMarkOfOtherDimensionsLeavesNothingVisible)
{
    Scene s(20, 20, 20);
    s.v.FillRandom(4, 500, 1500);
    s.SetTissue(0, Bone);
    ASSERT_TRUE(s.Classify());
    ASSERT_GT(s.VisibleLeaves(), 0);
    V3VolumeMark wrong = s.v.mark;
    wrong.dimZ = 19;
    // A mark with one slice too few is refused, and the flags from the earlier pass are cleared,
    // not left stale.
    EXPECT_FALSE(UpdateBrickVisibility(wrong, s.table, s.tree));
    EXPECT_EQ(s.FlaggedNodes(), 0);
    wrong = s.v.mark;
    wrong.planes = nullptr;
    EXPECT_FALSE(UpdateBrickVisibility(wrong, s.table, s.tree));
    Octree none{};
    // An octree that was never initialised is refused as well.
    EXPECT_FALSE(UpdateBrickVisibility(s.v.mark, s.table, none));
}

TEST(OctreeVisibility, TinyVolumesReadOnlyTheirOwnVoxels)
{
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            for (int z = 1; z <= 3; ++z) {
                Scene s(x, y, z);
                s.v.FillRandom(x * 9 + y * 3 + z, 900, 1400);
                s.SetTissue(0, Bone);
                ASSERT_TRUE(s.Classify());
                // Leaves cover two voxels per axis, so one to three voxels need ceil(n / 2)
                // leaves, e.g. 3 x 1 x 2 gives 2 * 1 * 1 = 2.
                EXPECT_EQ(s.VisibleLeaves(), ((x + 1) / 2) * ((y + 1) / 2) * ((z + 1) / 2));
                // The content maximum stops at the last real voxel, not at the leaf's far edge.
                EXPECT_EQ(s.tree.bricks[0].contentMax[0], x - 1);
            }
}
