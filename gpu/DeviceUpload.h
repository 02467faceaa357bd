#pragma once

// Copies of the host records to the device and of the rendered image back.
// Each upload first frees what the device record held; on any failure it
// frees what it made and returns false, leaving the record empty.

#include "DeviceBuffers.h"

// Prints "Cuda3D image data load time <ms>". geometry, when not null, is built
// from the host record. False for a volume that cannot be rendered.
bool UploadVolume(DeviceVolume& device, VolumeParam* geometry, const V3VolumeData* host);

// A null host mark clears (true); a mark that does not fit the volume's
// dimensions is refused.
bool UploadVolumeMark(DeviceMark& device, const V3VolumeMark* host, const V3VolumeData& volume);

// A null host table clears and gives false.
bool UploadVolumePalette(DevicePalette& device, const VolumePalette* host);

// Up to 4 pictures, each on its own device buffer; a null list or a count of
// 0 or less clears (true).
bool UploadBlendImages(DeviceBlend& device, const V3BlendImage* list, int count);

// The host image's geometry and pixels; the device buffer is kept while the
// raster size stays the same. False for a null host, null pixels or an
// unusable raster.
bool UploadDeviceImage(DeviceImage& device, const KyImageRGB* host);

// False unless both hold pixels of the same raster size.
bool DownloadDeviceImage(const DeviceImage& device, KyImageRGB* host);
