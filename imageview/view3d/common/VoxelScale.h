#pragma once
// The scale on which the signed 16-bit voxels of a volume hold modality values (Hounsfield
// units on CT): modality = voxel x scale + offset, the same for every slice. Scale 1 and
// offset 0 whenever the modality values are whole numbers within the 16-bit range.
#include <cmath>
#include <cstdint>

struct VoxelScale
{
    double scale = 1.0;
    double offset = 0.0;

    bool IsIdentity() const { return scale == 1.0 && offset == 0.0; }
    double ModalityOf(double voxel) const { return voxel * scale + offset; }
    // The nearest voxel value, clamped to the 16-bit range.
    int16_t VoxelOf(double modality) const
    {
        const double voxel = std::nearbyint((modality - offset) / scale);
        return int16_t(voxel >= INT16_MAX ? INT16_MAX : voxel > INT16_MIN ? voxel : INT16_MIN);
    }
};
