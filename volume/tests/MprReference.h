#pragma once

// An independent reference for plane resampling: voxel coordinates by solving
// the volume's linear map in double, trilinear interpolation in double, and the
// interior that a plane may sample (the clamp box of 1.01 to dimension - 2.01
// voxels and the crop box 0.1 mm around the inner corners).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "VolumeFixtures.h"

struct ReferenceSampler
{
    enum Kind { Outside, Inside, Boundary };  // Boundary: too close to a box face to tell
    struct Sample
    {
        Kind kind;
        int value;  // for Inside: rounded to the nearest integer, halves upward
    };

    explicit ReferenceSampler(const TestVolume& volume) : v(volume)
    {
        const V3VolumeData& d = volume.volume;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                axes[a][b] = double(d.orientation[3 * b + a]) * d.spacing[b];
        const int dims[3] = {d.dimX, d.dimY, d.dimZ};
        for (int a = 0; a < 3; ++a) {
            cropMin[a] = 1e300;
            cropMax[a] = -1e300;
        }
        for (int k = 0; k < 8; ++k) {
            const double voxel[3] = {(k & 1) ? dims[0] - 2.1 : 1.1, (k & 2) ? dims[1] - 2.1 : 1.1,
                                     (k & 4) ? dims[2] - 2.1 : 1.1};
            double p[3];
            VoxelToPatientRef(voxel, p);
            for (int a = 0; a < 3; ++a) {
                cropMin[a] = std::min(cropMin[a], p[a] - 0.1);
                cropMax[a] = std::max(cropMax[a], p[a] + 0.1);
            }
        }
    }

    void VoxelToPatientRef(const double voxel[3], double p[3]) const
    {
        for (int a = 0; a < 3; ++a)
            p[a] = v.volume.origin[a] + axes[a][0] * voxel[0] + axes[a][1] * voxel[1] + axes[a][2] * voxel[2];
    }

    // Cramer's rule on p - origin = axes * voxel.
    void PatientToVoxelRef(const double p[3], double voxel[3]) const
    {
        const double q[3] = {p[0] - v.volume.origin[0], p[1] - v.volume.origin[1], p[2] - v.volume.origin[2]};
        const double det = Det(axes[0][0], axes[0][1], axes[0][2], axes[1][0], axes[1][1], axes[1][2],
                               axes[2][0], axes[2][1], axes[2][2]);
        for (int c = 0; c < 3; ++c) {
            double m[3][3];
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    m[r][k] = k == c ? q[r] : axes[r][k];
            voxel[c] =
                Det(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]) / det;
        }
    }

    double Trilinear(const double voxel[3]) const
    {
        const int ix = int(voxel[0]), iy = int(voxel[1]), iz = int(voxel[2]);
        const double fx = voxel[0] - ix, fy = voxel[1] - iy, fz = voxel[2] - iz;
        double sum = 0;
        for (int dz = 0; dz < 2; ++dz)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy) * (dz ? fz : 1 - fz);
                    if (w != 0)
                        sum += w * Voxel(ix + dx, iy + dy, iz + dz);
                }
        return sum;
    }

    Sample At(const double p[3], double margin = 1e-3) const
    {
        double voxel[3];
        PatientToVoxelRef(p, voxel);
        const int dims[3] = {v.volume.dimX, v.volume.dimY, v.volume.dimZ};
        double inset = 1e300;  // smallest distance inside a face; negative outside
        for (int a = 0; a < 3; ++a) {
            inset = std::min({inset, voxel[a] - 1.01, dims[a] - 2.01 - voxel[a], p[a] - cropMin[a],
                              cropMax[a] - p[a]});
        }
        if (inset < -margin)
            return {Outside, -1024};
        if (inset < margin)
            return {Boundary, 0};
        return {Inside, int(std::floor(Trilinear(voxel) + 0.5))};
    }

    int Voxel(int x, int y, int z) const
    {
        return v.voxels[z][static_cast<size_t>(y) * v.volume.dimX + x];
    }

    static double Det(double a, double b, double c, double d, double e, double f, double g, double h,
                      double i)
    {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    }

    const TestVolume& v;
    double axes[3][3];  // axes[a][b]: patient component a of voxel axis b (mm per voxel)
    double cropMin[3], cropMax[3];
};

// Patient position of pixel (row, column) of a raster.
inline void PixelPosition(const KyImageParam& param, int row, int column, double p[3])
{
    for (int a = 0; a < 3; ++a)
        p[a] = param.position[a] + column * param.spacing[1] * param.rowDir[a] +
               row * param.spacing[0] * param.colDir[a];
}

struct PlaneComparison
{
    int inside = 0;          // pixels the reference samples
    int exact = 0;           // of those, equal to the reference
    int worstDifference = 0; // largest difference on sampled pixels
    int wrongOutside = 0;    // pixels the reference leaves out that are not -1024
};

inline PlaneComparison ComparePlane(const ReferenceSampler& reference, const KyImageParam& param,
                                    const int16_t* pixels)
{
    PlaneComparison c;
    for (int r = 0; r < param.rows; ++r)
        for (int col = 0; col < param.cols; ++col) {
            double p[3];
            PixelPosition(param, r, col, p);
            const ReferenceSampler::Sample expected = reference.At(p);
            const int got = pixels[static_cast<size_t>(r) * param.cols + col];
            if (expected.kind == ReferenceSampler::Inside) {
                ++c.inside;
                c.exact += got == expected.value;
                c.worstDifference = std::max(c.worstDifference, std::abs(got - expected.value));
            } else if (expected.kind == ReferenceSampler::Outside) {
                c.wrongOutside += got != -1024;
            }
        }
    return c;
}

inline KyImageParam MakeRaster(int rows, int cols, double spacing, const double rowDir[3],
                               const double colDir[3], const double position[3])
{
    KyImageParam param{};
    param.rows = rows;
    param.cols = cols;
    param.spacing[0] = param.spacing[1] = spacing;
    for (int a = 0; a < 3; ++a) {
        param.rowDir[a] = rowDir[a];
        param.colDir[a] = colDir[a];
        param.position[a] = position[a];
    }
    return param;
}

// Volume records that no engine may take, each made from a good 8 x 8 x 8 one.
struct SpoiledVolume
{
    const char* name;
    void (*spoil)(TestVolume&);
};

inline const SpoiledVolume SpoiledVolumes[] = {
    {"no slices", [](TestVolume& v) { v.volume.slices = nullptr; }},
    {"a missing slice", [](TestVolume& v) { v.slicePointers[3] = nullptr; }},
    {"no slices at all", [](TestVolume& v) { v.volume.dimZ = 0; }},
    {"no columns", [](TestVolume& v) { v.volume.dimX = 0; }},
    {"negative rows", [](TestVolume& v) { v.volume.dimY = -4; }},
    {"zero spacing", [](TestVolume& v) { v.SetSpacing(1, 0, 1); }},
    {"negative spacing", [](TestVolume& v) { v.SetSpacing(1, 1, -2); }},
    {"spacing not a number", [](TestVolume& v) { v.SetSpacing(std::nanf(""), 1, 1); }},
    {"infinite spacing", [](TestVolume& v) { v.SetSpacing(1, INFINITY, 1); }},
};
