#pragma once

// The records the kernels take by value, with their layouts pinned: the host
// (mingw or native g++) and nvcc must agree byte for byte. Pointers inside
// them are device pointers.

#include <stddef.h>
#include <stdint.h>

#include "BlendLayers.h"
#include "HostDevice.h"
#include "Octree.h"
#include "V3Records.h"
#include "VolumePalette.h"
#include "VolumeParam.h"

// A block index, thread index or block size.
struct KernelIndex
{
    int32_t x, y, z;
};

// A launch: blocks per grid and threads per block.
struct LaunchShape
{
    KernelIndex grid;
    KernelIndex block;
};

static_assert(sizeof(V3VolumeData) == 80, "V3VolumeData layout");
static_assert(sizeof(V3VolumeMark) == 24, "V3VolumeMark layout");
static_assert(sizeof(VolumeParam) == 376, "VolumeParam layout");
static_assert(sizeof(RenderParam) == 204, "RenderParam layout");
static_assert(sizeof(TissueEntry) == 56 && offsetof(TissueEntry, rgb) == 16 &&
                  offsetof(TissueEntry, alpha) == 24,
              "TissueEntry layout");
static_assert(sizeof(VolumePalette) == 528 && offsetof(VolumePalette, summedAlpha) == 520,
              "VolumePalette layout");
static_assert(sizeof(V3BlendParam) == 936 && offsetof(V3BlendParam, count) == 928, "V3BlendParam layout");
static_assert(sizeof(BlendParam) == 12, "BlendParam layout");
static_assert(sizeof(OctreeBrick) == 40 && offsetof(OctreeBrick, contentMin) == 16, "OctreeBrick layout");
static_assert(sizeof(Octree) == 96 && offsetof(Octree, brickCount) == 48, "Octree layout");
static_assert(sizeof(KyImageRGB) == 104, "KyImageRGB layout");
