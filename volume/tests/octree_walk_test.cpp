/*
 * Tests how the octree walk picks the next cell along a ray. NextOctreeNode, used for volume
 * rendering, and NextMaximumNode and NextMinimumNode, used for projections, are each compared with
 * a brute-force descent that finds the largest cell to skip or the cell to march through, and the
 * exit parameter along the ray. A second group marches an air volume from far away. It shows that
 * the plain skip rule (SkipAsIs) can stall on a repeated exit, that SkipEmptyCell always finishes,
 * and that both give the same exits where the plain rule already progresses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OctreeReference.h"
#include "OctreeScene.h"
#include "OctreeWalk.h"
#include "VolumeGeometry.h"

namespace {

// A ball of bone in air: empty, full and mixed cells.
void FillBall(Scene& s)
{
    TestVolume& v = s.v;
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x) {
                // A ball of radius 9 around (20, 18, 14). Inside, bone falls from 1000 at the
                // centre to just above 760 at the rim. Outside, air is -1000 + x, so the air range
                // varies along x.
                const double r2 = (x - 20.0) * (x - 20.0) + (y - 18.0) * (y - 18.0) + (z - 14.0) * (z - 14.0);
                v.At(x, y, z) = static_cast<int16_t>(r2 < 81 ? 1000 - 3 * r2 : -1000 + x);
            }
}

// Exit of o + t * dv from the cell, in double.
double ReferenceExit(const int start[3], int edge, const float o[3], const float dv[3])
{
    // Stays 1e30 when every direction component is within 1e-4 of zero, because such axes are
    // skipped.
    double t = 1e30;
    for (int i = 0; i < 3; ++i) {
        // Along each moving axis the ray leaves through the face it heads for. E.g. start 16, edge
        // 16, o = 10, dv = 0.5 gives (32 - 10) / 0.5 = 44. The smallest such t is the exit.
        if (dv[i] > 0.0001)
            t = std::min(t, (start[i] + edge - double(o[i])) / dv[i]);
        else if (dv[i] < -0.0001)
            t = std::min(t, (start[i] - double(o[i])) / dv[i]);
    }
    return t;
}

struct Cell
{
    int start[3];
    int edge;
    // True when the walker must sample inside the cell, false when it can skip to the cell's exit.
    bool march;
};

// Volume rendering: descend while a cell holds visible leaves but not in all
// eight children; leaves are full when visible.
Cell ReferenceCell(Scene& s, const int voxel[3])
{
    // Rounds each coordinate down to its brick, e.g. 37 & ~15 = 32.
    Cell cell{{voxel[0] & ~15, voxel[1] & ~15, voxel[2] & ~15}, 16, false};
    for (;;) {
        if (!reference::CellNonEmpty(s.v, s.table, cell.start, cell.edge))
            return cell;
        cell.march = true;
        // A non-empty leaf of edge 2 is always marched.
        if (cell.edge == 2)
            return cell;
        const int half = cell.edge / 2;
        bool allChildren = true;
        for (int c = 0; c < 8 && allChildren; ++c) {
            const int child[3] = {cell.start[0] + (c & 1) * half, cell.start[1] + (c >> 1 & 1) * half,
                                  cell.start[2] + (c >> 2 & 1) * half};
            allChildren = reference::CellNonEmpty(s.v, s.table, child, half);
        }
        // A cell whose eight children all hold visible leaves is marched whole instead of
        // descending further.
        if (allChildren)
            return cell;
        cell.march = false;
        for (int i = 0; i < 3; ++i)
            cell.start[i] += voxel[i] >= cell.start[i] + half ? half : 0;
        cell.edge = half;
    }
}

// Projections: descend while the cell's range can pass the bound.
Cell ReferenceRangeCell(Scene& s, const int voxel[3], bool maximum, int bound)
{
    Cell cell{{voxel[0] & ~15, voxel[1] & ~15, voxel[2] & ~15}, 16, false};
    for (;;) {
        const reference::Range range = reference::CellRange(s.v, cell.start, cell.edge);
        // For a maximum projection a cell whose maximum is below the bound cannot change the
        // result, and for a minimum one a cell whose minimum is above it. Such cells are skipped
        // whole.
        if (maximum ? range.max < bound : range.min > bound)
            return cell;
        if (cell.edge == 2) {
            cell.march = true;
            return cell;
        }
        cell.edge /= 2;
        for (int i = 0; i < 3; ++i)
            cell.start[i] += voxel[i] >= cell.start[i] + cell.edge ? cell.edge : 0;
    }
}

void RandomRay(TestRandom& random, const Octree& tree, float o[3], float dv[3], float p[3])
{
    const int dims[3] = {tree.dimX, tree.dimY, tree.dimZ};
    double d[3], length = 0;
    for (int i = 0; i < 3; ++i) {
        // Components drawn in [-1, 1] and normalised below, so the direction has unit length.
        d[i] = random.Next(-1, 1);
        length += d[i] * d[i];
    }
    for (int i = 0; i < 3; ++i) {
        dv[i] = static_cast<float>(d[i] / std::sqrt(length));
        // The sample point stays at least 1.01 voxels inside each face.
        p[i] = static_cast<float>(random.Next(1.01, dims[i] - 2.01));
        // The origin is the point stepped back up to 40 units along the ray, so it may lie outside
        // the volume.
        o[i] = static_cast<float>(p[i] - random.Next(0, 40) * dv[i]);
    }
}

}  // namespace

TEST(OctreeWalk, NextNodeFindsTheCellABruteForceDescentFinds)
{
    Scene s(45, 38, 29);
    FillBall(s);
    s.SetTissue(0, Bone);
    ASSERT_TRUE(s.Classify());
    TestRandom random{21};
    // Counts by march result and level, to show below that the rays met both kinds of cells at
    // several sizes.
    int counts[2][5] = {};  // [march][level]
    for (int n = 0; n < 600; ++n) {
        float o[3], dv[3], p[3];
        RandomRay(random, s.tree, o, dv, p);
        // Half the rays start in the ball, where the mixed cells are.
        if (n % 2 == 0)
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<float>((i == 0 ? 20 : i == 1 ? 18 : 14) + random.Next(-10, 10));
        const int voxel[3] = {int(p[0]), int(p[1]), int(p[2])};
        const Cell expected = ReferenceCell(s, voxel);
        float exit[3], t;
        const bool march = NextOctreeNode(s.tree, o, dv, p, exit, t);
        ASSERT_EQ(march, expected.march) << n;
        const double expectedT = ReferenceExit(expected.start, expected.edge, o, dv);
        // The tolerance is relative, 1e-4 of the exit parameter, with an absolute floor of 1e-4
        // for small values.
        ASSERT_NEAR(t, expectedT, 1e-4 * std::max(1.0, std::fabs(expectedT))) << n << " edge " << expected.edge;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(exit[i], o[i] + expectedT * dv[i], 1e-3);
        int level = 0;
        // Turns the edge back into a level: 16 → 0, 8 → 1, 4 → 2, 2 → 3.
        while ((16 >> level) != expected.edge)
            ++level;
        ++counts[march][level];
    }
    // The rays met empty and full cells of several sizes.
    EXPECT_GT(counts[0][0], 0);
    EXPECT_GT(counts[0][3] + counts[0][2], 0);
    EXPECT_GT(counts[1][3], 0);
    EXPECT_GT(counts[1][2] + counts[1][1], 0);
}

TEST(OctreeWalk, RangeWalksStopWhereTheBoundCannotChange)
{
    Scene s(45, 38, 29);
    FillBall(s);
    // Only Init and Build are used, with no visibility pass: range walks read node minima and
    // maxima, not flags.
    ASSERT_TRUE(InitBrickOctree(s.v.volume, s.tree));
    ASSERT_TRUE(BuildBrickOctree(s.v.volume, s.tree));
    TestRandom random{5};
    // The bounds cover values below all data, within the air range (-990, -960), at and around the
    // bone peak of 1000, and the int16 maximum.
    const int bounds[] = {-2000, -990, -960, 0, 700, 999, 1000, 1001, 32767};
    for (int n = 0; n < 400; ++n) {
        float o[3], dv[3], p[3];
        RandomRay(random, s.tree, o, dv, p);
        const int voxel[3] = {int(p[0]), int(p[1]), int(p[2])};
        const int bound = bounds[n % 9];
        for (bool maximum : {true, false}) {
            const Cell expected = ReferenceRangeCell(s, voxel, maximum, bound);
            float exit[3], t;
            const bool march = maximum ? NextMaximumNode(s.tree, o, dv, p, bound, exit, t)
                                       : NextMinimumNode(s.tree, o, dv, p, bound, exit, t);
            ASSERT_EQ(march, expected.march) << n << (maximum ? " maximum " : " minimum ") << bound;
            const double expectedT = ReferenceExit(expected.start, expected.edge, o, dv);
            ASSERT_NEAR(t, expectedT, 1e-4 * std::max(1.0, std::fabs(expectedT))) << n;
        }
    }
}

namespace {

struct March
{
    // Each step must return a larger exit parameter than the one before; a repeat marks a stall.
    std::vector<float> exits;  // exit parameter of every empty cell
    bool stalled = false;      // an empty cell came back with the same exit
    bool finished = false;
};

// Marches an empty octree from the ray's entry, skipping with the given rule.
template <class Skip>
March MarchEmpty(const Octree& tree, const RenderParam& rp, const float o[3], float tNear, const float entry[3],
                 float tFar, Skip skip)
{
    March march;
    RayCursor ray = StartRay(tNear, entry);
    // The 20000-step cap ends a march that stalls, so a stalled ray returns with finished false
    // instead of looping forever.
    for (int n = 0; n < 20000 && !march.finished; ++n) {
        float exit[3], te;
        // The volume is air under the Bone tissue, so every cell must be a skip.
        EXPECT_FALSE(NextOctreeNode(tree, o, rp.dirVoxel, ray.pos, exit, te));
        if (!march.exits.empty() && te == march.exits.back())
            march.stalled = true;
        march.exits.push_back(te);
        skip(rp, exit, te, ray);
        // Finishing means the ray parameter reached tFar, the far end of the clipped segment.
        march.finished = !(ray.t < tFar);
    }
    return march;
}

void SkipAsIs(const RenderParam& rp, const float exit[3], float te, RayCursor& ray)
{
    // The plain rule: step the parameter and the position just past the exit by fixed offsets,
    // with no check that the new position left the cell.
    ray.t = te + rp.skipEpsilon;
    for (int i = 0; i < 3; ++i)
        ray.pos[i] = exit[i] + rp.skipNudge[i];
}

// Rays of a fine, long volume seen from a distance around it.
template <class Check>
void ForEachRay(double distance, Check check)
{
    Scene s(64, 64, 48);
    // 64 x 64 x 48 voxels at 0.1 x 0.1 x 5 mm is a volume 6.4 x 6.4 x 240 mm, with the longest
    // axis fifty times finer than the others.
    s.v.SetSpacing(0.1f, 0.1f, 5);
    s.SetTissue(0, Bone);  // the volume is air: nothing is visible
    ASSERT_TRUE(s.Classify());
    VolumeParam g{};
    BuildVolumeParam(s.v.volume, g);
    for (int a = 0; a < 40; ++a) {
        // Forty yaws 0.157 rad apart go once round the volume, all tilted up by 0.3 rad.
        const double yaw = a * 0.157, pitch = 0.3;
        const double d[3] = {std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
        KyImageRGB image{};
        image.param.rows = image.param.cols = 1;
        image.param.spacing[0] = image.param.spacing[1] = 1;
        // Dividing by cos(pitch) makes (-d1, d0, 0) unit length, since d0² + d1² = cos²(pitch).
        const double r[3] = {-d[1] / std::cos(pitch), d[0] / std::cos(pitch), 0};  // horizontal, unit
        const double c[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
        // Half of each extent: 64 × 0.1 / 2 = 3.2 and 48 × 5 / 2 = 120.
        const double centre[3] = {3.2, 3.2, 120};
        float p[3];
        for (int i = 0; i < 3; ++i) {
            image.param.rowDir[i] = r[i];
            image.param.colDir[i] = c[i];
            // A one-pixel image placed the given distance back from the centre against the viewing
            // direction, so its single ray passes through the volume.
            image.param.position[i] = centre[i] - distance * d[i];
            p[i] = static_cast<float>(image.param.position[i]);
        }
        RenderParam rp{};
        ASSERT_TRUE(BuildRenderParam(g, &image, rp, 0.33f, 10000));
        float o[3], entry[3], exit[3], tNear, tFar;
        PatientToVoxel(g, p, o);
        // Each ray must hit the clip box; otherwise there would be nothing to march.
        ASSERT_TRUE(ClipRayToBoxes(g, p, o, rp.direction, rp.dirVoxel, g.clipMin, g.clipMax, entry, tNear, exit, tFar))
            << "ray " << a << " from " << distance << " mm";
        check(s.tree, rp, o, tNear, entry, tFar);
    }
}

}  // namespace

TEST(OctreeWalk, RaysFromFarAwayAlwaysProgress)
{
    int stalledAsIs = 0;
    ForEachRay(5000, [&](const Octree& tree, const RenderParam& rp, const float o[3], float tNear,
                         const float entry[3], float tFar) {
        // 5 m away the origin is 50000 voxels out: an exit point can round back into its cell.
        stalledAsIs += MarchEmpty(tree, rp, o, tNear, entry, tFar, SkipAsIs).stalled;
        // The guarded rule has to finish each ray, in fewer than 200 empty cells.
        const March march = MarchEmpty(tree, rp, o, tNear, entry, tFar, SkipEmptyCell);
        EXPECT_TRUE(march.finished);
        EXPECT_LT(march.exits.size(), 200u);
    });
    // If no ray stalls with the plain rule any more, this setting no longer shows what
    // SkipEmptyCell guards against.
    EXPECT_GT(stalledAsIs, 0) << "the setting no longer shows the stall";
}

TEST(OctreeWalk, RaysThatProgressSkipAsBefore)
{
    ForEachRay(200, [&](const Octree& tree, const RenderParam& rp, const float o[3], float tNear,
                        const float entry[3], float tFar) {
        const March asIs = MarchEmpty(tree, rp, o, tNear, entry, tFar, SkipAsIs);
        // At 200 mm the plain rule never stalls, so the guarded rule must give exactly the same
        // exits and change nothing there.
        ASSERT_FALSE(asIs.stalled);
        const March guarded = MarchEmpty(tree, rp, o, tNear, entry, tFar, SkipEmptyCell);
        EXPECT_EQ(asIs.exits, guarded.exits);
    });
}
