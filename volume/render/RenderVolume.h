#pragma once

// One volume as the processor renderer keeps it: a copy of the record with
// its geometry and empty-space octree, the mark it is drawn with and the
// tissue table, and whether the octree must be reclassified before the next
// render.

#include "CompositeRay.h"
#include "Octree.h"
#include "V3Records.h"
#include "VolumePalette.h"
#include "VolumeParam.h"

struct RenderVolume
{
    bool stale;
    Octree octree;
    V3VolumeData volume; // slices null: no volume
    V3VolumeMark mark;   // planes null: no usable mark (nothing is drawn)
    VolumeParam geometry;
    VolumePalette palette; // the table record; entries stay the caller's
};

// Copies the volume, builds its geometry and octree; stale. False, with the
// record released, for a volume that cannot be rendered or an octree that
// cannot be made.
bool LoadRenderVolume(RenderVolume& target, const V3VolumeData& volume);

// Frees the octree; no volume, mark or table.
void ReleaseRenderVolume(RenderVolume& target);

// Keeps a mark of the volume's dimensions with every plane present; any
// other mark is kept as none.
void SetRenderMark(RenderVolume& target, const V3VolumeMark& mark);

// Reclassifies the octree of a stale volume by its mark and the table, and
// recomputes its box of visible content.
void RefreshRenderVolume(RenderVolume& target, const VolumePalette& table, int maxThreads);

// What the rays of a volume read, classified by the given table.
RayScene SceneOf(const RenderVolume& target, const VolumePalette& table);
