#pragma once

// The empty-space octree of a device volume: allocated on the host's layout,
// built and classified by the brick kernels.

#include "DeviceBuffers.h"

// The brick kernels' launch: blocks of 4 x 4 x 4 threads, one per brick.
LaunchShape BrickLaunch(const Octree& tree);

// Sizes and counts as the processor's octree has them, and the device arrays:
// nodes, brick records, the two count tables (uploaded) and the level
// pointers. False for levels other than 4 or a dimension below 1.
bool AllocOctree(const V3VolumeData& volume, DeviceOctree& octree, int levels = OctreeLevels);

// Lays out the bricks (Kernel_BuildOctree) and builds their minima and maxima
// (Kernel_InitOctree), synchronising after each.
bool BuildOctreeOnDevice(const DeviceVolume& volume, DeviceOctree& octree);

// Classifies the octree by the mark and the table (Kernel_UpdateOctree),
// printing "UpdateOctree take time <ms>", then copies the box of visible
// content (Kernel_UpdateVisibleBox) into the geometry's contentCorners.
bool UpdateOctreeOnDevice(const DeviceMark& mark, const DevicePalette& table, const DeviceVolume& volume,
                          VolumeParam& geometry, DeviceOctree& octree);
