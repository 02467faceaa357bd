#pragma once
// The volume of the 3D and MPR view control from one series, its slices ordered by
// position (MakeSliceStack). The voxels are the slices' modality values on one scale, in a
// buffer of the caller's (VolumeVoxels).
#include "view3d/control/VolumeVoxels.h"

#include <V3Records.h>

class IGXDcmSeries;

// Fills volume with the slice stack's order and geometry. On success voxels holds the values
// and slice pointers that volume.slices points to. False, with both left as they were, for a
// series that is no regular volume (MakeSliceStack), single frames that do not decode to
// grey pixels of the stack's size, frames of multi-frame objects of which none decodes (or
// of colour), or voxels too large for memory; refusal, when given, says why (None on success).
bool BuildVolumeFromSeries(IGXDcmSeries* series, V3VolumeData& volume, VolumeVoxels& voxels,
                           VolumeRefusal* refusal = nullptr);
