/*
 * Allocates, builds and classifies the empty-space octree of a device volume. AllocOctree sizes
 * the tree on the host and reserves its device arrays. BuildOctreeOnDevice lays out the bricks and
 * fills them from the volume. UpdateOctreeOnDevice classifies the bricks by a mark and table and
 * writes the visible-content corners into the geometry. The calls must run in that order: each
 * later step refuses a record whose node pointer is null.
 */
#include "DeviceOctree.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "KernelBodies.h"
#include "KernelLaunch.h"
#include "OctreeBuild.h"

namespace {

int CeilDiv(int n, int d)
{
    return (n + d - 1) / d;
}

// Eight corners of three floats each, as the visible-box kernel writes them.
constexpr int ContentFloats = 8 * 3;

} // namespace

LaunchShape BrickLaunch(const Octree& tree)
{
    // Each axis is rounded up, so 10 bricks across with an edge of 4 gives 3 blocks; ThreadBrick
    // drops the threads past the last brick.
    return {{CeilDiv(tree.bricksX, BrickBlockEdge), CeilDiv(tree.bricksY, BrickBlockEdge),
             CeilDiv(tree.bricksZ, BrickBlockEdge)},
            {BrickBlockEdge, BrickBlockEdge, BrickBlockEdge}};
}

bool AllocOctree(const V3VolumeData& volume, DeviceOctree& octree, int levels)
{
    octree.Release();
    if (levels != OctreeLevels)
        return false;
    Octree tree{};
    int32_t fullCounts[OctreeLevels], partialCounts[OctreeLevels];
    if (!SizeBrickOctree(volume, tree, partialCounts))
        return false;
    BrickLevelCounts(0, fullCounts);
    const size_t brickCount = static_cast<size_t>(tree.brickCount);
    DeviceBuffers& buffers = octree.buffers;
    tree.nodes = static_cast<OctreeNode*>(buffers.Alloc(OctreeNodeCount(tree) * sizeof(OctreeNode)));
    // Brick records by their real size (40 bytes on 64-bit targets).
    tree.bricks = static_cast<OctreeBrick*>(buffers.Alloc(brickCount * sizeof(OctreeBrick)));
    tree.levelNodes =
        static_cast<OctreeNode**>(buffers.Alloc(brickCount * OctreeLevels * sizeof(OctreeNode*)));
    tree.fullCounts = buffers.Upload(fullCounts, OctreeLevels);
    tree.partialCounts = buffers.Upload(partialCounts, OctreeLevels);
    // A single failed allocation releases every buffer made so far, leaving the record empty.
    if (!tree.nodes || !tree.bricks || !tree.levelNodes || !tree.fullCounts || !tree.partialCounts) {
        octree.Release();
        return false;
    }
    // The record is assigned only on success, so its nodes stay null after any failure.
    octree.record = tree;
    return true;
}

bool BuildOctreeOnDevice(const DeviceVolume& volume, DeviceOctree& octree)
{
    const Octree& tree = octree.record;
    // Synchronising between the two kernels makes the init kernel see the finished layout.
    return tree.nodes != nullptr && LaunchBuildOctree(tree) && CudaSeamSynchronize() &&
           LaunchInitOctree(BrickLaunch(tree), volume.record, tree) && CudaSeamSynchronize();
}

bool UpdateOctreeOnDevice(const DeviceMark& mark, const DevicePalette& table, const DeviceVolume& volume,
                          VolumeParam& geometry, DeviceOctree& octree)
{
    const Octree& tree = octree.record;
    if (tree.nodes == nullptr)
        return false;
    const auto start = std::chrono::steady_clock::now();
    if (!LaunchUpdateOctree(BrickLaunch(tree), mark.record, table.record, tree) || !CudaSeamSynchronize())
        return false;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("UpdateOctree take time %llu\n", static_cast<unsigned long long>(elapsed.count()));
    std::fflush(stdout);

    // A local buffer that is freed on return, whether the call succeeds or fails.
    DeviceBuffers box;
    float* corners = static_cast<float*>(box.Alloc(ContentFloats * sizeof(float)));
    float onHost[ContentFloats];
    if (corners == nullptr || !LaunchUpdateVisibleBox(volume.record, tree, corners) ||
        !CudaSeamSynchronize() || !CudaSeamCopyToHost(onHost, corners, sizeof onHost))
        return false;
    // The host array runs corner by corner: corner k, axis a is at index k * 3 + a.
    for (int k = 0; k < 8; ++k)
        for (int a = 0; a < 3; ++a)
            geometry.contentCorners[k][a] = onHost[k * 3 + a];
    return true;
}
