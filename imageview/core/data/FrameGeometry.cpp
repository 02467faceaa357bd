#include "FrameGeometry.h"

#include "DcmTags.h"

#include <GXDcmDataset.h>

namespace {

GXDcmDataset* FirstItem(GXDcmDataset& dataset, unsigned long sequence)
{
    GXDcmDataset* item = nullptr;
    return dataset.GetSequenceItem(sequence, item, 0) ? item : nullptr;
}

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

// One level of the rescale rule: the slope where present, success when the intercept is.
bool ReadRescaleAt(const GXDcmDataset& level, double& intercept, double& slope)
{
    level.GetFloat64(DcmTag::RescaleSlope, slope);
    return level.GetFloat64(DcmTag::RescaleIntercept, intercept);
}

} // namespace

bool ReadNumberOfFrames(const GXDcmDataset& dataset, int& frames)
{
    return dataset.GetInt32(DcmTag::NumberOfFrames, frames);
}

std::vector<GXDcmDataset*> FunctionalGroups(GXDcmDataset& dataset, unsigned long frame)
{
    std::vector<GXDcmDataset*> groups;
    int frames = 0;
    if (!ReadNumberOfFrames(dataset, frames))
        return groups;
    GXDcmDataset* perFrame = nullptr;
    if (dataset.GetSequenceItem(DcmTag::PerFrameFunctionalGroupsSequence, perFrame, frame))
        groups.push_back(perFrame);
    if (GXDcmDataset* shared = FirstItem(dataset, DcmTag::SharedFunctionalGroupsSequence))
        groups.push_back(shared);
    return groups;
}

std::vector<GXDcmDataset*> FrameValueLevels(GXDcmDataset& dataset, unsigned long frame, unsigned long sequence)
{
    std::vector<GXDcmDataset*> levels;
    for (GXDcmDataset* group : FunctionalGroups(dataset, frame)) {
        if (GXDcmDataset* item = FirstItem(*group, sequence))
            levels.push_back(item);
    }
    levels.push_back(&dataset);
    return levels;
}

void ReadFrameGeometry(GXDcmDataset& dataset, unsigned long frame, FrameGeometry& geometry)
{
    const std::vector<GXDcmDataset*> window = FrameValueLevels(dataset, frame, DcmTag::FrameVOILUTSequence);
    for (const GXDcmDataset* level : window) {
        if (level->GetFloat64(DcmTag::WindowCenter, geometry.windowCentre)) {
            level->GetFloat64(DcmTag::WindowWidth, geometry.windowWidth);
            break;
        }
    }
    ReadFromFirstLevel(FrameValueLevels(dataset, frame, DcmTag::PixelMeasuresSequence), DcmTag::PixelSpacing,
                       geometry.spacing, 2);
    ReadFromFirstLevel(FrameValueLevels(dataset, frame, DcmTag::PlanePositionSequence),
                       DcmTag::ImagePositionPatient, geometry.position, 3);
    ReadFromFirstLevel(FrameValueLevels(dataset, frame, DcmTag::PlaneOrientationSequence),
                       DcmTag::ImageOrientationPatient, geometry.orientation, 6);
}

bool ReadRescale(GXDcmDataset& dataset, unsigned long frame, double& intercept, double& slope)
{
    for (const GXDcmDataset* level : FrameValueLevels(dataset, frame, DcmTag::PixelValueTransformationSequence)) {
        if (ReadRescaleAt(*level, intercept, slope))
            return true;
    }
    intercept = 0.0;
    slope = 1.0;
    return false;
}
