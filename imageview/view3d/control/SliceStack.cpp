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

VolumeRefusal ReadFrame(IGXDcmObject* object, int seriesIndex, int frame, Frame& out)
{
    out.ref = SliceRef{object, frame};
    out.instanceNumber = object->GetInstanceNumber();
    out.seriesIndex = seriesIndex;
    if (!object->GetImageOrientationPatient(out.orientation, frame))
        return VolumeRefusal::NoOrientation;
    if (!object->GetImagePositionPatient(out.position, frame))
        return VolumeRefusal::NoPosition;
    if (!object->GetPixelSpacing(out.spacing, frame))
        return VolumeRefusal::NoPixelSpacing;
    return VolumeRefusal::None;
}

// Every frame of every object with its geometry; why not when one has no pixel data or geometry.
VolumeRefusal ReadFrames(IGXDcmSeries& series, std::vector<Frame>& frames)
{
    const int count = series.GetObjectCount();
    for (int i = 0; i < count; ++i) {
        IGXDcmObject* object = series.GetObjectAt(i);
        IImageData* data = object ? object->GetImageData() : nullptr;
        const int frameCount = data ? (unsigned short)data->GetFrameCount() : 0;
        if (frameCount == 0)
            return VolumeRefusal::NoPixelData;
        for (int f = 0; f < frameCount; ++f) {
            frames.push_back(Frame{});
            const VolumeRefusal refusal = ReadFrame(object, i, f, frames.back());
            if (refusal != VolumeRefusal::None)
                return refusal;
        }
    }
    return frames.empty() ? VolumeRefusal::NoImages : VolumeRefusal::None;
}

bool Near(const double* a, const double* b, int count, double tolerance)
{
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

// Same size, parallel planes and same pixel spacing as the first frame, or why not.
VolumeRefusal MatchFirst(const Frame& frame, const Frame& first)
{
    const IGXDcmObject* object = frame.ref.object;
    const IGXDcmObject* firstObject = first.ref.object;
    if (object->GetColumns() != firstObject->GetColumns() || object->GetRows() != firstObject->GetRows())
        return VolumeRefusal::SizesDiffer;
    if (!Near(frame.orientation, first.orientation, 6, directionTolerance))
        return VolumeRefusal::NotParallel;
    if (!Near(frame.spacing, first.spacing, 2, spacingTolerance * std::min(first.spacing[0], first.spacing[1])))
        return VolumeRefusal::PixelSpacingsDiffer;
    return VolumeRefusal::None;
}

// The mean step from one slice to the next of frames in order, or why the steps are not
// regular.
VolumeRefusal RegularStep(const std::vector<Frame>& frames, Vector3 normal, Vector3& meanStep)
{
    const Vector3 first = Vector3::From(frames.front().position);
    meanStep = (Vector3::From(frames.back().position) - first) * (1.0 / double(frames.size() - 1));
    const double length = meanStep.Length();
    if (!(length > 0.0))
        return VolumeRefusal::OnePosition;
    if (Dot(meanStep, normal) < smallestNormalShare * length)
        return VolumeRefusal::NotStacked;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Vector3 step = Vector3::From(frames[i].position) - Vector3::From(frames[i - 1].position);
        if (!((step - meanStep).Length() <= stepTolerance * length))
            return VolumeRefusal::NotEvenlySpaced;
    }
    return VolumeRefusal::None;
}

} // namespace

bool MakeSliceStack(IGXDcmSeries* series, SliceStack& stack, VolumeRefusal* refusal)
{
    VolumeRefusal unused;
    VolumeRefusal& why = refusal ? *refusal : unused;
    why = VolumeRefusal::NoImages;
    std::vector<Frame> frames;
    if (!series || (why = ReadFrames(*series, frames)) != VolumeRefusal::None)
        return false;
    const Frame& first = frames.front();
    const int columns = first.ref.object->GetColumns();
    const int rows = first.ref.object->GetRows();
    why = columns < minimumVoxels || rows < minimumVoxels ? VolumeRefusal::ImagesTooSmall
          : frames.size() < size_t(minimumVoxels)         ? VolumeRefusal::TooFewSlices
                                                          : VolumeRefusal::None;
    for (size_t i = 1; i < frames.size() && why == VolumeRefusal::None; ++i)
        why = MatchFirst(frames[i], first);
    if (why != VolumeRefusal::None)
        return false;

    const Vector3 row = Vector3::From(first.orientation);
    const Vector3 column = Vector3::From(first.orientation + 3);
    Vector3 normal = Cross(row, column);
    if (!Normalize(normal)) {
        why = VolumeRefusal::NoOrientation;
        return false;
    }
    for (Frame& frame : frames)
        frame.height = Dot(Vector3::From(frame.position), normal);
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
        return std::tie(a.height, a.instanceNumber, a.seriesIndex, a.ref.frame) <
               std::tie(b.height, b.instanceNumber, b.seriesIndex, b.ref.frame);
    });
    Vector3 step;
    if ((why = RegularStep(frames, normal, step)) != VolumeRefusal::None)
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
