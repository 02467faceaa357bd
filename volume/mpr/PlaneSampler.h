#pragma once

// Trilinear resampling of an image's plane from a volume, row by row along the
// plane walk. Rows that run along the volume's x or y axis (the default MPR
// planes of an axis-aligned volume) take faster paths that compute the same
// values bit for bit.

#include <vector>

#include "PlaneWalk.h"
#include "V3Records.h"
#include "VolumeParam.h"

// Work tables kept between calls, so that resampling allocates only when an
// image or a volume is larger than any before.
struct SamplerScratch
{
    // Per image row of a general plane: its run and its next sample point.
    std::vector<PlaneRow> rows;
    // Per pixel of a row that runs along one axis: voxel cell and fraction.
    std::vector<int> cells;
    std::vector<float> fractions;
    // Per voxel along that axis: values interpolated across the other axes.
    std::vector<float> lineA;
    std::vector<float> lineB;
    // The row whose table the vectors hold.
    struct
    {
        int axis = -1;
        float start = 0;
        float step = 0;
        int first = 0;
        int end = 0;
    } tableKey;
    int tableFirst = 0;  // pixels [tableFirst, tableEnd) of that row lie inside the cells
    int tableEnd = 0;
    bool tableUnitCells = false;  // cells rise by exactly one per pixel
};

// Fills every pixel of the image (rows x cols of geometry): samples where the
// walk meets the volume's interior, -1024 elsewhere. axisPaths false takes the
// general path for every row (a reference for the faster ones).
void ResamplePlane(const VolumeParam& g, const V3VolumeData& volume, const KyImageParam& geometry,
                   const PlaneWalk& walk, int16_t* pixels, SamplerScratch& scratch, bool axisPaths = true);

// Sets each mask pixel that the walk samples to the mark byte of the nearest
// voxel; leaves the others as they are.
void MarkPlane(const VolumeParam& g, const V3VolumeMark& mark, const KyImageParam& geometry,
               const PlaneWalk& walk, uint8_t* mask);
