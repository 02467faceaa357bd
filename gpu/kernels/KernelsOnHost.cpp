// Launches of the GPU kernels through the seam: the host backends (emulated or
// none) run the same per-thread bodies as the CUDA kernels; the driver backend
// launches the kernels by name with the same arguments.

#include "KernelGrid.h"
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

// params: pointers to the members of args, in the kernel's parameter order.
template <class Args>
bool Run(const char* kernel, const LaunchShape& shape, const Args& args, const void* const* params)
{
    const HostThreadBody body = [](const void* a, SeamDim block, SeamDim thread, SeamDim blockSize) {
        static_cast<const Args*>(a)->Run(Index(block), Index(thread), Index(blockSize));
    };
    return CudaSeamLaunch(kernel, Dim(shape.grid), Dim(shape.block), body, &args,
                          const_cast<void* const*>(params));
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
    const BuildOctreeArgs args{tree};
    const void* params[] = {&args.tree};
    return Run("Kernel_BuildOctree", OneThread, args, params);
}

bool LaunchInitOctree(const LaunchShape& shape, const V3VolumeData& volume, const Octree& tree)
{
    const InitOctreeArgs args{volume, tree};
    const void* params[] = {&args.volume, &args.tree};
    return Run("Kernel_InitOctree", shape, args, params);
}

bool LaunchUpdateOctree(const LaunchShape& shape, const V3VolumeMark& mark, const VolumePalette& table,
                        const Octree& tree)
{
    const UpdateOctreeArgs args{mark, table, tree};
    const void* params[] = {&args.mark, &args.table, &args.tree};
    return Run("Kernel_UpdateOctree", shape, args, params);
}

bool LaunchUpdateVisibleBox(const V3VolumeData& volume, const Octree& tree, float* out)
{
    const UpdateVisibleBoxArgs args{volume, tree, out};
    const void* params[] = {&args.volume, &args.tree, &args.out};
    return Run("Kernel_UpdateVisibleBox", OneThread, args, params);
}

bool LaunchImagingVR(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const V3BlendParam& blend, const Octree& tree, const KyImageRGB& image)
{
    const ImagingVRArgs args{volume, mark, g, rp, table, blend, tree, image};
    const void* params[] = {&args.volume, &args.mark,  &args.g,    &args.rp,
                            &args.table,  &args.blend, &args.tree, &args.image};
    return Run("Kernel_Imaging_VR", shape, args, params);
}

bool LaunchImagingVE(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const Octree& tree, const KyImageRGB& image)
{
    const ImagingVEArgs args{volume, mark, g, rp, table, tree, image};
    const void* params[] = {&args.volume, &args.mark, &args.g,    &args.rp,
                            &args.table,  &args.tree, &args.image};
    return Run("Kernel_Imaging_VE", shape, args, params);
}
