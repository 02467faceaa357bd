#pragma once

// The GPU kernels as per-thread functions of explicit block and thread
// indices: nvcc's __global__ wrappers and the host grid runner of the
// emulated device call the same bodies. Rays use the processor renderer's
// sampling, clipping, octree walk and shading (PixelRays.h).

#include <stdint.h>

#include "HostDevice.h"
#include "KernelRecords.h"
#include "OctreeBricks.h"
#include "PixelRays.h"
#include "VisibleContent.h"

// Threads per block of the pixel kernels (per axis) and of the brick kernels.
constexpr int PixelBlockEdge = 16;
constexpr int BrickBlockEdge = 4;

SOLIDRA_HD inline int GlobalIndex(int block, int blockSize, int thread)
{
    return block * blockSize + thread;
}

// The brick of a thread of a brick kernel; -1 outside the bricks.
SOLIDRA_HD inline int ThreadBrick(const Octree& tree, KernelIndex block, KernelIndex thread,
                                  KernelIndex blockSize)
{
    const int x = GlobalIndex(block.x, blockSize.x, thread.x);
    const int y = GlobalIndex(block.y, blockSize.y, thread.y);
    const int z = GlobalIndex(block.z, blockSize.z, thread.z);
    if (x >= tree.bricksX || y >= tree.bricksY || z >= tree.bricksZ)
        return -1;
    return (z * tree.bricksY + y) * tree.bricksX + x;
}

// Kernel_BuildOctree, one thread.
SOLIDRA_HD inline void BuildOctreeThread(const Octree& tree)
{
    LayOutBricks(tree);
}

// Kernel_InitOctree, one thread per brick.
SOLIDRA_HD inline void InitOctreeThread(KernelIndex block, KernelIndex thread, KernelIndex blockSize,
                                        const V3VolumeData& volume, const Octree& tree)
{
    const int b = ThreadBrick(tree, block, thread, blockSize);
    if (b >= 0)
        BuildBrickOnDevice(volume, tree, b);
}

// Kernel_UpdateOctree, one thread per brick.
SOLIDRA_HD inline void UpdateOctreeThread(KernelIndex block, KernelIndex thread, KernelIndex blockSize,
                                          const V3VolumeMark& mark, const VolumePalette& table,
                                          const Octree& tree)
{
    const int b = ThreadBrick(tree, block, thread, blockSize);
    if (b >= 0)
        ClassifyBrickOnDevice(mark, table, tree, b);
}

// Kernel_UpdateVisibleBox, one thread: 8 patient corners, 24 floats.
SOLIDRA_HD inline void UpdateVisibleBoxThread(const V3VolumeData& volume, const Octree& tree, float* out)
{
    VisibleContentCorners(volume, tree, reinterpret_cast<float(*)[3]>(out));
}

// Column and row of a pixel thread inside the screen region; false outside.
SOLIDRA_HD inline bool ThreadPixel(const RenderParam& rp, KernelIndex block, KernelIndex thread,
                                   KernelIndex blockSize, int& x, int& y)
{
    x = GlobalIndex(block.x, blockSize.x, thread.x) + rp.topLeft[0];
    y = GlobalIndex(block.y, blockSize.y, thread.y) + rp.topLeft[1];
    return x <= rp.bottomRight[0] && y <= rp.bottomRight[1];
}

// Kernel_Imaging_VR, one thread per pixel of the screen region.
SOLIDRA_HD inline void ImagingVRThread(KernelIndex block, KernelIndex thread, KernelIndex blockSize,
                                       const V3VolumeData& volume, const V3VolumeMark& mark,
                                       const VolumeParam& g, const RenderParam& rp,
                                       const VolumePalette& table, const V3BlendParam& blend,
                                       const Octree& tree, const KyImageRGB& image)
{
    int x, y;
    if (!ThreadPixel(rp, block, thread, blockSize, x, y))
        return;
    const RayScene scene = {&volume, &mark, &g, &table, &tree};
    image.pixels[static_cast<int64_t>(y) * rp.cols + x] = VolumeRenderPixel(scene, rp, blend, x, y);
}

// Kernel_Imaging_VE, one thread per pixel of the raster.
SOLIDRA_HD inline void ImagingVEThread(KernelIndex block, KernelIndex thread, KernelIndex blockSize,
                                       const V3VolumeData& volume, const V3VolumeMark& mark,
                                       const VolumeParam& g, const RenderParam& base,
                                       const VolumePalette& table, const Octree& tree,
                                       const KyImageRGB& image)
{
    int x, y;
    if (!ThreadPixel(base, block, thread, blockSize, x, y))
        return;
    const RayScene scene = {&volume, &mark, &g, &table, &tree};
    RenderParam rp = base;
    image.pixels[static_cast<int64_t>(y) * base.cols + x] = EndoscopyPixel(scene, base, x, y, rp);
}
