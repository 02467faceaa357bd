#include "view3d/control/SliceStack.h"

#include "core/graphics/Vector3.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IImageData.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The smallest volume the engines can draw: their sampling stays 1.1 voxels inside each face.
const int minimumVoxels = 4;
// Directions of parallel slices differ by less than this (about 0.06 degrees).
const double directionTolerance = 1e-3;
// Pixel spacings of one stack differ by less than this fraction.
const double spacingTolerance = 0.01;
// Each step between neighbouring slices lies within this fraction of the mean step's length.
const double stepTolerance = 0.1;
// The mean step makes at most 60 degrees with the normal of the planes.
const double smallestNormalShare = 0.5;

struct Frame
{
    SliceRef ref;
    int instanceNumber;
    int seriesIndex;
    double orientation[6];
    double position[3];
    double spacing[2];
    double height = 0.0; // position along the normal of the first frame's plane
};

bool ReadFrame(IGXDcmObject* object, int seriesIndex, int frame, Frame& out)
{
    out.ref = SliceRef{object, frame};
    out.instanceNumber = object->GetInstanceNumber();
    out.seriesIndex = seriesIndex;
    return object->GetImageOrientationPatient(out.orientation, frame) &&
           object->GetImagePositionPatient(out.position, frame) &&
           object->GetPixelSpacing(out.spacing, frame);
}

// Every frame of every object with its geometry; false when one has no pixel data or geometry.
bool ReadFrames(IGXDcmSeries& series, std::vector<Frame>& frames)
{
    const int count = series.GetObjectCount();
    for (int i = 0; i < count; ++i) {
        IGXDcmObject* object = series.GetObjectAt(i);
        IImageData* data = object ? object->GetImageData() : nullptr;
        const int frameCount = data ? (unsigned short)data->GetFrameCount() : 0;
        if (frameCount == 0)
            return false;
        for (int f = 0; f < frameCount; ++f) {
            frames.push_back(Frame{});
            if (!ReadFrame(object, i, f, frames.back()))
                return false;
        }
    }
    return !frames.empty();
}

bool Near(const double* a, const double* b, int count, double tolerance)
{
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

// Same size, same pixel spacing and parallel planes as the first frame.
bool MatchesFirst(const Frame& frame, const Frame& first)
{
    const IGXDcmObject* object = frame.ref.object;
    const IGXDcmObject* firstObject = first.ref.object;
    return object->GetColumns() == firstObject->GetColumns() && object->GetRows() == firstObject->GetRows() &&
           Near(frame.orientation, first.orientation, 6, directionTolerance) &&
           Near(frame.spacing, first.spacing, 2,
                spacingTolerance * std::min(first.spacing[0], first.spacing[1]));
}

// The mean step from one slice to the next of frames in order; false when the steps are
// not regular.
bool RegularStep(const std::vector<Frame>& frames, Vector3 normal, Vector3& meanStep)
{
    const Vector3 first = Vector3::From(frames.front().position);
    meanStep = (Vector3::From(frames.back().position) - first) * (1.0 / double(frames.size() - 1));
    const double length = meanStep.Length();
    if (!(length > 0.0) || Dot(meanStep, normal) < smallestNormalShare * length)
        return false;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Vector3 step = Vector3::From(frames[i].position) - Vector3::From(frames[i - 1].position);
        if (!((step - meanStep).Length() <= stepTolerance * length))
            return false;
    }
    return true;
}

} // namespace

bool MakeSliceStack(IGXDcmSeries* series, SliceStack& stack)
{
    std::vector<Frame> frames;
    if (!series || !ReadFrames(*series, frames))
        return false;
    const Frame& first = frames.front();
    const int columns = first.ref.object->GetColumns();
    const int rows = first.ref.object->GetRows();
    if (columns < minimumVoxels || rows < minimumVoxels || frames.size() < size_t(minimumVoxels))
        return false;
    for (const Frame& frame : frames)
        if (!MatchesFirst(frame, first))
            return false;

    const Vector3 row = Vector3::From(first.orientation);
    const Vector3 column = Vector3::From(first.orientation + 3);
    Vector3 normal = Cross(row, column);
    if (!Normalize(normal))
        return false;
    for (Frame& frame : frames)
        frame.height = Dot(Vector3::From(frame.position), normal);
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
        return std::tie(a.height, a.instanceNumber, a.seriesIndex, a.ref.frame) <
               std::tie(b.height, b.instanceNumber, b.seriesIndex, b.ref.frame);
    });
    Vector3 step;
    if (!RegularStep(frames, normal, step))
        return false;

    SliceStack built;
    V3VolumeData& volume = built.geometry;
    volume.dimX = columns;
    volume.dimY = rows;
    volume.dimZ = int(frames.size());
    volume.spacing[0] = float(frames.front().spacing[1]);
    volume.spacing[1] = float(frames.front().spacing[0]);
    volume.spacing[2] = float(step.Length());
    Vector3 direction = step;
    Normalize(direction);
    const double slice[3] = {direction.x, direction.y, direction.z};
    for (int i = 0; i < 3; ++i) {
        volume.origin[i] = float(frames.front().position[i]);
        volume.orientation[i] = float(frames.front().orientation[i]);
        volume.orientation[3 + i] = float(frames.front().orientation[3 + i]);
        volume.orientation[6 + i] = float(slice[i]);
    }
    for (const Frame& frame : frames)
        built.slices.push_back(frame.ref);
    stack = std::move(built);
    return true;
}
