#pragma once

// Minimum and maximum of every leaf of one brick, read separably: rows are
// folded along y, then along z, and only the folded rows along x, so that the
// inner loops run over contiguous voxels and vectorise.

#include <stdint.h>

#include "Octree.h"
#include "V3Records.h"

// Leaf ranges in dense order [z][y][x]; a leaf reads voxels [start, start + 3)
// on each axis within the volume, and an empty reach gives the empty range.
struct LeafRanges
{
    int16_t min[OctreeLeavesPerAxis][OctreeLeavesPerAxis][OctreeLeavesPerAxis];
    int16_t max[OctreeLeavesPerAxis][OctreeLeavesPerAxis][OctreeLeavesPerAxis];
};

void BuildLeafRanges(const V3VolumeData& volume, const int origin[3], LeafRanges& out);
