#include "view3d/control/VolumeFromSeries.h"

#include "view3d/control/SliceStack.h"

#include <algorithm>
#include <utility>

bool BuildVolumeFromSeries(IGXDcmSeries* series, V3VolumeData& volume, VolumeVoxels& voxels,
                           VolumeRefusal* refusal)
{
    VolumeRefusal unused;
    VolumeRefusal& why = refusal ? *refusal : unused;
    SliceStack stack;
    if (!MakeSliceStack(series, stack, &why))
        return false;
    const V3VolumeData& geometry = stack.geometry;
    // A frame of a multi-frame object that cannot be read stays zero; a single frame that
    // cannot be read refuses the series, since the engines read every slice in full.
    const bool multiFrame = std::any_of(stack.slices.begin(), stack.slices.end(),
                                        [](const SliceRef& slice) { return slice.frame != 0; });
    const int needed = multiFrame ? 1 : int(stack.slices.size());
    VolumeVoxels filled;
    if (!FillVolumeVoxels(stack.slices, geometry.dimX, geometry.dimY, filled, &why))
        return false;
    if (filled.decodedSlices < needed) {
        why = VolumeRefusal::NotGrey;
        return false;
    }
    voxels = std::move(filled);
    volume = geometry;
    volume.slices = voxels.slices.data();
    return true;
}
