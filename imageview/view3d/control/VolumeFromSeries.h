#pragma once
// The volume of the 3D and MPR view control from one series: two or more single-frame
// objects, one slice each, whose decoded frame buffers the volume borrows; or one
// multi-frame object whose frames are copied into a buffer of the caller's.
#include <V3Records.h>

#include <cstdint>
#include <vector>

class IGXDcmSeries;

// Fills volume in the series' order (spacing and slice direction from the first two
// slices). On success sliceTable holds the slice pointers that volume.slices points to,
// and for a multi-frame object ownedFrames the copied voxels. False, with all three left
// as they were, for no series, no objects, a single object that is not a multi-frame
// volume, objects that differ from object 0 in rows or columns or do not decode to
// 16-bit grey pixels, or a multi-frame object of colour frames, of no decodable frame or
// too large for memory. A multi-frame object gives the frames its Pixel Data holds.
bool BuildVolumeFromSeries(IGXDcmSeries* series, V3VolumeData& volume, std::vector<int16_t*>& sliceTable,
                           std::vector<int16_t>& ownedFrames);
