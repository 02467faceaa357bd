/*
 * Turns palette points into per-tissue lookup tables of colour and opacity, and keeps a
 * summed-opacity table over the visible tissues. BuildTissueEntry sorts and deduplicates the
 * points and allocates arrays that span their lowest to highest CT value. It fills those arrays
 * with linear ramps, swaps the new entry into the table and then rebuilds summedAlpha. The
 * VolumePalette table owns every array, and ReleaseVolumePalette frees them all.
 */
#include "TissuePalette.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace {

// The palette's points by ascending CT value; the first point given for a CT
// value wins.
std::vector<V3PalettePoint> SortedDistinctPoints(const V3Palette& palette)
{
    std::vector<V3PalettePoint> sorted;
    if (palette.points == nullptr)
        return sorted;
    for (int i = 0; i < palette.count; ++i) {
        const V3PalettePoint& point = palette.points[i];
        // upper_bound lands after any equal CT value, so checking the previous point finds a
        // duplicate. CT values 100, 50, 100 give 50 and then the first 100.
        const auto place = std::upper_bound(
            sorted.begin(), sorted.end(), point.ctValue,
            [](int16_t value, const V3PalettePoint& p) { return value < p.ctValue; });
        if (place != sorted.begin() && std::prev(place)->ctValue == point.ctValue)
            continue;
        sorted.insert(place, point);
    }
    return sorted;
}

void FreeEntry(TissueEntry*& entry)
{
    if (entry == nullptr)
        return;
    delete[] entry->rgb;
    delete[] entry->alpha;
    delete entry;
    // Nulling the caller's pointer makes a second call on it do nothing.
    entry = nullptr;
}

int Channel(uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}

// Linear ramp between two points, written for every CT value from a to b.
void FillSegment(TissueEntry& entry, const V3PalettePoint& a, const V3PalettePoint& b)
{
    const float span = static_cast<float>(b.ctValue - a.ctValue);
    for (int v = a.ctValue; v <= b.ctValue; ++v) {
        // span is never 0 because the points are distinct and ascending. Neighbouring segments
        // both write their shared CT value, and the later segment's value stands.
        const float f = static_cast<float>(v - a.ctValue) / span;
        const int index = v - entry.minValue;
        entry.alpha[index] = a.opacity + (b.opacity - a.opacity) * f;
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;  // red, green, blue
            const float from = static_cast<float>(Channel(a.color, shift));
            const float to = static_cast<float>(Channel(b.color, shift));
            // Adding 0.5 rounds to nearest because the values are non-negative. A red ramp from 0
            // to 255 at f 0.5 gives 128.
            entry.rgb[index * 3 + c] = static_cast<uint8_t>(from + (to - from) * f + 0.5f);
        }
    }
}

}  // namespace

bool BuildTissueEntry(VolumePalette& table, const V3Palette& palette, int tissue)
{
    if (tissue < 0 || tissue >= V3TissueCount || palette.count < 2)
        return false;
    const std::vector<V3PalettePoint> points = SortedDistinctPoints(palette);
    if (points.size() < 2)
        return false;

    auto* entry = new (std::nothrow) TissueEntry{};
    if (entry == nullptr)
        return false;
    entry->visible = palette.visible;
    entry->opacity = palette.opacity;
    entry->ambient = palette.ambient;
    entry->diffuse = palette.diffuse;
    entry->specular = palette.specular;
    entry->minValue = points.front().ctValue;
    entry->maxValue = points.back().ctValue;
    // CT values are 16-bit, so count is at most 65536. Points at -100 and 300 give 401.
    entry->count = entry->maxValue - entry->minValue + 1;
    entry->rgb = new (std::nothrow) uint8_t[static_cast<size_t>(entry->count) * 3];
    entry->alpha = new (std::nothrow) float[entry->count];
    if (entry->rgb == nullptr || entry->alpha == nullptr) {
        FreeEntry(entry);
        return false;
    }
    for (size_t i = 1; i < points.size(); ++i)
        FillSegment(*entry, points[i - 1], points[i]);

    // The old entry is freed only once the new one is complete, so any earlier failure leaves the
    // table as it was.
    FreeEntry(table.entries[tissue]);
    table.entries[tissue] = entry;
    return BuildSummedAlpha(table);
}

bool BuildSummedAlpha(VolumePalette& table)
{
    int low = INT_MAX, high = INT_MIN;
    for (const TissueEntry* entry : table.entries) {
        if (entry == nullptr || !entry->visible)
            continue;
        low = std::min(low, entry->minValue);
        high = std::max(high, entry->maxValue);
    }
    delete[] table.summedAlpha;
    table.summedAlpha = nullptr;
    table.tableMin = 0;
    table.tableCount = 0;
    // With no visible entry, low stays INT_MAX and high stays INT_MIN, so the table is left empty.
    if (high <= low)
        return true;

    const long long count = static_cast<long long>(high) - low + 1;
    float* summed = count <= INT_MAX ? new (std::nothrow) float[count]() : nullptr;
    if (summed == nullptr)
        return true;  // no table: nothing classifies as visible
    for (const TissueEntry* entry : table.entries) {
        if (entry == nullptr || !entry->visible)
            continue;
        for (int i = 0; i < entry->count; ++i)
            summed[entry->minValue + i - low] += entry->alpha[i];
    }
    table.summedAlpha = summed;
    table.tableMin = low;
    table.tableCount = static_cast<int32_t>(count);
    return true;
}

void ReleaseVolumePalette(VolumePalette& table)
{
    for (TissueEntry*& entry : table.entries)
        FreeEntry(entry);
    delete[] table.summedAlpha;
    table.summedAlpha = nullptr;
    table.tableMin = 0;
    table.tableCount = 0;
}
