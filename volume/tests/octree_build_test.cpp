/*
 * Tests the brick octree: 16-voxel bricks, each a four-level tree whose node counts per level come
 * from BrickLevelCounts. InitBrickOctree sizes the octree from the volume dimensions and lays out
 * nodes, with full bricks first and the partial bricks of a shallower last layer after them.
 * BuildBrickOctree must follow on a volume of the same dimensions; it fills each node with the
 * minimum and maximum its samples can reach and leaves the flags at zero. The tests check the
 * counts, the layout, the refusals and the node ranges against the reference, and also that
 * threaded and sequential builds agree.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "OctreeBuild.h"
#include "OctreeReference.h"

namespace {

// Frees the octree when it goes out of scope, so tree memory is released even when an ASSERT
// leaves the test early.
struct OwnedOctree
{
    Octree tree{};
    ~OwnedOctree() { FreeBrickOctree(tree); }
};

}  // namespace

TEST(OctreeBuild, LevelCountsOfPartialBricks)
{
    struct Case { int depth; int32_t counts[4]; };
    // Depth is the number of slices in a brick's last layer. Counts are the last Morton index
    // needed plus one, e.g. depth 5 needs level-3 cells z = 0..2, and the last cell (7,7,2) has
    // Morton index 251, so 252 nodes. Depth 0 and 17 give the full counts like 16.
    const Case cases[] = {
        {8, {1, 4, 32, 256}}, {5, {1, 4, 32, 252}}, {1, {1, 4, 28, 220}}, {16, {1, 8, 64, 512}},
        {0, {1, 8, 64, 512}}, {17, {1, 8, 64, 512}},
    };
    for (const Case& c : cases) {
        int32_t counts[4];
        ASSERT_TRUE(BrickLevelCounts(c.depth, counts));
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(counts[level], c.counts[level]) << "depth " << c.depth << " level " << level;
    }
    int32_t counts[4];
    EXPECT_FALSE(BrickLevelCounts(-1, counts));
}

TEST(OctreeBuild, LaysOutFullBricksFirstThenThePartialLayer)
{
    // 40 slices are two full 16-slice layers plus 8, so the third brick layer has depth 8 and uses
    // the counts {1, 4, 32, 256}.
    V3VolumeData volume{};
    volume.dimX = volume.dimY = 512;
    volume.dimZ = 40;
    OwnedOctree o;
    ASSERT_TRUE(InitBrickOctree(volume, o.tree));
    const Octree& t = o.tree;
    EXPECT_EQ(t.levels, 4);
    EXPECT_EQ(t.bricksX, 32);
    EXPECT_EQ(t.bricksY, 32);
    EXPECT_EQ(t.bricksZ, 3);
    EXPECT_EQ(t.brickCount, 3072);
    EXPECT_EQ(t.fullBrickCount, 2048);
    EXPECT_EQ(t.partialBrickCount, 1024);
    // 585 = 1 + 8 + 64 + 512, the node count of a full brick.
    EXPECT_EQ(t.fullNodes, 585);
    EXPECT_EQ(t.partialNodes, 1 + 4 + 32 + 256);
    const int32_t partial[4] = {1, 4, 32, 256};
    EXPECT_EQ(0, std::memcmp(t.partialCounts, partial, sizeof partial));
    for (int b : {0, 1, 2047, 2048, 2049, 3071}) {
        const bool full = b < 2048;
        // Full bricks are packed at 585 nodes each from the start. Partial bricks follow at 293
        // nodes each, e.g. brick 2049 starts at 2048 * 585 + 293.
        const long base = full ? b * 585L : 2048 * 585L + (b - 2048) * 293L;
        const int32_t* counts = full ? t.fullCounts : t.partialCounts;
        EXPECT_EQ(t.bricks[b].counts, counts);
        long offset = base;
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(t.bricks[b].levels[level], t.nodes + offset) << b << " " << level;
            // levelNodes holds four pointers per brick, one per level, at index b * 4 + level.
            EXPECT_EQ(t.levelNodes[b * 4 + level], t.nodes + offset);
            offset += counts[level];
        }
    }
}

TEST(OctreeBuild, RefusesEmptyOrMismatchedVolumes)
{
    OwnedOctree o;
    V3VolumeData empty{};
    empty.dimX = 4;
    empty.dimY = 0;
    empty.dimZ = 4;
    // A zero dimension is refused. The build on the tree that the failed Init left is refused as
    // well.
    EXPECT_FALSE(InitBrickOctree(empty, o.tree));
    EXPECT_FALSE(BuildBrickOctree(empty, o.tree));  // no brick array

    TestVolume v(20, 20, 20), other(20, 21, 20);
    ASSERT_TRUE(InitBrickOctree(v.volume, o.tree));
    // A volume whose dimensions differ from the one the tree was initialised with (21 vs 20 in y)
    // is refused.
    EXPECT_FALSE(BuildBrickOctree(other.volume, o.tree));
    // One missing slice pointer is enough to refuse the build.
    v.slicePointers[7] = nullptr;
    EXPECT_FALSE(BuildBrickOctree(v.volume, o.tree));
}

TEST(OctreeBuild, EveryCellHoldsTheRangeItsSamplesCanReach)
{
    // The list includes dimensions that are not multiples of 16 and volumes of one or a few
    // voxels, where partial bricks and edge clamping matter.
    const int dims[][3] = {{37, 21, 19}, {16, 16, 16}, {17, 33, 5}, {40, 18, 35}, {1, 1, 1}, {2, 3, 1}, {3, 1, 2}};
    uint32_t seed = 11;
    for (const auto& d : dims) {
        TestVolume v(d[0], d[1], d[2]);
        v.FillRandom(seed++, -2048, 3000);
        OwnedOctree o;
        ASSERT_TRUE(InitBrickOctree(v.volume, o.tree));
        ASSERT_TRUE(BuildBrickOctree(v.volume, o.tree));
        const Octree& t = o.tree;
        for (int b = 0; b < t.brickCount; ++b) {
            // Bricks are indexed x fastest, then y within a layer, then z, with 16 voxels per
            // brick.
            const int origin[3] = {b % t.bricksX * 16, b % t.bricksPerLayer / t.bricksX * 16, b / t.bricksPerLayer * 16};
            for (int level = 0; level < 4; ++level) {
                const int edge = 16 >> level;
                for (int m = 0; m < t.bricks[b].counts[level]; ++m) {
                    int cell[3];
                    // Morton index m is turned into cell coordinates at this level, each
                    // multiplied by the cell edge 16 >> level.
                    reference::MortonCell(m, level, cell);
                    const int start[3] = {origin[0] + cell[0] * edge, origin[1] + cell[1] * edge,
                                          origin[2] + cell[2] * edge};
                    const reference::Range expected = reference::CellRange(v, start, edge);
                    const OctreeNode& node = t.bricks[b].levels[level][m];
                    ASSERT_EQ(node.min, expected.min) << d[0] << "x" << d[1] << "x" << d[2] << " brick " << b
                                                      << " level " << level << " node " << m;
                    ASSERT_EQ(node.max, expected.max);
                    // The build does not classify visibility, so the flags stay zero until a
                    // visibility pass.
                    ASSERT_EQ(node.flags, 0);
                }
            }
        }
    }
}

TEST(OctreeBuild, ThreadedBuildMatchesASequentialOne)
{
    TestVolume v(70, 45, 37);
    v.FillRandom(5, -1024, 2000);
    OwnedOctree threaded, sequential;
    ASSERT_TRUE(InitBrickOctree(v.volume, threaded.tree));
    ASSERT_TRUE(InitBrickOctree(v.volume, sequential.tree));
    ASSERT_TRUE(BuildBrickOctree(v.volume, threaded.tree));
    // The third argument of 1 gives the run this test treats as sequential.
    ASSERT_TRUE(BuildBrickOctree(v.volume, sequential.tree, 1));
    // Only the used nodes are compared: full bricks times 585 plus partial bricks times the
    // partial node count.
    const size_t nodes = static_cast<size_t>(threaded.tree.fullBrickCount) * threaded.tree.fullNodes +
                         static_cast<size_t>(threaded.tree.partialBrickCount) * threaded.tree.partialNodes;
    EXPECT_EQ(0, std::memcmp(threaded.tree.nodes, sequential.tree.nodes, nodes * sizeof(OctreeNode)));
}
