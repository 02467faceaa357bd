/*
 * Each entry owns a copy of its points in a heap array flagged as owned; moving hands the array
 * over and leaves the source null and unowned, so exactly one entry deletes it.
 */
#include "GXDisplayConfig.h"

#include <algorithm>
#include <utility>

VRPaletteEntry::VRPaletteEntry(std::string entryName, const std::vector<V3PalettePoint>& points)
    : name(std::move(entryName)), palette()
{
    palette.visible = true;
    palette.ambient = 0.11f;
    palette.diffuse = 0.816f;
    palette.specular = 0.0f;
    palette.opacity = 1.0f;
    palette.count = int32_t(points.size());
    palette.points = new V3PalettePoint[points.size()];
    std::copy(points.begin(), points.end(), palette.points);
    palette.owned = true;
}

VRPaletteEntry::~VRPaletteEntry()
{
    // A moved-from entry has owned false and a null pointer, so it frees nothing.
    if (palette.owned)
        delete[] palette.points;
}

VRPaletteEntry::VRPaletteEntry(VRPaletteEntry&& other) noexcept
    : name(std::move(other.name)), palette(other.palette)
{
    other.palette.points = nullptr;
    other.palette.count = 0;
    other.palette.owned = false;
}
