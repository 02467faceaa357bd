/*
 * Checks the axis-aligned ray helpers against brute force over octree-classified volumes of noisy
 * values. The first test walks each ray in steps of 0.02 voxel through a trilinear sampler and
 * requires every sample that beats the bound to lie no farther along the ray than the reach
 * AxisRayBeatReach returns. The second runs the fine extreme search twice, once from the ray's
 * start and once from the cursor AxisRaySyncStart advanced, and requires the same extreme from
 * both. Each test also counts its outcomes, so it cannot pass with every ray missing or every ray
 * hitting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AxisRayReach.h"
#include "OctreeScene.h"
#include "ProjectionRay.h"

namespace {

// A sample's value where the ray passes, interpolated in double precision
// and rounded as the projections round it; false where no cell is entered.
bool SampleAt(TestVolume& v, const double pos[3], int& value)
{
    // Interpolation reads a voxel and its upper neighbour, so x and y accept [1, dim - 2) and z
    // accepts [0, dim - 1). For 37 columns, x must lie in [1, 35). The negated test also rejects
    // NaN, since every comparison with it is false.
    const int dims[3] = {v.volume.dimX, v.volume.dimY, v.volume.dimZ};
    int base[3];
    double frac[3];
    for (int i = 0; i < 3; ++i) {
        const double low = i == 2 ? 0 : 1, high = i == 2 ? dims[i] - 1 : dims[i] - 2;
        if (!(pos[i] >= low && pos[i] < high))
            return false;
        // Accepted positions are never negative, so the cast floors. For example, 12.7 gives base
        // 12 and fraction 0.7.
        base[i] = static_cast<int>(pos[i]);
        frac[i] = pos[i] - base[i];
    }
    double sum = 0;
    // Bits 0, 1 and 2 of c pick the upper neighbour along x, y and z. Each corner weighs the
    // product of frac or 1 - frac on each axis, so the eight weights sum to 1.
    for (int c = 0; c < 8; ++c) {
        const int d[3] = {c & 1, c >> 1 & 1, c >> 2};
        double weight = 1;
        for (int i = 0; i < 3; ++i)
            weight *= d[i] ? frac[i] : 1 - frac[i];
        sum += weight * v.At(base[0] + d[0], base[1] + d[1], base[2] + d[2]);
    }
    value = static_cast<int>(sum + 0.5);
    return true;
}

} // namespace

TEST(AxisRayReach, NoSampleBeyondTheReachBeatsTheBound)
{
    Scene s(37, 35, 33);
    TestRandom random{7};
    // Noise of about 20 to 60 keeps most samples between the bounds tried below, so only the two
    // planted voxels decide the outcome for the highest and lowest bounds.
    for (int z = 0; z < 33; ++z)
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 37; ++x)
                s.v.At(x, y, z) = static_cast<int16_t>(40 + random.Next(-20, 20));
    s.v.At(20, 17, 9) = 300;
    s.v.At(11, 6, 25) = -300;
    s.Classify();
    const int dims[3] = {37, 35, 33};
    int reached = 0, unreached = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (const float direction : {1.0f, -1.0f})
            for (int ray = 0; ray < 12; ++ray) {
                RenderParam rp{};
                rp.dirVoxel[axis] = direction;
                float entry[3];
                for (int i = 0; i < 3; ++i) {
                    rp.skipNudge[i] = 0.001f;
                    // Cross coordinates fall in [1, dim - 3), which leaves room for the 0.001
                    // nudge inside the sampler's range.
                    entry[i] = static_cast<float>(random.Next(100, 100 * dims[i] - 300)) / 100.0f;
                }
                // The ray spans 0.3 to dim - 1.3 along its axis whichever way it runs: it starts
                // at one end and covers dim - 1.6.
                entry[axis] = direction > 0 ? 0.3f : dims[axis] - 1.3f;
                const float length = dims[axis] - 1.6f;
                for (const bool maximum : {true, false})
                    for (const int bound : {-300, 0, 30, 55, 60, 250}) {
                        const float reach =
                            AxisRayBeatReach(s.v.volume, s.tree, rp, axis, maximum, entry, length, bound);
                        (reach >= 0 ? reached : unreached) += 1;
                        // The fine pass samples at the entry's cross point and,
                        // after a jump, at the nudged one.
                        for (int nudged = 0; nudged < 2; ++nudged)
                            for (double t = 0; t <= length; t += 0.02) {
                                double pos[3];
                                for (int i = 0; i < 3; ++i)
                                    pos[i] = entry[i] + (i == axis ? t * direction : nudged * 0.001f);
                                int value;
                                // Positions outside the sampler and samples that do not beat the
                                // bound impose nothing. Each remaining sample at parameter t
                                // requires reach >= t, so a negative reach fails as soon as any
                                // sample beats the bound.
                                if (!SampleAt(s.v, pos, value) || (maximum ? value <= bound : value >= bound))
                                    continue;
                                ASSERT_GE(reach, t)
                                    << "axis " << axis << " bound " << bound << " max " << maximum;
                            }
                    }
            }
    // Demanding each outcome more than 20 times keeps the assertions from being met vacuously.
    EXPECT_GT(reached, 20);
    EXPECT_GT(unreached, 20);
}

TEST(AxisRayReach, FinePassFromTheSyncPointEndsWithTheSameBound)
{
    Scene s(41, 38, 36);
    TestRandom random{11};
    for (int z = 0; z < 36; ++z)
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 41; ++x)
                s.v.At(x, y, z) = static_cast<int16_t>(40 + random.Next(-20, 20));
    // Single-voxel peaks and pits: which of them a sample comes close to
    // depends on where the walk's samples fall.
    for (int n = 0; n < 600; ++n)
        s.v.At(int(random.Next(1, 39)), int(random.Next(1, 36)), int(random.Next(0, 35))) =
            static_cast<int16_t>(n % 2 ? random.Next(90, 400) : random.Next(-400, -10));
    s.Classify();
    RayScene scene{};
    scene.volume = &s.v.volume;
    scene.octree = &s.tree;
    const int dims[3] = {41, 38, 36};
    int moved = 0, beaten = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (const float direction : {1.0f, -1.0f})
            for (const float step : {1.0f, 0.7f, 0.45f})
                for (int ray = 0; ray < 20; ++ray) {
                    RenderParam rp{};
                    rp.dirVoxel[axis] = direction;
                    rp.step = step;
                    rp.stepVector[axis] = direction * step;
                    // The nudge along the ray's axis carries the direction's sign, so it points
                    // the way the ray travels.
                    rp.skipEpsilon = 0.001f;
                    float entry[3];
                    for (int i = 0; i < 3; ++i) {
                        rp.skipNudge[i] = 0.001f;
                        entry[i] = static_cast<float>(random.Next(100, 100 * dims[i] - 300)) / 100.0f;
                    }
                    rp.skipNudge[axis] = direction * 0.001f;
                    entry[axis] = direction > 0 ? 0.3f : dims[axis] - 1.3f;
                    const float length = dims[axis] - 1.6f;
                    for (const bool maximum : {true, false})
                        for (const int bound : {45, 70, 150, -5, -60, -250}) {
                            // Maximum searches get the three bounds above the noise's centre of
                            // 40, and minimum searches the three below it.
                            if (maximum != (bound > 40))
                                continue;
                            // The extreme found from the ray's start is the baseline. Starting
                            // from the cursor that AxisRaySyncStart moved along the ray must not
                            // change it.
                            const RayCursor start = StartRay(0, entry);
                            RayCursor synced = start;
                            AxisRaySyncStart(s.v.volume, s.tree, rp, axis, maximum, entry, length, bound,
                                             synced);
                            const int expected =
                                FineExtremeAlongRay(scene, rp, maximum, false, entry, length, bound, start);
                            ASSERT_EQ(
                                FineExtremeAlongRay(scene, rp, maximum, false, entry, length, bound, synced),
                                expected)
                                << "axis " << axis << " direction " << direction << " step " << step
                                << " bound " << bound;
                            // moved counts cursors that advanced. beaten counts those of them
                            // where the extreme differs from the bound, meaning some sample beat
                            // it.
                            moved += synced.t > 0;
                            beaten += synced.t > 0 && expected != bound;
                        }
                }
    // Of the 2160 searches (3 axes x 2 directions x 3 steps x 20 rays x 6 bound choices), these
    // floors make sure the equality was checked where the sync moved and where an extreme existed.
    EXPECT_GT(moved, 200);
    EXPECT_GT(beaten, 150);
}
