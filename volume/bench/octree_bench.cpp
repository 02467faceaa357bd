// Octree build and reclassification times on a generated CT-like phantom.
// Usage: octree_bench [repeats [threads]]  (threads 1: one pass on the calling thread)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "OctreeBuild.h"
#include "OctreeVisibility.h"
#include "ParallelPass.h"
#include "TissuePalette.h"

namespace {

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
// with noise; every voxel tissue 0.
void MakePhantom(Phantom& p, int dimX, int dimY, int dimZ)
{
    const size_t sliceSize = static_cast<size_t>(dimX) * dimY;
    p.voxels.resize(sliceSize * dimZ);
    p.mark.assign(sliceSize * dimZ, 0);
    RunParallelPass(dimZ, [&](int start, int end) {
        for (int z = start; z < end; ++z) {
            uint32_t seed = 12345u + z;
            int16_t* slice = p.voxels.data() + sliceSize * z;
            for (int y = 0; y < dimY; ++y)
                for (int x = 0; x < dimX; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int noise = static_cast<int>((seed >> 16) % 41) - 20;
                    const double u = (x - dimX / 2.0) / (0.42 * dimX), v = (y - dimY / 2.0) / (0.32 * dimY);
                    const double body = u * u + v * v;
                    int value = -1000 + noise / 4;
                    if (body < 1) {
                        value = body > 0.85 ? -100 + noise : 40 + noise;
                        const double lu = (std::fabs(u) - 0.45) / 0.3, lv = (v + 0.1) / 0.55;
                        if (lu * lu + lv * lv < 1 && z > dimZ / 5 && z < dimZ * 4 / 5)
                            value = -850 + noise;
                        const double su = u / 0.12, sv = (v - 0.6) / 0.15;
                        if (su * su + sv * sv < 1)
                            value = 700 + 8 * noise + static_cast<int>(600 * (1 - su * su - sv * sv));
                        if (body > 0.7 && body < 0.78 && (z / 12) % 3 == 0)
                            value = 900 + 10 * noise;
                    }
                    slice[static_cast<size_t>(y) * dimX + x] = static_cast<int16_t>(value);
                }
        }
    });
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

template <class Step>
double MedianMs(int repeats, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct NamedPalette
{
    const char* name;
    std::vector<V3PalettePoint> points;
};

}  // namespace

int main(int argc, char** argv)
{
    const int dimX = 512, dimY = 512, dimZ = 400;
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : MaxPassThreads;
    std::printf("phantom %d x %d x %d, %u hardware threads, passes of up to %d threads, median of %d\n", dimX, dimY,
                dimZ, std::thread::hardware_concurrency(), threads, repeats);
    Phantom phantom;
    MakePhantom(phantom, dimX, dimY, dimZ);

    Octree tree{};
    const double init = MedianMs(repeats, [&] { InitBrickOctree(phantom.volume, tree); });
    const double build = MedianMs(repeats, [&] { BuildBrickOctree(phantom.volume, tree, threads); });
    std::printf("octree layout   %8.2f ms (%d bricks)\n", init, tree.brickCount);
    std::printf("octree min/max  %8.2f ms\n", build);

    const NamedPalette palettes[] = {
        {"bone", {{145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}}},
        {"skin", {{-600, 0xC08060, 0}, {-400, 0xC08060, 0.2f}, {200, 0xFFE0C0, 0.4f}, {1500, 0xFFFFFF, 0.8f}}},
        {"everything", {{-1024, 0xFFFFFF, 0.5f}, {3071, 0xFFFFFF, 0.5f}}},
    };
    for (const NamedPalette& named : palettes) {
        VolumePalette table{};
        V3Palette palette{};
        palette.visible = true;
        palette.count = static_cast<int32_t>(named.points.size());
        palette.points = const_cast<V3PalettePoint*>(named.points.data());
        BuildTissueEntry(table, palette, 0);
        const double classify =
            MedianMs(repeats, [&] { UpdateBrickVisibility(phantom.markRecord, table, tree, threads); });
        float corners[8][3];
        const double box = MedianMs(repeats, [&] { ComputeVisibleContentBox(phantom.volume, tree, corners); });
        std::printf("reclassify %-10s %8.2f ms, content box %.2f ms\n", named.name, classify, box);
        ReleaseVolumePalette(table);
    }
    FreeBrickOctree(tree);
    return 0;
}
