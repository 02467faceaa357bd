#include "view3d/control/VolumeFromSeries.h"

#include "core/graphics/Vector3.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IImageData.h>

#include <new>

namespace {

// The record of a volume of columns x rows x depth slices: spacing, origin and
// orientation from the first slice's spacing, position and orientation and the second
// slice's position.
V3VolumeData MakeRecord(int columns, int rows, int depth, const double* spacing, const double* position0,
                        const double* orientation, const double* position1)
{
    Vector3 step = Vector3::From(position1) - Vector3::From(position0);
    const double length = step.Length();
    Normalize(step); // two slices at one place leave the direction zero
    V3VolumeData volume{};
    volume.dimX = columns;
    volume.dimY = rows;
    volume.dimZ = depth;
    volume.spacing[0] = float(spacing[1]);
    volume.spacing[1] = float(spacing[0]);
    volume.spacing[2] = float(length);
    for (int i = 0; i < 3; ++i)
        volume.origin[i] = float(position0[i]);
    for (int i = 0; i < 6; ++i)
        volume.orientation[i] = float(orientation[i]);
    volume.orientation[6] = float(step.x);
    volume.orientation[7] = float(step.y);
    volume.orientation[8] = float(step.z);
    return volume;
}

// The decoded grey frame 0 of an object of the given size; null otherwise.
int16_t* SliceOf(IGXDcmObject* object, int columns, int rows)
{
    if (!object || object->GetColumns() != columns || object->GetRows() != rows)
        return nullptr;
    IImageData* data = object->GetImageData();
    if (!data || data->IsRGB() || data->GetColumns() != columns || data->GetRows() != rows)
        return nullptr;
    return reinterpret_cast<int16_t*>(data->GetPixelData(0));
}

bool BuildFromSlices(IGXDcmSeries* series, int count, V3VolumeData& volume, std::vector<int16_t*>& sliceTable)
{
    IGXDcmObject* first = series->GetObjectAt(0);
    IGXDcmObject* second = series->GetObjectAt(1);
    if (!first || !second)
        return false;
    const double* spacing = first->GetPixelSpacing();
    const double* position0 = first->GetImagePositionPatient();
    const double* position1 = second->GetImagePositionPatient();
    const double* orientation = first->GetImageOrientationPatient();
    if (!spacing || !position0 || !position1 || !orientation)
        return false;
    const int columns = first->GetColumns();
    const int rows = first->GetRows();
    std::vector<int16_t*> table(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        table[size_t(i)] = SliceOf(series->GetObjectAt(i), columns, rows);
        // The engines read every slice in full: a missing or shorter one refuses the series.
        if (!table[size_t(i)])
            return false;
    }
    V3VolumeData built = MakeRecord(columns, rows, count, spacing, position0, orientation, position1);
    sliceTable.swap(table);
    built.slices = sliceTable.data();
    volume = built;
    return true;
}

// The frames of an object copied one after the other into frames, and a table of where each
// starts; false when the memory cannot be had or no frame has grey pixels.
bool CopyFrames(IImageData& data, int count, size_t frameSize, std::vector<int16_t>& frames,
                std::vector<int16_t*>& table)
{
    try {
        frames.assign(frameSize * size_t(count), 0);
        table.assign(size_t(count), nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool anyCopied = false;
    for (int i = 0; i < count; ++i) {
        table[size_t(i)] = frames.data() + frameSize * size_t(i);
        // A frame that cannot be copied stays zero.
        anyCopied |= data.CopyPixelData(reinterpret_cast<short*>(table[size_t(i)]), unsigned(frameSize), i);
    }
    return anyCopied;
}

bool BuildFromFrames(IGXDcmObject* object, V3VolumeData& volume, std::vector<int16_t*>& sliceTable,
                     std::vector<int16_t>& ownedFrames)
{
    int frames = 0;
    double position0[3], position1[3], orientation[6], spacing[2];
    if (!object || !object->GetFrameNumber(frames) || frames <= 1 ||
        !object->GetImagePositionPatient(position0, 0) || !object->GetImagePositionPatient(position1, 1) ||
        !object->GetImageOrientationPatient(orientation, 0) || !object->GetPixelSpacing(spacing, 0))
        return false;
    // Colour frames have no grey values to copy.
    IImageData* data = object->GetImageData();
    if (!data || data->IsRGB())
        return false;
    const int columns = object->GetColumns();
    const int rows = object->GetRows();
    std::vector<int16_t> copy;
    std::vector<int16_t*> table;
    if (!CopyFrames(*data, frames, size_t(columns) * size_t(rows), copy, table))
        return false;
    V3VolumeData built = MakeRecord(columns, rows, frames, spacing, position0, orientation, position1);
    ownedFrames.swap(copy);
    sliceTable.swap(table);
    built.slices = sliceTable.data();
    volume = built;
    return true;
}

} // namespace

bool BuildVolumeFromSeries(IGXDcmSeries* series, V3VolumeData& volume, std::vector<int16_t*>& sliceTable,
                           std::vector<int16_t>& ownedFrames)
{
    if (!series)
        return false;
    const int count = series->GetObjectCount();
    if (count >= 2)
        return BuildFromSlices(series, count, volume, sliceTable);
    if (count == 1)
        return BuildFromFrames(series->GetObjectAt(0), volume, sliceTable, ownedFrames);
    return false;
}
