#pragma once

// Classification of the empty-space octree by the mark and the tissue palette,
// and the box of visible content.

#include "Octree.h"
#include "V3Records.h"
#include "VolumePalette.h"

// A leaf is visible when a voxel in its reach is marked with a present,
// visible tissue and is not cut, and a CT value between its minimum and
// maximum has a summed opacity above 0.01. Sets leaf flags, child masks and
// each brick's content box. False when the brick array is missing; also false,
// with nothing left visible, for a mark that does not match the octree.
bool UpdateBrickVisibility(const V3VolumeMark& mark, const VolumePalette& table, Octree& tree,
                           int maxThreads = 48);

// Patient corners of the union of the bricks' content boxes (inverted when
// nothing is visible); left untouched unless every spacing is positive.
void ComputeVisibleContentBox(const V3VolumeData& volume, const Octree& tree, float corners[8][3]);
