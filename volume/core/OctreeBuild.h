#pragma once

// Layout and min/max build of the empty-space octree (Octree.h).

#include "Octree.h"
#include "V3Records.h"

// Nodes per level of a brick `depth` slices deep: level l has one more node
// than the Morton index of its last cell. Depth 0 or above 16 gives the full
// counts 1, 8, 64, 512; false for a negative depth.
bool BrickLevelCounts(int depth, int32_t counts[4]);

// Sizes and counts for a volume, no arrays; partialCounts gets the node counts
// per level of the partial bricks. False when a dimension is below 1 or the
// octree would hold more than INT32_MAX nodes or level pointers.
bool SizeBrickOctree(const V3VolumeData& volume, Octree& tree, int32_t partialCounts[4]);

// Sizes, counts and arrays for a volume (nodes not yet built). The record must
// be zeroed or hold arrays of an earlier call, which are freed. False when a
// dimension is below 1 or the arrays cannot be made.
bool InitBrickOctree(const V3VolumeData& volume, Octree& tree);

// Minimum and maximum of every cell, all flags 0. False when the brick array
// is missing or the volume does not match the octree.
bool BuildBrickOctree(const V3VolumeData& volume, Octree& tree, int maxThreads = 48);

// Frees the arrays; the record is zeroed.
void FreeBrickOctree(Octree& tree);
