#pragma once

// Building the geometry record of a volume and the ray record of an image
// (VolumeParam.h), and the screen region covered by a box.

#include "V3Records.h"
#include "VolumeParam.h"

// Dimensions positive and every slice pointer present.
bool HasEverySlice(const V3VolumeData& volume);

// Every slice present, a slice of at most INT32_MAX voxels, spacings positive
// and finite.
bool IsRenderableVolume(const V3VolumeData& volume);

// A mark of the given dimensions with every plane present.
bool MarkFits(const V3VolumeMark& mark, int dimX, int dimY, int dimZ);

// A raster of at least one row and column, of at most INT32_MAX pixels, with
// pixels.
bool IsUsableRaster(const void* pixels, int rows, int cols);

// Fills everything except contentCorners.
void BuildVolumeParam(const V3VolumeData& volume, VolumeParam& g);

// Volume rendering: the screen region covers g.contentCorners. False for a
// null image.
bool BuildRenderParam(const VolumeParam& g, const KyImageRGB* image, RenderParam& rp, float step, float far);

// Projections: the screen region is the whole raster. False for a null image.
bool BuildRenderParam(const VolumeParam& g, const V3ImageVAL* image, RenderParam& rp, float step, float far);

// Smallest pixel rectangle of a raster that holds the projection of 8 patient
// points, rounded outward and limited to the raster (at least one pixel).
void ProjectBoxToScreen(const KyImageParam& geometry, const float corners[8][3], int topLeft[2],
                        int bottomRight[2]);
