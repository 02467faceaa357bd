/*
 * Finds where a frame of a multi-frame dataset may hold its values, most specific first: the
 * frame's item of the per-frame functional groups, the first item of the shared functional groups,
 * then the dataset itself. ReadRescale takes the first of these levels that has a rescale
 * intercept.
 */
#include "GXDcmFrameLevels.h"

#include "GXDcmDataset.h"

namespace {

const unsigned long NumberOfFrames = 0x00280008;
const unsigned long SharedFunctionalGroupsSequence = 0x52009229;
const unsigned long PerFrameFunctionalGroupsSequence = 0x52009230;
const unsigned long PixelValueTransformationSequence = 0x00289145;
const unsigned long RescaleIntercept = 0x00281052;
const unsigned long RescaleSlope = 0x00281053;

GXDcmDataset* FirstItem(GXDcmDataset& dataset, unsigned long sequence)
{
    GXDcmDataset* item = nullptr;
    return dataset.GetSequenceItem(sequence, item, 0) ? item : nullptr;
}

} // namespace

std::vector<GXDcmDataset*> GXDcmFrameLevels::FunctionalGroups(GXDcmDataset& dataset, unsigned long frame)
{
    std::vector<GXDcmDataset*> groups;
    int frames = 0;
    // Without Number of Frames the dataset is not taken as multi-frame: no functional group is
    // looked at, and only the dataset level remains.
    if (!dataset.GetInt32(NumberOfFrames, frames))
        return groups;
    GXDcmDataset* perFrame = nullptr;
    if (dataset.GetSequenceItem(PerFrameFunctionalGroupsSequence, perFrame, frame))
        groups.push_back(perFrame);
    if (GXDcmDataset* shared = FirstItem(dataset, SharedFunctionalGroupsSequence))
        groups.push_back(shared);
    return groups;
}

std::vector<GXDcmDataset*> GXDcmFrameLevels::ValueLevels(GXDcmDataset& dataset, unsigned long frame,
                                                         unsigned long sequence)
{
    std::vector<GXDcmDataset*> levels;
    for (GXDcmDataset* group : FunctionalGroups(dataset, frame)) {
        if (GXDcmDataset* item = FirstItem(*group, sequence))
            levels.push_back(item);
    }
    levels.push_back(&dataset);
    return levels;
}

bool GXDcmFrameLevels::ReadRescale(GXDcmDataset& dataset, unsigned long frame, double& intercept,
                                   double& slope)
{
    for (const GXDcmDataset* level : ValueLevels(dataset, frame, PixelValueTransformationSequence)) {
        // Read before the intercept test, so a level without an intercept may still set the slope,
        // which a later level overwrites only when it has one.
        level->GetFloat64(RescaleSlope, slope);
        if (level->GetFloat64(RescaleIntercept, intercept))
            return true;
    }
    intercept = 0.0;
    slope = 1.0;
    return false;
}
