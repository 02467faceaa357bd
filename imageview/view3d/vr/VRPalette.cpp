// The tissue palette in modality units; the engine holds its CT values as voxel values.
#include "VRBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A palette's CT values from modality units to voxel values (toVoxels) or back; a value
// beyond the 16-bit range is clamped.
void ConvertPalettePoints(V3Palette& palette, const VoxelScale& scale, bool toVoxels)
{
    // A null points array is treated as empty.
    for (int i = 0; palette.points && i < palette.count; ++i) {
        int16_t& value = palette.points[i].ctValue;
        value = toVoxels ? scale.VoxelOf(value) : VoxelScale{}.VoxelOf(scale.ModalityOf(value));
    }
}

} // namespace

bool VRBuilder::SetPalette(const V3Palette& palette)
{
    // A palette of fewer than two points is handed on but not remembered, so the earlier choice
    // survives.
    if (palette.points && palette.count >= 2) {
        m_chosenPoints.assign(palette.points, palette.points + palette.count);
        m_chosenPalette = palette;
        m_chosenPalette.points = nullptr; // kept in m_chosenPoints
    }
    return HandPaletteToEngine(palette);
}

bool VRBuilder::HandPaletteToEngine(const V3Palette& palette)
{
    // Such a palette is passed without conversion.
    if (!palette.points || palette.count < 2) {
        std::lock_guard<std::mutex> lock(m_engineLock);
        return m_engine.SetPalette(palette); // leaves the palette as it is
    }
    // A local copy is converted, so the caller's points and m_chosenPoints stay in modality units;
    // owned is cleared because the points live in this vector.
    std::vector<V3PalettePoint> points(palette.points, palette.points + palette.count);
    V3Palette converted = palette;
    converted.points = points.data();
    converted.owned = false;
    ConvertPalettePoints(converted, m_scale, true);
    std::lock_guard<std::mutex> lock(m_engineLock);
    return m_engine.SetPalette(converted);
}

bool VRBuilder::GetPalette(V3Palette& palette)
{
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (!m_engine.GetPalette(palette))
            return false;
    }
    ConvertPalettePoints(palette, m_scale, false);
    return true;
}

void VRBuilder::ShiftPalette(int modalityUnits)
{
    // With scale 2, a shift of 3 units is 1.5 voxels: 1 is applied and 0.5 carried, so a second
    // shift of 3 gives 2.0 and applies 2.
    m_shiftCarry += modalityUnits / m_scale.scale;
    // std::trunc rounds toward zero, so negative shifts carry the same way.
    const double whole = std::trunc(m_shiftCarry);
    m_shiftCarry -= whole;
    // Clamped to ±65535 before the conversion to int.
    const int voxels = int(std::clamp(whole, -65535.0, 65535.0));
    std::lock_guard<std::mutex> lock(m_engineLock);
    m_engine.AdjustColor(voxels);
}

void VRBuilder::TakeChosenPalette()
{
    // With no palette chosen, the engine's default is converted instead.
    if (m_chosenPoints.empty()) {
        TakeDefaultPalette();
        return;
    }
    V3Palette chosen = m_chosenPalette;
    chosen.points = m_chosenPoints.data();
    chosen.owned = false;
    HandPaletteToEngine(chosen);
}

void VRBuilder::TakeDefaultPalette()
{
    // With an identity scale the default already holds voxel values and is left as it is.
    if (m_scale.IsIdentity())
        return;
    V3Palette palette{};
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine.GetPalette(palette);
    }
    HandPaletteToEngine(palette);
    // The points are freed only when GetPalette marked them owned.
    if (palette.owned)
        delete[] palette.points;
}
