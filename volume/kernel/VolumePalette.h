#pragma once

// The tissue palette table: 64 dense transfer functions indexed by the tissue
// bits of a mark byte, and the summed opacity of all visible tissues.

#include <stdint.h>

#include "HostDevice.h"
#include "V3Records.h"

// One tissue's transfer function, one element per CT value.
struct TissueEntry
{
    int32_t minValue;  // CT value of the first element
    int32_t maxValue;  // CT value of the last element
    int32_t count;     // maxValue - minValue + 1
    uint8_t* rgb;      // count * 3 bytes: red, green, blue
    float* alpha;      // count opacities
    float opacity;     // the palette's tissue opacity (kept, not rendered)
    bool visible;
    float ambient;
    float diffuse;
    float specular;
};

struct VolumePalette
{
    TissueEntry* entries[V3TissueCount];  // null = no such tissue
    int32_t tableMin;                     // CT value of summedAlpha[0]
    int32_t tableCount;
    float* summedAlpha;                   // null when no tissue is visible
};

// A sample or CT value with this opacity or less is transparent.
constexpr float TissueAlphaThreshold = 0.01f;

// The tissue a mark byte draws with: null when the voxel is cut away or its
// tissue is absent or hidden.
SOLIDRA_HD inline const TissueEntry* VisibleTissue(const VolumePalette& table, uint8_t markByte)
{
    if (markByte >= V3MarkCut)
        return nullptr;
    const TissueEntry* entry = table.entries[markByte];
    return entry != nullptr && entry->visible ? entry : nullptr;
}

// Index of a CT value in an entry's tables, or -1 when it is transparent.
SOLIDRA_HD inline int TissueTableIndex(const TissueEntry& entry, int value)
{
    const int index = value - entry.minValue;
    if (index < 0 || index >= entry.count || entry.alpha[index] <= TissueAlphaThreshold)
        return -1;
    return index;
}

static_assert(sizeof(TissueEntry) == 56, "TissueEntry layout");
static_assert(sizeof(VolumePalette) == 528, "VolumePalette layout");
