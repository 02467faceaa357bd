#include "view3d/control/VolumeFromSeries.h"

#include "view3d/control/SliceStack.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IImageData.h>

#include <algorithm>
#include <new>

namespace {

// The decoded grey frame of a slice of the given size; null otherwise.
int16_t* SliceOf(const SliceRef& slice, int columns, int rows)
{
    IGXDcmObject* object = slice.object;
    IImageData* data = object->GetImageData();
    if (!data || data->IsRGB() || data->GetColumns() != columns || data->GetRows() != rows)
        return nullptr;
    return reinterpret_cast<int16_t*>(data->GetPixelData(slice.frame));
}

bool BuildFromSlices(const SliceStack& stack, V3VolumeData& volume, std::vector<int16_t*>& sliceTable)
{
    const V3VolumeData& geometry = stack.geometry;
    std::vector<int16_t*> table(stack.slices.size(), nullptr);
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = SliceOf(stack.slices[i], geometry.dimX, geometry.dimY);
        // The engines read every slice in full: a missing or shorter one refuses the series.
        if (!table[i])
            return false;
    }
    sliceTable.swap(table);
    volume = geometry;
    volume.slices = sliceTable.data();
    return true;
}

// The frames of the stack copied one after the other into frames, and a table of where each
// starts; false when the memory cannot be had, an object has colour frames or no frame has
// grey pixels.
bool CopyFrames(const std::vector<SliceRef>& slices, size_t frameSize, std::vector<int16_t>& frames,
                std::vector<int16_t*>& table)
{
    try {
        frames.assign(frameSize * slices.size(), 0);
        table.assign(slices.size(), nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool anyCopied = false;
    for (size_t i = 0; i < slices.size(); ++i) {
        IImageData* data = slices[i].object->GetImageData();
        if (!data || data->IsRGB())
            return false;
        table[i] = frames.data() + frameSize * i;
        // A frame that cannot be copied stays zero.
        anyCopied |=
            data->CopyPixelData(reinterpret_cast<short*>(table[i]), unsigned(frameSize), slices[i].frame);
    }
    return anyCopied;
}

bool BuildFromFrames(const SliceStack& stack, V3VolumeData& volume, std::vector<int16_t*>& sliceTable,
                     std::vector<int16_t>& ownedFrames)
{
    const V3VolumeData& geometry = stack.geometry;
    std::vector<int16_t> copy;
    std::vector<int16_t*> table;
    if (!CopyFrames(stack.slices, size_t(geometry.dimX) * size_t(geometry.dimY), copy, table))
        return false;
    ownedFrames.swap(copy);
    sliceTable.swap(table);
    volume = geometry;
    volume.slices = sliceTable.data();
    return true;
}

} // namespace

bool BuildVolumeFromSeries(IGXDcmSeries* series, V3VolumeData& volume, std::vector<int16_t*>& sliceTable,
                           std::vector<int16_t>& ownedFrames)
{
    SliceStack stack;
    if (!MakeSliceStack(series, stack))
        return false;
    // Frames of multi-frame objects are copied; single frames are borrowed.
    const bool multiFrame = std::any_of(stack.slices.begin(), stack.slices.end(),
                                        [](const SliceRef& slice) { return slice.frame != 0; });
    return multiFrame ? BuildFromFrames(stack, volume, sliceTable, ownedFrames)
                      : BuildFromSlices(stack, volume, sliceTable);
}
