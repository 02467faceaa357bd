/*
 * Tests ClipRayToBox on random rays against a double-precision slab-method reference. Tests
 * ClipRayToBoxes, which clips a ray given in voxel space to both the clamp box and a patient-space
 * crop box, against a brute-force march. Random cases that only graze a box are skipped, because
 * either answer is sound there. Fixed cases pin down nearly parallel directions, rays that start
 * behind or beside the box, volumes too thin to sample and cameras far outside the volume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RayClip.h"
#include "VolumeFixtures.h"
#include "VolumeGeometry.h"

namespace {

void RandomUnit(TestRandom& random, float d[3])
{
    // Rejection sampling keeps only points of the cube that lie inside the unit ball, so
    // directions have no bias toward the cube's corners. Lengths below 0.2 are also rejected, so
    // the division below stays well conditioned.
    double v[3], length;
    do {
        for (double& c : v)
            c = random.Next(-1, 1);
        length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    } while (length < 0.2 || length > 1);
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<float>(v[i] / length);
}

// Slab-method reference in double: the entry parameter of the line o + t d
// into the open box, or false.
bool SlabEntry(const float min[3], const float max[3], const float o[3], const float d[3], double& entry,
               double& exit)
{
    entry = -1e30;
    exit = 1e30;
    for (int i = 0; i < 3; ++i) {
        // Components up to 0.0001 count as parallel, so the 0.00005 component in the
        // nearly-parallel test is treated as parallel here too. Such a ray is then either between
        // that axis's planes everywhere or nowhere.
        if (std::fabs(d[i]) <= 0.0001) {
            // The negated strict comparison makes an origin lying on a face plane count as outside
            // the open box.
            if (!(o[i] > min[i] && o[i] < max[i]))
                return false;
            continue;
        }
        double a = (min[i] - o[i]) / double(d[i]), b = (max[i] - o[i]) / double(d[i]);
        if (a > b)
            std::swap(a, b);
        // The segment inside the box is the intersection of the per-axis intervals: the latest
        // entry and the earliest exit.
        entry = std::max(entry, a);
        exit = std::min(exit, b);
    }
    return entry < exit;
}

}  // namespace

TEST(ClipRayToBox, EntersWhereTheSlabMethodSays)
{
    const float min[3] = {-3, 2, 10}, max[3] = {7, 5.5f, 30};
    TestRandom random{42};
    int hits = 0;
    for (int n = 0; n < 2000; ++n) {
        float o[3], d[3];
        o[0] = static_cast<float>(random.Next(-20, 25));
        o[1] = static_cast<float>(random.Next(-15, 25));
        o[2] = static_cast<float>(random.Next(0, 45));
        RandomUnit(random, d);
        const bool inside = o[0] > min[0] && o[0] < max[0] && o[1] > min[1] && o[1] < max[1] && o[2] > min[2] &&
                            o[2] < max[2];
        double entry = 0, exit = 0;
        // An origin inside needs no slab entry. ClipRayToBox must then report t = 0 and the origin
        // itself as the hit.
        const bool expected = inside || SlabEntry(min, max, o, d, entry, exit);
        if (!inside && expected && exit - entry < 1e-3)
            continue;  // grazing a corner or an edge: either answer is sound
        float hit[3], t = -1;
        ASSERT_EQ(ClipRayToBox(min, max, o, d, hit, t), expected) << n;
        if (!expected)
            continue;
        ++hits;
        const double expectedT = inside ? 0 : entry;
        // The tolerance grows with distance: an entry at t = 40 may be off by 0.04.
        EXPECT_NEAR(t, expectedT, 1e-3 * std::max(1.0, std::fabs(expectedT))) << n;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(hit[i], o[i] + t * d[i], 1e-3) << n;
    }
    // Enough rays must actually hit, or the comparisons above prove little.
    EXPECT_GT(hits, 150);
}

TEST(ClipRayToBox, NearlyParallelComponentsNeverGiveAFace)
{
    const float min[3] = {0, 0, 0}, max[3] = {10, 10, 10};
    const float d[3] = {0.00005f, 1, 0};
    float hit[3], t;
    // Outside in x, the ray would reach x = 0 only after 20000 mm: no entry.
    const float outside[3] = {-1, -5, 5};
    EXPECT_FALSE(ClipRayToBox(min, max, outside, d, hit, t));
    const float within[3] = {5, -5, 5};
    ASSERT_TRUE(ClipRayToBox(min, max, within, d, hit, t));
    // Starting at y = -5 and moving one unit in y per unit of t, the ray meets the y = 0 face at t
    // = 5.
    EXPECT_FLOAT_EQ(t, 5);
    EXPECT_FLOAT_EQ(hit[1], 0);
    // A ray that lies in a face plane is not strictly inside: no entry.
    const float onFace[3] = {0, -5, 5}, alongFace[3] = {0, 1, 0};
    EXPECT_FALSE(ClipRayToBox(min, max, onFace, alongFace, hit, t));
    // An origin inside is its own entry.
    const float inside[3] = {2, 3, 4};
    ASSERT_TRUE(ClipRayToBox(min, max, inside, d, hit, t));
    EXPECT_EQ(t, 0);
    EXPECT_EQ(hit[0], 2);
}

namespace {

// Brute force: walk the ray in small steps from its voxel origin and keep the
// first and last parameter inside both the clamp box (voxel units) and the crop
// box (patient).
bool MarchReference(const VolumeParam& g, const float o[3], const float dv[3], const float clipMin[3],
                    const float clipMax[3], double& first, double& last)
{
    const double step = 0.008;
    // first = -1 means no inside point has been found yet. last is set only after one has, which
    // the return value reports.
    first = -1;
    for (double t = 0; t < 200; t += step) {
        const float v[3] = {float(o[0] + t * dv[0]), float(o[1] + t * dv[1]), float(o[2] + t * dv[2])};
        bool in = true;
        for (int i = 0; i < 3; ++i)
            in = in && v[i] > g.clampMin[i] && v[i] < g.clampMax[i];
        float p[3] = {};
        VoxelToPatient(g.origin, g.orientation, g.spacing, v, p);
        for (int i = 0; i < 3; ++i)
            in = in && p[i] > clipMin[i] && p[i] < clipMax[i];
        if (in) {
            if (first < 0)
                first = t;
            last = t;
        }
    }
    return first >= 0;
}

struct Geometry
{
    const char* name;
    int dims[3];
    float spacing[3];
    // Angles handed to SetOrientation to turn the volume; 0 and 0 leave it axis-aligned.
    double yaw, tilt;
};

}  // namespace

TEST(ClipRayToBoxes, KeepsTheSegmentInsideBothBoxes)
{
    const Geometry geometries[] = {
        {"isotropic", {21, 18, 19}, {1, 1, 1}, 0, 0},
        {"anisotropic", {37, 29, 7}, {0.5f, 0.5f, 5}, 0, 0},
        {"tilted", {37, 29, 19}, {0.5f, 0.5f, 5}, 0.35, 0.3},
    };
    for (const Geometry& geometry : geometries) {
        SCOPED_TRACE(geometry.name);
        TestVolume v(geometry.dims[0], geometry.dims[1], geometry.dims[2]);
        v.SetSpacing(geometry.spacing[0], geometry.spacing[1], geometry.spacing[2]);
        v.SetOrientation(geometry.yaw, geometry.tilt);
        VolumeParam g{};
        BuildVolumeParam(v.volume, g);
        // A crop box that cuts part of the volume away.
        float clipMin[3], clipMax[3], centre[3];
        // The crop box trims 20% of each axis's extent at the low end and 10% at the high end. For
        // an extent of 10, it keeps 2 to 9 above boxMin.
        for (int i = 0; i < 3; ++i) {
            const float extent = g.boxMax[i] - g.boxMin[i];
            clipMin[i] = g.boxMin[i] + 0.2f * extent;
            clipMax[i] = g.boxMax[i] - 0.1f * extent;
            centre[i] = 0.5f * (g.boxMin[i] + g.boxMax[i]);
        }
        TestRandom random{7};
        int segments = 0, compared = 0;
        for (int n = 0; n < 120; ++n) {
            float d[3], p[3];
            RandomUnit(random, d);
            // Every ray gets up to 8 mm of jitter on each axis. Three rays in four are first
            // pulled back 60 mm against their direction.
            const double back = n % 4 == 0 ? 0 : 60;  // some rays start inside
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<float>(centre[i] - back * d[i] + random.Next(-8, 8));
            float o[3], dv[3];
            // The ray is given in both spaces: p and d in patient coordinates, o and dv in voxel
            // coordinates. tNear and tFar are measured along dv, as in the reference march.
            PatientToVoxel(g, p, o);
            DirectionToVoxel(g, d, dv);
            NormaliseSoft3(dv);
            float entry[3], exit[3], tNear, tFar;
            const bool hit = ClipRayToBoxes(g, p, o, d, dv, clipMin, clipMax, entry, tNear, exit, tFar);
            double first, last;
            const bool expected = MarchReference(g, o, dv, clipMin, clipMax, first, last);
            if (expected && last - first < 0.05)
                continue;  // grazing
            ASSERT_EQ(hit, expected) << n;
            if (!hit)
                continue;
            ++segments;
            compared += 1;
            // The 0.02 tolerance exceeds the march step of 0.008, so the reference's quantisation
            // fits inside it.
            EXPECT_NEAR(tNear, first, 0.02) << n;
            EXPECT_NEAR(tFar, last, 0.02) << n;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(entry[i], o[i] + tNear * dv[i], 0.02) << n;
                EXPECT_NEAR(exit[i], o[i] + tFar * dv[i], 0.02) << n;
            }
        }
        EXPECT_GT(segments, 30);
        EXPECT_EQ(segments, compared);
    }
}

TEST(ClipRayToBoxes, RaysBehindOrBesideTheBoxAreNotRendered)
{
    TestVolume v(20, 20, 20);
    VolumeParam g{};
    BuildVolumeParam(v.volume, g);
    const float d[3] = {0, 0, 1};
    float entry[3], exit[3], tNear, tFar;
    const float behind[3] = {10, 10, 40};  // the box lies behind the origin
    // The same arrays serve as patient and voxel point, and as both directions, in these fixed
    // cases.
    EXPECT_FALSE(ClipRayToBoxes(g, behind, behind, d, d, g.clipMin, g.clipMax, entry, tNear, exit, tFar));
    const float beside[3] = {30, 10, -5};
    EXPECT_FALSE(ClipRayToBoxes(g, beside, beside, d, d, g.clipMin, g.clipMax, entry, tNear, exit, tFar));
    const float inside[3] = {10, 10, 10};
    ASSERT_TRUE(ClipRayToBoxes(g, inside, inside, d, d, g.clipMin, g.clipMax, entry, tNear, exit, tFar));
    // On this 20-voxel axis the clamp face sits at 17.99, 1.01 voxels inside the last index 19.
    // The ray from z = 10 therefore leaves after 7.99.
    EXPECT_EQ(tNear, 0);
    EXPECT_NEAR(tFar, 17.99 - 10, 1e-4);  // the clamp box ends before the crop box
}

TEST(ClipRayToBoxes, TinyVolumesHaveNothingToSample)
{
    TestRandom random{99};
    // Rays aimed at the centre from 30 units back would otherwise cross these volumes. The thin
    // axis alone must therefore leave nothing to sample.
    for (int dims : {1, 2, 3}) {
        for (int thinAxis = 0; thinAxis < 3; ++thinAxis) {
            int size[3] = {12, 12, 12};
            size[thinAxis] = dims;
            TestVolume v(size[0], size[1], size[2]);
            VolumeParam g{};
            BuildVolumeParam(v.volume, g);
            for (int n = 0; n < 50; ++n) {
                float d[3], p[3];
                RandomUnit(random, d);
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<float>(6 - 30 * d[i] + random.Next(-2, 2));
                float entry[3], exit[3], tNear, tFar;
                EXPECT_FALSE(ClipRayToBoxes(g, p, p, d, d, g.clipMin, g.clipMax, entry, tNear, exit, tFar))
                    << dims << " voxels along axis " << thinAxis;
            }
        }
    }
}

TEST(ClipRayToBoxes, ViewsFromFarAwayStillEnterTheVolume)
{
    // 0.1 mm columns: a camera 3 m in front is 30000 voxels out.
    TestVolume v(64, 64, 48);
    v.SetSpacing(0.1f, 0.1f, 5);
    VolumeParam g{};
    BuildVolumeParam(v.volume, g);
    const float p[3] = {3.2f, -3000, 120}, d[3] = {0, 1, 0};
    float o[3];
    PatientToVoxel(g, p, o);
    float entry[3], exit[3], tNear, tFar;
    ASSERT_TRUE(ClipRayToBoxes(g, p, o, d, d, g.clipMin, g.clipMax, entry, tNear, exit, tFar));
    // Taking the volume's patient origin as 0, as these expected values do, y = -3000 mm at 0.1 mm
    // per voxel lies 30000 voxels before index 0. The clamp box spans 1.01 to 63 - 1.01 = 61.99 on
    // the 64-voxel axis. Near 30000 a float step is about 0.002, inside the 0.01 tolerance.
    EXPECT_NEAR(tNear, 30000 + 1.01, 0.01);
    EXPECT_NEAR(tFar, 30000 + 61.99, 0.01);
}
