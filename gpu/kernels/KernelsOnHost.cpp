// The GPU kernels on a device without a GPU (emulated or none): the host grid
// runner of the seam calls the same per-thread bodies as the CUDA kernels.

#include "HostGrid.h"
#include "KernelBodies.h"
#include "KernelLaunch.h"

namespace {

KernelIndex Index(SeamDim v)
{
    return {v.x, v.y, v.z};
}

SeamDim Dim(const KernelIndex& v)
{
    return {v.x, v.y, v.z};
}

const LaunchShape OneThread = {{1, 1, 1}, {1, 1, 1}};

template <class Args>
bool Run(const char* kernel, const LaunchShape& shape, const Args& args)
{
    const HostThreadBody body = [](const void* a, SeamDim block, SeamDim thread, SeamDim blockSize) {
        static_cast<const Args*>(a)->Run(Index(block), Index(thread), Index(blockSize));
    };
    return CudaSeamRunGrid(kernel, Dim(shape.grid), Dim(shape.block), body, &args);
}

struct BuildOctreeArgs
{
    Octree tree;
    void Run(KernelIndex, KernelIndex, KernelIndex) const { BuildOctreeThread(tree); }
};

struct InitOctreeArgs
{
    V3VolumeData volume;
    Octree tree;
    void Run(KernelIndex block, KernelIndex thread, KernelIndex size) const
    {
        InitOctreeThread(block, thread, size, volume, tree);
    }
};

struct UpdateOctreeArgs
{
    V3VolumeMark mark;
    VolumePalette table;
    Octree tree;
    void Run(KernelIndex block, KernelIndex thread, KernelIndex size) const
    {
        UpdateOctreeThread(block, thread, size, mark, table, tree);
    }
};

struct UpdateVisibleBoxArgs
{
    V3VolumeData volume;
    Octree tree;
    float* out;
    void Run(KernelIndex, KernelIndex, KernelIndex) const { UpdateVisibleBoxThread(volume, tree, out); }
};

struct ImagingVRArgs
{
    V3VolumeData volume;
    V3VolumeMark mark;
    VolumeParam g;
    RenderParam rp;
    VolumePalette table;
    V3BlendParam blend;
    Octree tree;
    KyImageRGB image;
    void Run(KernelIndex block, KernelIndex thread, KernelIndex size) const
    {
        ImagingVRThread(block, thread, size, volume, mark, g, rp, table, blend, tree, image);
    }
};

struct ImagingVEArgs
{
    V3VolumeData volume;
    V3VolumeMark mark;
    VolumeParam g;
    RenderParam rp;
    VolumePalette table;
    Octree tree;
    KyImageRGB image;
    void Run(KernelIndex block, KernelIndex thread, KernelIndex size) const
    {
        ImagingVEThread(block, thread, size, volume, mark, g, rp, table, tree, image);
    }
};

} // namespace

bool LaunchBuildOctree(const Octree& tree)
{
    return Run("Kernel_BuildOctree", OneThread, BuildOctreeArgs{tree});
}

bool LaunchInitOctree(const LaunchShape& shape, const V3VolumeData& volume, const Octree& tree)
{
    return Run("Kernel_InitOctree", shape, InitOctreeArgs{volume, tree});
}

bool LaunchUpdateOctree(const LaunchShape& shape, const V3VolumeMark& mark, const VolumePalette& table,
                        const Octree& tree)
{
    return Run("Kernel_UpdateOctree", shape, UpdateOctreeArgs{mark, table, tree});
}

bool LaunchUpdateVisibleBox(const V3VolumeData& volume, const Octree& tree, float* out)
{
    return Run("Kernel_UpdateVisibleBox", OneThread, UpdateVisibleBoxArgs{volume, tree, out});
}

bool LaunchImagingVR(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const V3BlendParam& blend, const Octree& tree, const KyImageRGB& image)
{
    return Run("Kernel_Imaging_VR", shape, ImagingVRArgs{volume, mark, g, rp, table, blend, tree, image});
}

bool LaunchImagingVE(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table, const Octree& tree,
                     const KyImageRGB& image)
{
    return Run("Kernel_Imaging_VE", shape, ImagingVEArgs{volume, mark, g, rp, table, tree, image});
}
