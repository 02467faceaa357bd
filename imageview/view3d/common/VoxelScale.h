#pragma once
// The scale on which the signed 16-bit voxels of a volume hold modality values (Hounsfield
// units on CT): modality = voxel x scale + offset, the same for every slice. Scale 1 and
// offset 0 whenever the modality values are whole numbers within the 16-bit range.
#include <V3Records.h>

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

// A palette's CT values from modality units to voxel values (toVoxels) or back; a value
// beyond the 16-bit range is clamped.
inline void ConvertPalettePoints(V3Palette& palette, const VoxelScale& scale, bool toVoxels)
{
    for (int i = 0; palette.points && i < palette.count; ++i) {
        int16_t& value = palette.points[i].ctValue;
        value = toVoxels ? scale.VoxelOf(value) : VoxelScale{}.VoxelOf(scale.ModalityOf(value));
    }
}
