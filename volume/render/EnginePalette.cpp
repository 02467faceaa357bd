/*
 * Keeps the engine's current palette and the tissue table in step, then shares the table with both
 * renderers. The palette holds its own copy of its points. Each setter changes the palette's
 * fields and, when the tissue index is in range and has an entry, that tissue's entry too.
 * SetPalette rebuilds entry 0 from the new palette. AdjustColor shifts the palette points and the
 * ranges of the visible entries together.
 */
#include <algorithm>
#include <cstdint>
#include <new>

#include "Engine3DPrivate.h"
#include "TissuePalette.h"

namespace {

bool IsTissue(int tissue)
{
    return tissue >= 0 && tissue < V3TissueCount;
}

// Copies a palette's points into a new owned array (none for no points).
V3PalettePoint* CopyPoints(const V3Palette& palette)
{
    // A null or non-positive count yields null, which callers read as no points.
    if (palette.points == nullptr || palette.count <= 0)
        return nullptr;
    auto* points = new (std::nothrow) V3PalettePoint[palette.count];
    if (points != nullptr)
        std::copy(palette.points, palette.points + palette.count, points);
    return points;
}

} // namespace

bool Engine3D::SetPalette(const V3Palette& palette)
{
    // A palette with fewer than two points, or with no points, is ignored, and the call still
    // reports success.
    if (palette.count < 2 || palette.points == nullptr)
        return true;
    V3PalettePoint* points = CopyPoints(palette);
    // If the copy cannot be allocated, the current palette stays untouched.
    if (points == nullptr)
        return false;
    // The old array is freed only after the new copy exists.
    delete[] d_->palette.points;
    d_->palette = palette;
    d_->palette.points = points;
    d_->palette.owned = true;
    BuildTissueEntry(d_->table, d_->palette, 0);
    ShareTable(*d_);
    return true;
}

bool Engine3D::GetPalette(V3Palette& palette)
{
    // The caller's previous owned array is freed, so the record passed in must have owned false or
    // points that can be deleted.
    if (palette.owned)
        delete[] palette.points;
    palette = d_->palette;
    palette.points = CopyPoints(d_->palette);
    // When the copy fails or there are no points, the count is zeroed to match the null points.
    palette.count = palette.points != nullptr ? d_->palette.count : 0;
    palette.owned = palette.points != nullptr;
    return true;
}

bool Engine3D::AdjustColor(int delta)
{
    for (int i = 0; i < d_->palette.count; ++i) {
        const int shifted = d_->palette.points[i].ctValue + delta;
        // Values are clamped to int16 range. For example, 32000 shifted by +1000 becomes 32767.
        d_->palette.points[i].ctValue = static_cast<int16_t>(std::clamp(shifted, INT16_MIN, INT16_MAX));
    }
    for (TissueEntry* entry : d_->table.entries)
        if (entry != nullptr && entry->visible) {
            // Only visible entries move, and their bounds are shifted without clamping.
            entry->minValue += delta;
            entry->maxValue += delta;
        }
    // The summed alpha is rebuilt because the entry ranges moved.
    BuildSummedAlpha(d_->table);
    ShareTable(*d_);
    return true;
}

bool Engine3D::SetShading(float ambient, float diffuse, float specular, int tissue)
{
    d_->palette.ambient = ambient;
    d_->palette.diffuse = diffuse;
    d_->palette.specular = specular;
    // The palette's fields change even when the tissue index is out of [0, V3TissueCount) or has
    // no entry.
    if (IsTissue(tissue) && d_->table.entries[tissue] != nullptr) {
        TissueEntry& entry = *d_->table.entries[tissue];
        entry.ambient = ambient;
        entry.diffuse = diffuse;
        entry.specular = specular;
    }
    ShareTable(*d_);
    return true;
}

bool Engine3D::SetOpacity(float opacity, int tissue)
{
    d_->palette.opacity = opacity;
    if (IsTissue(tissue) && d_->table.entries[tissue] != nullptr)
        d_->table.entries[tissue]->opacity = opacity;
    ShareTable(*d_);
    return true;
}

bool Engine3D::SetVisible(bool visible, int tissue)
{
    d_->palette.visible = visible;
    if (IsTissue(tissue) && d_->table.entries[tissue] != nullptr)
        d_->table.entries[tissue]->visible = visible;
    ShareTable(*d_);
    return true;
}
