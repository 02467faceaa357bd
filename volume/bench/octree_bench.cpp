// Octree build and reclassification times on a generated CT-like phantom.
// Usage: octree_bench [repeats [threads]]  (threads 1: one pass on the calling thread)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "BenchPhantom.h"
#include "OctreeBuild.h"
#include "OctreeVisibility.h"
#include "ParallelPass.h"
#include "TissuePalette.h"

namespace {

struct NamedPalette
{
    const char* name;
    std::vector<V3PalettePoint> points;
};

}  // namespace

int main(int argc, char** argv)
{
    const int dimX = 512, dimY = 512, dimZ = 400;
    // A non-numeric or zero argument gives atoi 0, which is raised to 1; the default is 9.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : MaxPassThreads;
    std::printf("phantom %d x %d x %d, %u hardware threads, passes of up to %d threads, median of %d\n", dimX, dimY,
                dimZ, std::thread::hardware_concurrency(), threads, repeats);
    Phantom phantom;
    MakePhantom(phantom, dimX, dimY, dimZ);

    // InitBrickOctree lays out the bricks first, and BuildBrickOctree then fills that same tree;
    // each is repeated on it for timing.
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
        // The entry is built for tissue 0, which every voxel of the phantom's all-zero mark
        // carries.
        BuildTissueEntry(table, palette, 0);
        const double classify =
            MedianMs(repeats, [&] { UpdateBrickVisibility(phantom.markRecord, table, tree, threads); });
        float corners[8][3];
        // The content box is computed after that palette's reclassification, so it reflects the
        // visibility just set.
        const double box = MedianMs(repeats, [&] { ComputeVisibleContentBox(phantom.volume, tree, corners); });
        std::printf("reclassify %-10s %8.2f ms, content box %.2f ms\n", named.name, classify, box);
        // Each table is released before the next palette builds a fresh one; the tree is freed
        // only after all palettes.
        ReleaseVolumePalette(table);
    }
    FreeBrickOctree(tree);
    return 0;
}
