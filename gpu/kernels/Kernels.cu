// The GPU kernels: thin wrappers that hand CUDA's indices to the per-thread
// bodies, and their launches through the runtime. The kernels have C names,
// by which the driver finds them in the embedded kernel image.

#include <cuda_runtime.h>

#include "KernelBodies.h"
#include "KernelLaunch.h"

namespace {

__device__ KernelIndex Index(const uint3& v)
{
    return {static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z)};
}

__device__ KernelIndex Index(const dim3& v)
{
    return {static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z)};
}

dim3 Dim(const KernelIndex& v)
{
    return dim3(v.x, v.y, v.z);
}

bool Launched()
{
    return cudaPeekAtLastError() == cudaSuccess;
}

} // namespace

extern "C" __global__ void Kernel_BuildOctree(Octree tree)
{
    BuildOctreeThread(tree);
}

extern "C" __global__ void Kernel_InitOctree(V3VolumeData volume, Octree tree)
{
    InitOctreeThread(Index(blockIdx), Index(threadIdx), Index(blockDim), volume, tree);
}

extern "C" __global__ void Kernel_UpdateOctree(V3VolumeMark mark, VolumePalette table, Octree tree)
{
    UpdateOctreeThread(Index(blockIdx), Index(threadIdx), Index(blockDim), mark, table, tree);
}

extern "C" __global__ void Kernel_UpdateVisibleBox(V3VolumeData volume, Octree tree, float* out)
{
    UpdateVisibleBoxThread(volume, tree, out);
}

extern "C" __global__ void Kernel_Imaging_VR(V3VolumeData volume, V3VolumeMark mark, VolumeParam g,
                                             RenderParam rp, VolumePalette table, V3BlendParam blend,
                                             Octree tree, KyImageRGB image)
{
    ImagingVRThread(Index(blockIdx), Index(threadIdx), Index(blockDim), volume, mark, g, rp, table, blend,
                    tree, image);
}

extern "C" __global__ void Kernel_Imaging_VE(V3VolumeData volume, V3VolumeMark mark, VolumeParam g,
                                             RenderParam rp, VolumePalette table, Octree tree,
                                             KyImageRGB image)
{
    ImagingVEThread(Index(blockIdx), Index(threadIdx), Index(blockDim), volume, mark, g, rp, table, tree,
                    image);
}

bool LaunchBuildOctree(const Octree& tree)
{
    Kernel_BuildOctree<<<1, 1>>>(tree);
    return Launched();
}

bool LaunchInitOctree(const LaunchShape& shape, const V3VolumeData& volume, const Octree& tree)
{
    Kernel_InitOctree<<<Dim(shape.grid), Dim(shape.block)>>>(volume, tree);
    return Launched();
}

bool LaunchUpdateOctree(const LaunchShape& shape, const V3VolumeMark& mark, const VolumePalette& table,
                        const Octree& tree)
{
    Kernel_UpdateOctree<<<Dim(shape.grid), Dim(shape.block)>>>(mark, table, tree);
    return Launched();
}

bool LaunchUpdateVisibleBox(const V3VolumeData& volume, const Octree& tree, float* out)
{
    Kernel_UpdateVisibleBox<<<1, 1>>>(volume, tree, out);
    return Launched();
}

bool LaunchImagingVR(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const V3BlendParam& blend, const Octree& tree, const KyImageRGB& image)
{
    Kernel_Imaging_VR<<<Dim(shape.grid), Dim(shape.block)>>>(volume, mark, g, rp, table, blend, tree, image);
    return Launched();
}

bool LaunchImagingVE(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const Octree& tree, const KyImageRGB& image)
{
    Kernel_Imaging_VE<<<Dim(shape.grid), Dim(shape.block)>>>(volume, mark, g, rp, table, tree, image);
    return Launched();
}
