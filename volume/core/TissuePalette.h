#pragma once

// Building and releasing the tissue palette table of VolumePalette.h.

#include "V3Records.h"
#include "VolumePalette.h"

// Rebuilds tissue entry `tissue` from a palette, then the summed table. False,
// and nothing changed, for a tissue outside 0 to 63 or fewer than 2 distinct
// CT values among the palette's points.
bool BuildTissueEntry(VolumePalette& table, const V3Palette& palette, int tissue);

// Rebuilds summedAlpha over the present, visible entries; always true.
bool BuildSummedAlpha(VolumePalette& table);

// Frees every entry with its tables and the summed table.
void ReleaseVolumePalette(VolumePalette& table);
