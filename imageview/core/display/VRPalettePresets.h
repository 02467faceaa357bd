#pragma once

#include "GXDisplayConfig.h"

#include <vector>

// The built-in volume-rendering palettes, found by name or by index.
constexpr int VRPalettePresetCount = 4;

// "kyBone", "kySkin", "kyLung", "kyTrans" for 0 to 3.
const char* VRPalettePresetName(int index);

// The presets in index order; their entries' own names are empty.
std::vector<VRPaletteEntry> MakeVRPalettePresets();
