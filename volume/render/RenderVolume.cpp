/*
 * Manages one renderer volume's record: loading it with its geometry and octree, releasing it,
 * keeping its mark and refreshing a stale octree. A loaded volume starts stale.
 * RefreshRenderVolume classifies the octree by the mark and the table, and only when the volume is
 * stale.
 */
#include "RenderVolume.h"

#include <cstring>

#include "OctreeBuild.h"
#include "OctreeVisibility.h"
#include "VolumeGeometry.h"

bool LoadRenderVolume(RenderVolume& target, const V3VolumeData& volume)
{
    // The old octree goes first, so a failed load leaves an empty record.
    ReleaseRenderVolume(target);
    if (!IsRenderableVolume(volume))
        return false;
    target.volume = volume;
    BuildVolumeParam(volume, target.geometry);
    if (!InitBrickOctree(volume, target.octree) || !BuildBrickOctree(volume, target.octree)) {
        ReleaseRenderVolume(target);
        return false;
    }
    // The volume starts stale, so the first render classifies its octree.
    target.stale = true;
    return true;
}

void ReleaseRenderVolume(RenderVolume& target)
{
    FreeBrickOctree(target.octree);
    // The octree is freed before the whole record is zeroed, because zeroing drops its pointers.
    std::memset(&target, 0, sizeof target);
}

void SetRenderMark(RenderVolume& target, const V3VolumeMark& mark)
{
    std::memset(&target.mark, 0, sizeof target.mark);
    const V3VolumeData& volume = target.volume;
    // A mark that does not fit the volume is kept as none.
    if (MarkFits(mark, volume.dimX, volume.dimY, volume.dimZ))
        target.mark = mark;
}

void RefreshRenderVolume(RenderVolume& target, const VolumePalette& table, int maxThreads)
{
    if (!target.stale)
        return;
    UpdateBrickVisibility(target.mark, table, target.octree, maxThreads);
    // The content box is recomputed after visibility, since it is taken from the classified
    // octree.
    ComputeVisibleContentBox(target.volume, target.octree, target.geometry.contentCorners);
    target.stale = false;
}

RayScene SceneOf(const RenderVolume& target, const VolumePalette& table)
{
    return {&target.volume, &target.mark, &target.geometry, &table, &target.octree};
}
