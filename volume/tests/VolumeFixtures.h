#pragma once

// Small volumes built in code for the engine's tests: voxels and marks owned
// by the fixture, records pointing into them.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "V3Records.h"

// Reproducible pseudo-random numbers for tests.
struct TestRandom
{
    uint32_t state;
    double Next(double low, double high)
    {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * ((state >> 8) / double(1 << 24));
    }
};

struct TestVolume
{
    std::vector<std::vector<int16_t>> voxels;
    std::vector<int16_t*> slicePointers;
    std::vector<std::vector<uint8_t>> markBytes;
    std::vector<uint8_t*> planePointers;
    V3VolumeData volume{};
    V3VolumeMark mark{};

    TestVolume(int dimX, int dimY, int dimZ, int16_t fill = -1000, uint8_t markFill = 0)
        : voxels(dimZ, std::vector<int16_t>(static_cast<size_t>(dimX) * dimY, fill)),
          markBytes(dimZ, std::vector<uint8_t>(static_cast<size_t>(dimX) * dimY, markFill))
    {
        for (auto& slice : voxels)
            slicePointers.push_back(slice.data());
        for (auto& plane : markBytes)
            planePointers.push_back(plane.data());
        volume.slices = slicePointers.data();
        volume.dimX = mark.dimX = dimX;
        volume.dimY = mark.dimY = dimY;
        volume.dimZ = mark.dimZ = dimZ;
        mark.planes = planePointers.data();
        const float spacing[3] = {1, 1, 1};
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(volume.spacing, spacing, sizeof spacing);
        std::memcpy(volume.orientation, identity, sizeof identity);
    }
    TestVolume(const TestVolume&) = delete;
    TestVolume& operator=(const TestVolume&) = delete;

    int16_t& At(int x, int y, int z) { return voxels[z][static_cast<size_t>(y) * volume.dimX + x]; }
    uint8_t& MarkAt(int x, int y, int z) { return markBytes[z][static_cast<size_t>(y) * volume.dimX + x]; }

    void SetSpacing(float x, float y, float z)
    {
        volume.spacing[0] = x;
        volume.spacing[1] = y;
        volume.spacing[2] = z;
    }

    // Row and column directions turned by `yaw` about z, slice direction
    // tilted by `tilt` (gantry tilt) away from their normal, toward the column direction.
    void SetOrientation(double yaw, double tilt)
    {
        const double r[3] = {std::cos(yaw), std::sin(yaw), 0};
        const double c[3] = {-std::sin(yaw), std::cos(yaw), 0};
        const double n[3] = {0, 0, 1};
        for (int i = 0; i < 3; ++i) {
            volume.orientation[i] = static_cast<float>(r[i]);
            volume.orientation[3 + i] = static_cast<float>(c[i]);
            volume.orientation[6 + i] = static_cast<float>(std::cos(tilt) * n[i] + std::sin(tilt) * c[i]);
        }
    }

    // Pseudo-random voxels in [low, high] from a fixed seed.
    void FillRandom(uint32_t seed, int low, int high)
    {
        for (auto& slice : voxels)
            for (int16_t& v : slice) {
                seed = seed * 1664525u + 1013904223u;
                v = static_cast<int16_t>(low + static_cast<int>((seed >> 8) % static_cast<uint32_t>(high - low + 1)));
            }
    }
};
