/*
 * Builds a synthetic int16 volume for the benchmarks, keeps one pointer per slice into it, and
 * sets up the V3VolumeData and V3VolumeMark records that point at those tables; it also gives a
 * median timer. MakePhantom sizes the storage, fills it in parallel through FillPhantom, and then
 * points the records at the tables. Copying a Phantom leaves the copy's records pointing into the
 * original's vectors.
 */
#pragma once

// A generated CT-like phantom for the engine's benchmarks, and a timer.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ParallelPass.h"
#include "V3Records.h"

struct Phantom
{
    std::vector<int16_t> voxels;
    std::vector<uint8_t> mark;
    std::vector<int16_t*> slices;
    std::vector<uint8_t*> planes;
    V3VolumeData volume{};
    V3VolumeMark markRecord{};
};

// Body ellipse of soft tissue in air, a fat rim, two lungs, a spine and ribs,
// with noise, slice after slice into voxels.
inline void FillPhantom(int16_t* voxels, int dimX, int dimY, int dimZ)
{
    const size_t sliceSize = static_cast<size_t>(dimX) * dimY;
    RunParallelPass(dimZ, [&](int start, int end) {
        for (int z = start; z < end; ++z) {
            // Each slice seeds its own generator from z, so the noise does not depend on how
            // RunParallelPass splits z among threads.
            uint32_t seed = 12345u + z;
            int16_t* slice = voxels + sliceSize * z;
            for (int y = 0; y < dimY; ++y)
                for (int x = 0; x < dimX; ++x) {
                    // A linear congruential step; bits 16 and up modulo 41, minus 20, give noise
                    // in -20..20.
                    seed = seed * 1664525u + 1013904223u;
                    const int noise = static_cast<int>((seed >> 16) % 41) - 20;
                    // u and v scale the ellipse to semi-axes of 0.42 dimX and 0.32 dimY, e.g.
                    // 215.04 and 163.84 voxels for 512.
                    const double u = (x - dimX / 2.0) / (0.42 * dimX), v = (y - dimY / 2.0) / (0.32 * dimY);
                    const double body = u * u + v * v;
                    int value = -1000 + noise / 4;
                    // Later tests overwrite earlier ones in order: rim or tissue, lungs, spine,
                    // then ribs.
                    if (body < 1) {
                        value = body > 0.85 ? -100 + noise : 40 + noise;
                        const double lu = (std::fabs(u) - 0.45) / 0.3, lv = (v + 0.1) / 0.55;
                        // Lungs appear only in the middle slices, e.g. z 81 to 319 when dimZ is
                        // 400.
                        if (lu * lu + lv * lv < 1 && z > dimZ / 5 && z < dimZ * 4 / 5)
                            value = -850 + noise;
                        const double su = u / 0.12, sv = (v - 0.6) / 0.15;
                        if (su * su + sv * sv < 1)
                            value = 700 + 8 * noise + static_cast<int>(600 * (1 - su * su - sv * sv));
                        // Ribs fill every third group of 12 slices: 0-11, 36-47, and so on.
                        if (body > 0.7 && body < 0.78 && (z / 12) % 3 == 0)
                            value = 900 + 10 * noise;
                    }
                    slice[static_cast<size_t>(y) * dimX + x] = static_cast<int16_t>(value);
                }
        }
    });
}

// The phantom with every voxel tissue 0, spacing 0.7 x 0.7 x 1 mm.
inline void MakePhantom(Phantom& p, int dimX, int dimY, int dimZ)
{
    const size_t sliceSize = static_cast<size_t>(dimX) * dimY;
    p.voxels.resize(sliceSize * dimZ);
    p.mark.assign(sliceSize * dimZ, 0);
    FillPhantom(p.voxels.data(), dimX, dimY, dimZ);
    for (int z = 0; z < dimZ; ++z) {
        p.slices.push_back(p.voxels.data() + sliceSize * z);
        p.planes.push_back(p.mark.data() + sliceSize * z);
    }
    p.volume.slices = p.slices.data();
    p.volume.dimX = p.markRecord.dimX = dimX;
    p.volume.dimY = p.markRecord.dimY = dimY;
    p.volume.dimZ = p.markRecord.dimZ = dimZ;
    p.volume.spacing[0] = p.volume.spacing[1] = 0.7f;
    p.volume.spacing[2] = 1;
    p.volume.orientation[0] = p.volume.orientation[4] = p.volume.orientation[8] = 1;
    p.markRecord.planes = p.planes.data();
}

// Times step repeats times and returns the sorted element at size/2, which is the upper middle for
// an even count (the third of four runs); repeats must be at least 1.
template <class Step>
double MedianMs(int repeats, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
