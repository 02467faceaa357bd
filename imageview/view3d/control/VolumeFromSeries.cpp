#include "view3d/control/VolumeFromSeries.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IImageData.h>

#include <cmath>

namespace {

// Spacing, origin and orientation from the first slice's spacing, position and
// orientation and the second slice's position.
void FillGeometry(const double* spacing, const double* position0, const double* orientation,
                  const double* position1, V3VolumeData& volume)
{
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = position1[i] - position0[i];
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0) {
        for (double& v : d)
            v /= length;
    }
    volume.spacing[0] = float(spacing[1]);
    volume.spacing[1] = float(spacing[0]);
    volume.spacing[2] = float(length);
    for (int i = 0; i < 3; ++i)
        volume.origin[i] = float(position0[i]);
    for (int i = 0; i < 6; ++i)
        volume.orientation[i] = float(orientation[i]);
    for (int i = 0; i < 3; ++i)
        volume.orientation[6 + i] = float(d[i]);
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
    V3VolumeData built{};
    built.dimX = columns;
    built.dimY = rows;
    built.dimZ = count;
    FillGeometry(spacing, position0, orientation, position1, built);
    sliceTable.swap(table);
    built.slices = sliceTable.data();
    volume = built;
    return true;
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
    IImageData* data = object->GetImageData();
    if (!data)
        return false;
    const int columns = object->GetColumns();
    const int rows = object->GetRows();
    const size_t frameSize = size_t(columns) * size_t(rows);
    std::vector<int16_t> copy(frameSize * size_t(frames), 0);
    std::vector<int16_t*> table(size_t(frames), nullptr);
    for (int i = 0; i < frames; ++i) {
        table[size_t(i)] = copy.data() + frameSize * size_t(i);
        // A frame that cannot be copied stays zero.
        data->CopyPixelData(reinterpret_cast<short*>(table[size_t(i)]), unsigned(frameSize), i);
    }
    V3VolumeData built{};
    built.dimX = columns;
    built.dimY = rows;
    built.dimZ = frames;
    FillGeometry(spacing, position0, orientation, position1, built);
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
