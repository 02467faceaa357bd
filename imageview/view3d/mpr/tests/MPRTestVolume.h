#pragma once

// Small generated volumes of known geometry and an independent resampling of them.

#include "IGXImageObject.h"

#include <GXDcmFile.h>
#include <V3Records.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// A volume with axis-aligned voxels: voxel (i, j, k) lies at origin + (i sx, j sy, k sz).
struct TestVolume
{
    int dims[3];
    float spacing[3];
    float origin[3];
    std::vector<int16_t> voxels;
    std::vector<int16_t*> slices;
    V3VolumeData data{};

    TestVolume(int x, int y, int z, const std::function<int(int, int, int)>& value,
               const float (&voxelSpacing)[3] = {0.8f, 1.0f, 2.5f},
               const float (&at)[3] = {-10.0f, 20.0f, 100.0f})
        : dims{x, y, z}, spacing{voxelSpacing[0], voxelSpacing[1], voxelSpacing[2]}, origin{at[0], at[1],
                                                                                            at[2]},
          voxels(size_t(x) * y * z)
    {
        for (int k = 0; k < z; ++k)
            for (int j = 0; j < y; ++j)
                for (int i = 0; i < x; ++i)
                    voxels[(size_t(k) * y + j) * x + i] = int16_t(value(i, j, k));
        for (int k = 0; k < z; ++k)
            slices.push_back(voxels.data() + size_t(k) * x * y);
        data.slices = slices.data();
        data.dimX = x;
        data.dimY = y;
        data.dimZ = z;
        for (int a = 0; a < 3; ++a) {
            data.spacing[a] = spacing[a];
            data.origin[a] = origin[a];
        }
        const float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int a = 0; a < 9; ++a)
            data.orientation[a] = orientation[a];
    }

    // Voxel coordinates of a patient point.
    void ToVoxel(const double p[3], double v[3]) const
    {
        for (int a = 0; a < 3; ++a)
            v[a] = (p[a] - origin[a]) / spacing[a];
    }

    // Patient position of a voxel coordinate along one axis.
    double At(int axis, double voxel) const { return origin[axis] + voxel * spacing[axis]; }

    // The middle of the volume, where the MPR centre starts.
    double Middle(int axis) const { return At(axis, (dims[axis] - 1) / 2.0); }

    // The box the planes cover: the voxels inset by 1.1 on every side.
    double Low(int axis) const { return At(axis, 1.1); }
    double High(int axis) const { return At(axis, dims[axis] - 2.1); }
};

// 3 per column, 20 per row, 100 per slice: trilinear interpolation reproduces it exactly.
inline int LinearValue(int i, int j, int k)
{
    return 3 * i + 20 * j + 100 * k;
}

inline double LinearValueAt(const double v[3])
{
    return 3 * v[0] + 20 * v[1] + 100 * v[2];
}

// Patient position of pixel (row, column) of a raster.
inline void PixelPosition(const KyImageParam& g, int row, int column, double p[3])
{
    for (int a = 0; a < 3; ++a)
        p[a] = g.position[a] + column * g.spacing[1] * g.rowDir[a] + row * g.spacing[0] * g.colDir[a];
}

// The raster geometry an image object reports, read attribute by attribute.
inline KyImageParam StoredGeometry(IGXImageObject* image)
{
    KyImageParam g{};
    g.rows = image->GetRows();
    g.cols = image->GetColumns();
    const double* orientation = image->GetImageOrientationPatient();
    const double* position = image->GetImagePositionPatient();
    const double* spacing = image->GetPixelSpacing();
    for (int a = 0; a < 3; ++a) {
        g.rowDir[a] = orientation[a];
        g.colDir[a] = orientation[3 + a];
        g.position[a] = position[a];
    }
    g.spacing[0] = spacing[0];
    g.spacing[1] = spacing[1];
    return g;
}

// Compares a resampled raster of a LinearValue volume with the value at each pixel's
// position: pixels well inside the volume hold the rounded value, pixels well outside it
// -1024; pixels within a voxel of the border are not judged. Returns the number of
// pixels judged and counts the mismatches.
inline int CompareWithLinearVolume(const TestVolume& volume, const KyImageParam& g, const int16_t* pixels,
                                   int& mismatches)
{
    int judged = 0;
    mismatches = 0;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            double p[3], v[3];
            PixelPosition(g, r, c, p);
            volume.ToVoxel(p, v);
            bool inside = true, outside = false;
            for (int a = 0; a < 3; ++a) {
                inside = inside && v[a] >= 1.5 && v[a] <= volume.dims[a] - 2.5;
                outside = outside || v[a] < 0.5 || v[a] > volume.dims[a] - 1.5;
            }
            const int actual = pixels[size_t(r) * g.cols + c];
            if (inside) {
                ++judged;
                mismatches += std::abs(actual - int(std::floor(LinearValueAt(v) + 0.5))) > 1;
            } else if (outside) {
                ++judged;
                mismatches += actual != -1024;
            }
        }
    return judged;
}

// The source series' file: patient, study and equipment attributes and a window.
inline void FillSourceHeader(GXDcmFile& file)
{
    GXDcmDataset& d = *file.GetDataset();
    d.SetString(0x00080005, "ISO_IR 100");
    d.SetString(0x00100010, "Phantom^Gradient");
    d.SetString(0x00100020, "PID-42");
    d.SetString(0x00101010, "042Y");
    d.SetString(0x00100040, "O");
    d.SetString(0x0020000D, "1.2.826.0.1.3680043.2.1143.77.1");
    d.SetString(0x0020000E, "1.2.826.0.1.3680043.2.1143.77.2");
    d.SetString(0x00080018, "1.2.826.0.1.3680043.2.1143.77.3");
    d.SetString(0x00080080, "Test Hospital");
    d.SetString(0x00080070, "Test Maker");
    d.SetString(0x00080060, "CT");
    d.SetString(0x00281050, "600");
    d.SetString(0x00281051, "1400");
    d.SetString(0x00180050, "2.0"); // Slice Thickness: not a header attribute of the planes
}
