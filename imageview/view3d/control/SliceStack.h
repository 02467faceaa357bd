#pragma once
// The slices of a series in the order of one regular volume, with the volume's geometry.
#include "view3d/control/SliceRef.h"
#include "view3d/control/VolumeRefusal.h"

#include <V3Records.h>

#include <vector>

class IGXDcmSeries;

struct SliceStack
{
    // Ordered by position along the normal of the slices' planes, lowest first.
    std::vector<SliceRef> slices;
    // dimX, dimY, dimZ, spacing, origin (the first slice's position) and orientation (row and
    // column directions, then the mean step from one slice to the next); no slice table.
    V3VolumeData geometry{};
};

// Takes every frame of every object of the series (a single-frame object is one frame) and
// orders them by position along the normal of their planes; Instance Number, then the
// series' order, then the frame break ties. The series keeps its own order. False, with
// stack untouched, when the frames cannot be one regular volume: no series; a frame without
// pixel data or without a sensible position, orientation or pixel spacing; sizes or pixel
// spacings that differ; fewer than 4 voxels along any axis; planes that are not parallel;
// a step from one slice to the next that differs from the mean step by more than 10 % of
// its length (repeated positions, gaps, shifted slices); or slices that step mostly within
// their plane. A refusal says why in refusal when it is given (None on success).
bool MakeSliceStack(IGXDcmSeries* series, SliceStack& stack, VolumeRefusal* refusal = nullptr);
