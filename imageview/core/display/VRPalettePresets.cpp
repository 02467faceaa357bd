/*
 * Keeps the four built-in volume palettes as point lists in a function-local static and builds
 * owning entries from them. The name table shares their index order, which
 * GXDisplayConfig::GetVRPalette relies on when it maps a matched name to GetVRPreset of the same
 * index.
 */
#include "VRPalettePresets.h"

namespace {

const char* const presetNames[VRPalettePresetCount] = {"kyBone", "kySkin", "kyLung", "kyTrans"};

// No range check: index must be 0 to VRPalettePresetCount - 1, which MakeVRPalettePresets keeps.
const std::vector<V3PalettePoint>& PresetPoints(int index)
{
    static const std::vector<V3PalettePoint> points[VRPalettePresetCount] = {
        {{145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}},
        {{-322, 0xFF0000, 0.0f}, {-172, 0xFFAD5B, 0.265487f}, {-57, 0xFFFFFF, 1.0f}, {1878, 0xFFFFFF, 1.0f}},
        {{-829, 0xFF0000, 0.0f}, {-636, 0xFFFFFF, 0.168142f}, {-450, 0x800080, 0.0f}},
        {{-586, 0xFFFFFF, 0.0f},
         {-500, 0xFFFFFF, 0.238938f},
         {-400, 0xFFFFFF, 0.0f},
         {150, 0xFF0000, 0.0f},
         {278, 0xFFD732, 0.690265f},
         {378, 0xFFFFFF, 0.982301f},
         {1443, 0xFFFFFF, 0.99115f}},
    };
    return points[index];
}

} // namespace

const char* VRPalettePresetName(int index)
{
    return index >= 0 && index < VRPalettePresetCount ? presetNames[index] : "";
}

std::vector<VRPaletteEntry> MakeVRPalettePresets()
{
    std::vector<VRPaletteEntry> presets;
    presets.reserve(VRPalettePresetCount);
    for (int index = 0; index < VRPalettePresetCount; ++index)
        presets.emplace_back(std::string(), PresetPoints(index));
    return presets;
}
