#include "FrameGeometry.h"

#include "DcmTags.h"
#include "core/graphics/Vector3.h"

#include <GXDcmDataset.h>
#include <GXDcmFrameLevels.h>

#include <cmath>

namespace {

const double directionTolerance = 1e-3;
const double largestCoordinate = 1e5; // mm
const double smallestSpacing = 1e-4;  // mm
const double largestSpacing = 1e3;    // mm

bool IsUnit(const double* direction)
{
    return std::fabs(Vector3::From(direction).Length() - 1.0) <= directionTolerance;
}

// All values of an element from the first level that has it with a value, and whether all
// of them could be read there; false, with values untouched, when no level has it.
bool ReadFromFirstLevel(const std::vector<GXDcmDataset*>& levels, unsigned long tag, double* values,
                        unsigned long count, bool& complete)
{
    for (const GXDcmDataset* level : levels) {
        if (level->TagExistsWithValue(tag)) {
            complete = true;
            for (unsigned long i = 0; i < count; ++i)
                complete = level->GetFloat64(tag, values[i], i) && complete;
            return true;
        }
    }
    return false;
}

// Reads one geometry element into values; present tells whether it is usable.
void ReadGeometryElement(GXDcmDataset& dataset, unsigned long frame, unsigned long sequence,
                         unsigned long tag, double* values, unsigned long count,
                         bool (*sensible)(const double*), bool& present)
{
    bool complete = false;
    if (ReadFromFirstLevel(GXDcmFrameLevels::ValueLevels(dataset, frame, sequence), tag, values, count,
                           complete))
        present = complete && sensible(values);
}

} // namespace

bool IsPlaneOrientation(const double* orientation)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(orientation[i]))
            return false;
    return IsUnit(orientation) && IsUnit(orientation + 3) &&
           std::fabs(Dot(Vector3::From(orientation), Vector3::From(orientation + 3))) <= directionTolerance;
}

bool IsPatientPosition(const double* position)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(position[i]) <= largestCoordinate))
            return false;
    return true;
}

bool IsPixelSpacing(const double* spacing)
{
    for (int i = 0; i < 2; ++i)
        if (!(spacing[i] >= smallestSpacing && spacing[i] <= largestSpacing))
            return false;
    return true;
}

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
    ReadGeometryElement(dataset, frame, DcmTag::PixelMeasuresSequence, DcmTag::PixelSpacing, geometry.spacing,
                        2, IsPixelSpacing, geometry.hasSpacing);
    ReadGeometryElement(dataset, frame, DcmTag::PlanePositionSequence, DcmTag::ImagePositionPatient,
                        geometry.position, 3, IsPatientPosition, geometry.hasPosition);
    ReadGeometryElement(dataset, frame, DcmTag::PlaneOrientationSequence, DcmTag::ImageOrientationPatient,
                        geometry.orientation, 6, IsPlaneOrientation, geometry.hasOrientation);
}
