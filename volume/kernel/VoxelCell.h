#pragma once

// The eight voxels around a sample position, kept while a ray stays in their
// cell, and on demand their central differences: a ray takes about three
// samples per cell, and the 32 voxels of the differences are read once.

#include <stdint.h>

#include "HostDevice.h"
#include "V3Records.h"

// Corner c of a cell is (i + (c & 1), j + (c >> 1 & 1), k + (c >> 2)).
struct VoxelCell
{
    int base[3]; // (i, j, k); base[0] < 0 when nothing is held
    float value[8];
    bool hasGradient;
    float gradient[3][8]; // per axis, per corner; not halved
};

SOLIDRA_HD inline void ResetVoxelCell(VoxelCell& cell)
{
    cell.base[0] = cell.base[1] = cell.base[2] = -1;
    for (float& value : cell.value)
        value = 0;
    cell.hasGradient = false;
}

SOLIDRA_HD inline const int16_t* VoxelRow(const V3VolumeData& volume, int y, int z)
{
    return volume.slices[z] + y * volume.dimX;
}

// trunc(v + 0.5): the rounding of positions and of interpolated values (toward
// zero below -0.5).
SOLIDRA_HD inline int RoundTrunc(float v)
{
    return static_cast<int>(v + 0.5f);
}

// Whether a coordinate on one axis lies where every voxel of a cell, of its
// differences and of the rounded position exists: x and y in [1, dim - 2),
// z in [0, dimZ - 1).
SOLIDRA_HD inline bool InsideCellReach(const V3VolumeData& volume, int axis, float v)
{
    if (axis == 2)
        return v >= 0.0f && v < static_cast<float>(volume.dimZ - 1);
    return v >= 1.0f && v < static_cast<float>((axis == 0 ? volume.dimX : volume.dimY) - 2);
}

// The trilinear cell of a position: false unless the position lies inside
// the cells' reach on every axis; the ray clamp box keeps rays inside. frac
// gets the fractions.
SOLIDRA_HD inline bool EnterVoxelCell(const V3VolumeData& volume, const float pos[3], VoxelCell& cell,
                                      float frac[3])
{
    if (!(InsideCellReach(volume, 0, pos[0]) && InsideCellReach(volume, 1, pos[1]) &&
          InsideCellReach(volume, 2, pos[2])))
        return false;
    const int i = static_cast<int>(pos[0]), j = static_cast<int>(pos[1]), k = static_cast<int>(pos[2]);
    frac[0] = pos[0] - static_cast<float>(i);
    frac[1] = pos[1] - static_cast<float>(j);
    frac[2] = pos[2] - static_cast<float>(k);
    if (i == cell.base[0] && j == cell.base[1] && k == cell.base[2])
        return true;
    cell.base[0] = i;
    cell.base[1] = j;
    cell.base[2] = k;
    cell.hasGradient = false;
    for (int c = 0; c < 4; ++c) {
        const int16_t* row = VoxelRow(volume, j + (c & 1), k + (c >> 1));
        cell.value[2 * c] = row[i];
        cell.value[2 * c + 1] = row[i + 1];
    }
    return true;
}

// Central differences at the eight corners, slices limited to the volume.
SOLIDRA_HD inline void LoadVoxelGradients(const V3VolumeData& volume, VoxelCell& cell)
{
    if (cell.hasGradient)
        return;
    const int i = cell.base[0], j = cell.base[1], k = cell.base[2];
    const int lastZ = volume.dimZ - 1;
    const int z[2] = {k, k + 1};
    for (int dz = 0; dz < 2; ++dz) {
        const int below = z[dz] > 0 ? z[dz] - 1 : 0, above = z[dz] < lastZ ? z[dz] + 1 : lastZ;
        for (int dy = 0; dy < 2; ++dy) {
            const int y = j + dy;
            const int16_t* row = VoxelRow(volume, y, z[dz]);
            const int16_t* rowBefore = VoxelRow(volume, y - 1, z[dz]);
            const int16_t* rowAfter = VoxelRow(volume, y + 1, z[dz]);
            const int16_t* rowBelow = VoxelRow(volume, y, below);
            const int16_t* rowAbove = VoxelRow(volume, y, above);
            for (int dx = 0; dx < 2; ++dx) {
                const int c = 4 * dz + 2 * dy + dx, x = i + dx;
                cell.gradient[0][c] = static_cast<float>(row[x + 1] - row[x - 1]);
                cell.gradient[1][c] = static_cast<float>(rowAfter[x] - rowBefore[x]);
                cell.gradient[2][c] = static_cast<float>(rowAbove[x] - rowBelow[x]);
            }
        }
    }
    cell.hasGradient = true;
}

SOLIDRA_HD inline float Trilinear(const float corner[8], const float frac[3])
{
    const float x0 = corner[0] + (corner[1] - corner[0]) * frac[0];
    const float x1 = corner[2] + (corner[3] - corner[2]) * frac[0];
    const float x2 = corner[4] + (corner[5] - corner[4]) * frac[0];
    const float x3 = corner[6] + (corner[7] - corner[6]) * frac[0];
    const float y0 = x0 + (x1 - x0) * frac[1];
    const float y1 = x2 + (x3 - x2) * frac[1];
    return y0 + (y1 - y0) * frac[2];
}
