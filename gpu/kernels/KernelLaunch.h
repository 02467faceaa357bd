#pragma once

// Launches of the GPU kernels. Each returns whether the launch was accepted;
// the caller then synchronises (CudaSeamSynchronize). The records are copied
// into the launch; their pointers are device pointers.

#include "KernelRecords.h"

bool LaunchBuildOctree(const Octree& tree);
bool LaunchInitOctree(const LaunchShape& shape, const V3VolumeData& volume, const Octree& tree);
bool LaunchUpdateOctree(const LaunchShape& shape, const V3VolumeMark& mark, const VolumePalette& table,
                        const Octree& tree);
bool LaunchUpdateVisibleBox(const V3VolumeData& volume, const Octree& tree, float* out);
bool LaunchImagingVR(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const V3BlendParam& blend, const Octree& tree, const KyImageRGB& image);
bool LaunchImagingVE(const LaunchShape& shape, const V3VolumeData& volume, const V3VolumeMark& mark,
                     const VolumeParam& g, const RenderParam& rp, const VolumePalette& table,
                     const Octree& tree, const KyImageRGB& image);
