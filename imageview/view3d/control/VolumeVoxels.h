#pragma once
// The voxels of a volume from its ordered slices: each slice is decoded from its own stored
// values (its own bits and signedness) and turned into modality values by its own rescale
// slope and intercept; all slices share one VoxelScale.
#include "view3d/common/VoxelScale.h"
#include "view3d/control/SliceRef.h"
#include "view3d/control/VolumeRefusal.h"

#include <cstdint>
#include <vector>

struct VolumeVoxels
{
    std::vector<int16_t> values;  // slice after slice, columns x rows values each
    std::vector<int16_t*> slices; // where each slice starts in values
    VoxelScale scale;
    // Slices whose pixels were read; the others hold voxel 0.
    int decodedSlices = 0;
};

// Fills voxels from slices of columns x rows pixels. The scale is 1 with offset 0 when every
// modality value is a whole number within the 16-bit range; otherwise the modality range is
// laid over the voxels from -1023 to 32767, below the values the engine keeps for itself. A slice that cannot
// be read as grey pixels of that size (no object, another size, colour, a frame that does not decode) stays 0
// and is not counted. False, with voxels left as they were, when the values do not fit in memory or the
// modality values are not finite; refusal, when given, then says which.
bool FillVolumeVoxels(const std::vector<SliceRef>& slices, int columns, int rows, VolumeVoxels& voxels,
                      VolumeRefusal* refusal = nullptr);

// Writes the modality values of each slice on a given scale (values beyond it clamped) into
// targets[i], a buffer of columns x rows values. Gives the number of slices written; a slice
// that cannot be read is skipped.
int WriteSlicesOnScale(const std::vector<SliceRef>& slices, int columns, int rows, const VoxelScale& scale,
                       int16_t* const* targets);
