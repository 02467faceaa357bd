/*
 * Scene owns a TestVolume, a tissue table and an octree, and frees the octree and table in its
 * destructor. Tests call SetTissue for each tissue and then Classify, which initialises, builds
 * and classifies the octree. VisibleLeaves and FlaggedNodes then count flagged nodes per brick,
 * with level 3 read as leaves.
 */
#pragma once

// A small volume with its mark, tissue table and octree, built and classified
// by the code under test.

#include <vector>

#include <gtest/gtest.h>

#include "OctreeBuild.h"
#include "OctreeVisibility.h"
#include "TissuePalette.h"
#include "VolumeFixtures.h"

struct Scene
{
    TestVolume v;
    VolumePalette table{};
    Octree tree{};

    Scene(int x, int y, int z) : v(x, y, z) {}
    ~Scene()
    {
        FreeBrickOctree(tree);
        ReleaseVolumePalette(table);
    }

    // The points vector is taken by value, and palette.points refers to it only during
    // BuildTissueEntry. On failure, ASSERT_TRUE returns from this function.
    void SetTissue(int tissue, std::vector<V3PalettePoint> points, bool visible = true)
    {
        V3Palette palette{};
        palette.visible = visible;
        palette.count = static_cast<int32_t>(points.size());
        palette.points = points.data();
        ASSERT_TRUE(BuildTissueEntry(table, palette, tissue));
    }

    bool Classify(int maxThreads = 48)
    {
        // EXPECT_TRUE records a failure but does not stop, so classification still runs and its
        // result is returned.
        EXPECT_TRUE(InitBrickOctree(v.volume, tree));
        EXPECT_TRUE(BuildBrickOctree(v.volume, tree));
        return UpdateBrickVisibility(v.mark, table, tree, maxThreads);
    }

    int VisibleLeaves() const
    {
        int count = 0;
        for (int b = 0; b < tree.brickCount; ++b)
            for (int m = 0; m < tree.bricks[b].counts[3]; ++m)
                count += tree.bricks[b].levels[3][m].flags != 0;
        return count;
    }

    // Nodes of any level with non-zero flags.
    int FlaggedNodes() const
    {
        int count = 0;
        for (int b = 0; b < tree.brickCount; ++b)
            for (int level = 0; level < 4; ++level)
                for (int m = 0; m < tree.bricks[b].counts[level]; ++m)
                    count += tree.bricks[b].levels[level][m].flags != 0;
        return count;
    }

    // Bricks run x fastest, then y, then z, with 16 voxels per edge. For example, bricksX 2,
    // bricksPerLayer 4 and b 5 give origin (16, 0, 16).
    void BrickOrigin(int b, int origin[3]) const
    {
        origin[0] = b % tree.bricksX * 16;
        origin[1] = b % tree.bricksPerLayer / tree.bricksX * 16;
        origin[2] = b / tree.bricksPerLayer * 16;
    }
};

inline const std::vector<V3PalettePoint> Bone = {{145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {1448, 0xFFF5F5, 0.62f}};

