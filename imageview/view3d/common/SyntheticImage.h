#pragma once
// The pixels and raster geometry a synthetic image (MPR plane, VR image) takes from a render.
#include "VoxelScale.h"

#include <V3Records.h>

#include <cstddef>

class GXDcmFile;
class GXDcmObject;
struct DcmImageInputData;

// The object's orientation, position and pixel spacing set from a raster geometry.
void SetImageGeometry(GXDcmObject* object, const KyImageParam& param);

// The pixel record takes an owned copy of a raster of rows x cols pixels; nothing without a record.
void ReplacePixelRecord(DcmImageInputData* record, int kind, const void* pixels, size_t bytesPerPixel, int rows,
                        int cols);

// The file's Rescale Intercept and Slope: the offset and scale of the volume's voxels, so
// that an image of voxel values shows, reads out and exports modality values.
bool WriteVoxelScale(GXDcmFile* file, const VoxelScale& scale);
