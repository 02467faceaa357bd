#pragma once
// The volume of the 3D and MPR view control from one series, its slices ordered by
// position (MakeSliceStack): single frames are borrowed from the objects' decoded frame
// buffers; frames of multi-frame objects are copied into a buffer of the caller's.
#include <V3Records.h>

#include <cstdint>
#include <vector>

class IGXDcmSeries;

// Fills volume with the slice stack's order and geometry. On success sliceTable holds the
// slice pointers that volume.slices points to, and for multi-frame objects ownedFrames the
// copied voxels. False, with all three left as they were, for a series that is no regular
// volume (MakeSliceStack), slices that do not decode to 16-bit grey pixels of the stack's
// size, or copied frames of colour, of no decodable frame or too large for memory.
bool BuildVolumeFromSeries(IGXDcmSeries* series, V3VolumeData& volume, std::vector<int16_t*>& sliceTable,
                           std::vector<int16_t>& ownedFrames);
