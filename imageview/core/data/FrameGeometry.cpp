#include "FrameGeometry.h"

#include "DcmTags.h"

#include <GXDcmDataset.h>
#include <GXDcmFrameLevels.h>

namespace {

// All values of an element from the first level that has its first value.
void ReadFromFirstLevel(const std::vector<GXDcmDataset*>& levels, unsigned long tag, double* values,
                        unsigned long count)
{
    for (const GXDcmDataset* level : levels) {
        if (level->GetFloat64(tag, values[0], 0)) {
            for (unsigned long i = 1; i < count; ++i)
                level->GetFloat64(tag, values[i], i);
            return;
        }
    }
}

} // namespace

bool ReadNumberOfFrames(const GXDcmDataset& dataset, int& frames)
{
    return dataset.GetInt32(DcmTag::NumberOfFrames, frames);
}

void ReadFrameGeometry(GXDcmDataset& dataset, unsigned long frame, FrameGeometry& geometry)
{
    const std::vector<GXDcmDataset*> window =
        GXDcmFrameLevels::ValueLevels(dataset, frame, DcmTag::FrameVOILUTSequence);
    for (const GXDcmDataset* level : window) {
        if (level->GetFloat64(DcmTag::WindowCenter, geometry.windowCentre)) {
            level->GetFloat64(DcmTag::WindowWidth, geometry.windowWidth);
            break;
        }
    }
    ReadFromFirstLevel(GXDcmFrameLevels::ValueLevels(dataset, frame, DcmTag::PixelMeasuresSequence),
                       DcmTag::PixelSpacing, geometry.spacing, 2);
    ReadFromFirstLevel(GXDcmFrameLevels::ValueLevels(dataset, frame, DcmTag::PlanePositionSequence),
                       DcmTag::ImagePositionPatient, geometry.position, 3);
    ReadFromFirstLevel(GXDcmFrameLevels::ValueLevels(dataset, frame, DcmTag::PlaneOrientationSequence),
                       DcmTag::ImageOrientationPatient, geometry.orientation, 6);
}
