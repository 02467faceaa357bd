#include "FrameGeometry.h"

#include "DcmTags.h"

#include <GXDcmDataset.h>

namespace {

void ReadValues(const GXDcmDataset& dataset, unsigned long tag, double* values, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i)
        dataset.GetFloat64(tag, values[i], i);
}

GXDcmDataset* FirstItem(GXDcmDataset& dataset, unsigned long sequence)
{
    GXDcmDataset* item = nullptr;
    return dataset.GetSequenceItem(sequence, item, 0) ? item : nullptr;
}

// One level of the rescale rule: the slope where present, success when the intercept is.
bool ReadRescaleAt(const GXDcmDataset* level, double& intercept, double& slope)
{
    if (!level)
        return false;
    level->GetFloat64(DcmTag::RescaleSlope, slope);
    return level->GetFloat64(DcmTag::RescaleIntercept, intercept);
}

} // namespace

void ReadTopLevelGeometry(GXDcmDataset& dataset, FrameGeometry& geometry)
{
    dataset.GetFloat64(DcmTag::WindowCenter, geometry.windowCentre);
    dataset.GetFloat64(DcmTag::WindowWidth, geometry.windowWidth);
    ReadValues(dataset, DcmTag::PixelSpacing, geometry.spacing, 2);
    ReadValues(dataset, DcmTag::ImageOrientationPatient, geometry.orientation, 6);
    ReadValues(dataset, DcmTag::ImagePositionPatient, geometry.position, 3);
}

void ReadFunctionalGroupGeometry(GXDcmDataset& group, FrameGeometry& geometry)
{
    if (const GXDcmDataset* voi = FirstItem(group, DcmTag::FrameVOILUTSequence)) {
        voi->GetFloat64(DcmTag::WindowCenter, geometry.windowCentre);
        voi->GetFloat64(DcmTag::WindowWidth, geometry.windowWidth);
    }
    if (const GXDcmDataset* measures = FirstItem(group, DcmTag::PixelMeasuresSequence))
        ReadValues(*measures, DcmTag::PixelSpacing, geometry.spacing, 2);
    if (const GXDcmDataset* position = FirstItem(group, DcmTag::PlanePositionSequence))
        ReadValues(*position, DcmTag::ImagePositionPatient, geometry.position, 3);
    if (const GXDcmDataset* orientation = FirstItem(group, DcmTag::PlaneOrientationSequence))
        ReadValues(*orientation, DcmTag::ImageOrientationPatient, geometry.orientation, 6);
}

bool ReadNumberOfFrames(const GXDcmDataset& dataset, int& frames)
{
    return dataset.GetInt32(DcmTag::NumberOfFrames, frames);
}

GXDcmDataset* PerFrameGroup(GXDcmDataset& dataset, unsigned long frame)
{
    GXDcmDataset* item = nullptr;
    return dataset.GetSequenceItem(DcmTag::PerFrameFunctionalGroupsSequence, item, frame) ? item : nullptr;
}

GXDcmDataset* SharedGroup(GXDcmDataset& dataset)
{
    return FirstItem(dataset, DcmTag::SharedFunctionalGroupsSequence);
}

bool ReadRescale(GXDcmDataset& dataset, unsigned long frame, double& intercept, double& slope)
{
    int frames = 0;
    if (ReadNumberOfFrames(dataset, frames)) {
        for (GXDcmDataset* group : {PerFrameGroup(dataset, frame), SharedGroup(dataset)}) {
            if (group &&
                ReadRescaleAt(FirstItem(*group, DcmTag::PixelValueTransformationSequence), intercept, slope))
                return true;
        }
    }
    if (ReadRescaleAt(&dataset, intercept, slope))
        return true;
    intercept = 0.0;
    slope = 1.0;
    return false;
}
