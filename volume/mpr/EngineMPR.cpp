/*
 * Keeps three reslicing planes (axial, coronal, sagittal) over one loaded volume and turns
 * requests into rasters that RenderMPR fills. InitData loads the volume into the renderer, takes
 * its bounding box and corners, and puts the centre shared by all planes at the box middle. After
 * that, Rotate, SetOrigin, SetParams and Reset change the frames and the centre. Each imaging call
 * first builds a KyImageParam, either from a frame through the centre (PlaneRectangle) or from a
 * planned slice. It then gives the image a fresh buffer with that geometry and only then hands the
 * raster to the renderer. Calls that build a raster return false while no volume is loaded.
 */
#include "EngineMPR.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlaneWalk.h"
#include "RenderMPR.h"
#include "VecMath.h"

namespace {

// An orientation of one plane: pixel rows run along row, pixel columns along column. In each
// default frame, normal equals row x column, and Rotate turns all three together, so this relation
// holds after any number of rotations.
struct Frame
{
    double row[3];
    double column[3];
    double normal[3];
};

// Frames in the order axial, coronal, sagittal (the order of V3MPRParam).
constexpr Frame DefaultFrames[3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
};

// Index of a plane type's frame; -1 for another type.
int FrameIndex(V3MPRType type)
{
    switch (type) {
    case V3MPRAxial:
        return 0;
    case V3MPRCoronal:
        return 1;
    case V3MPRSagittal:
        return 2;
    }
    return -1;
}

// ceil(extent) as a pixel count; false when not finite or beyond an int32.
bool PixelCount(double extent, int32_t& count)
{
    // An extent of 511.2 pixels gives 512, so the raster always covers the whole extent.
    const double pixels = std::ceil(extent);
    // Written as a negated range test so that NaN fails it as well as infinity and negative
    // values.
    if (!(pixels >= 0 && pixels <= INT32_MAX))
        return false;
    count = static_cast<int32_t>(pixels);
    return true;
}

// v turned about the unit axis k by the angle of (cosine, sine), Rodrigues'
// formula, then brought back to length 1 (a zero vector stays zero).
void RotateAbout(const double k[3], double cosine, double sine, double v[3])
{
    double kCrossV[3];
    Cross3(k, v, kCrossV);
    const double kDotV = Dot3(k, v);
    double turned[3];
    for (int a = 0; a < 3; ++a)
        turned[a] = v[a] * cosine + kCrossV[a] * sine + k[a] * kDotV * (1 - cosine);
    // Renormalising stops the length from drifting away from 1 over many successive rotations.
    const double length = Length3(turned);
    for (int a = 0; a < 3; ++a)
        v[a] = length > 0 ? turned[a] / length : 0;
}

// Gives the image the geometry and a new zero-filled buffer (none for an empty
// or too large raster) and points val at it.
void SetUpImage(const KyImageParam& param, V3ImageData& image, V3ImageVAL& val)
{
    // The geometry is stored before the buffer is reallocated, and val shares the new pixel
    // pointer, so the renderer writes straight into the image.
    image.param = param;
    ReallocateImage(image, param.rows, param.cols);
    val.pixels = image.pixels;
    val.param = param;
}

}  // namespace

// The engine's state. The centre is the one point all three planes pass through; boxMin, boxMax
// and corners come from the renderer at InitData and bound the slice counting in GetImageCount.
struct EngineMPR::Private
{
    V3VolumeData volume{};  // slices null without a volume
    RenderMPR renderer;
    double centre[3]{};
    float boxMin[3]{};
    float boxMax[3]{};
    float corners[8][3]{};
    Frame frames[3]{};  // axial, coronal, sagittal

    const Frame* FrameOf(V3MPRType type) const
    {
        const int index = FrameIndex(type);
        return index < 0 ? nullptr : &frames[index];
    }

    void ResetScreen() { std::memcpy(frames, DefaultFrames, sizeof frames); }

    void BoxMiddle(double middle[3]) const
    {
        for (int a = 0; a < 3; ++a)
            middle[a] = (double(boxMin[a]) + boxMax[a]) / 2;
    }

    double PixelSpacing() const
    {
        return std::min({volume.spacing[0], volume.spacing[1], volume.spacing[2]});
    }

    // The rectangle of the plane through point with the frame's directions
    // that covers the volume, in square pixels of the smallest voxel spacing.
    bool PlaneRectangle(const Frame& frame, const double point[3], KyImageParam& param)
    {
        double dirs[6], origin[3], width, height;
        // GetMPRSize takes the two in-plane directions as six values, row first, then column.
        Copy3(frame.row, dirs);
        Copy3(frame.column, dirs + 3);
        if (volume.slices == nullptr || !renderer.GetMPRSize(dirs, point, origin, width, height))
            return false;
        // Square pixels at the smallest voxel spacing, so no axis of the volume is undersampled in
        // the image.
        const double s = PixelSpacing();
        int32_t rows, cols;
        // Height divided by the spacing gives the row count, width the column count.
        if (!PixelCount(height / s, rows) || !PixelCount(width / s, cols))
            return false;
        param = {};
        param.rows = rows;
        param.cols = cols;
        param.spacing[0] = param.spacing[1] = s;
        Copy3(frame.row, param.rowDir);
        Copy3(frame.column, param.colDir);
        Copy3(origin, param.position);
        return true;
    }

    // The plane of that type through the centre, set up in the image.
    bool CreateImageVAL(V3MPRType type, V3ImageData* image, V3ImageVAL& val)
    {
        const Frame* frame = FrameOf(type);
        KyImageParam param;
        if (image == nullptr || frame == nullptr || !PlaneRectangle(*frame, centre, param))
            return false;
        SetUpImage(param, *image, val);
        return true;
    }

    // The square raster of a planned slice, set up in the image.
    bool CreateSliceVAL(const V3SliceParam& slice, V3ImageData* image, V3ImageVAL& val)
    {
        if (image == nullptr || volume.slices == nullptr)
            return false;
        const double s = PixelSpacing();
        int32_t side;
        // The raster is square: a slice size of 300 mm at 0.7 mm spacing gives ceil(428.57) = 429
        // pixels per side.
        if (!PixelCount(slice.size / s, side))
            return false;
        KyImageParam param{};
        param.rows = param.cols = side;
        param.spacing[0] = param.spacing[1] = s;
        Copy3(slice.rowDir, param.rowDir);
        Copy3(slice.colDir, param.colDir);
        Copy3(slice.origin, param.position);
        SetUpImage(param, *image, val);
        return true;
    }

    using SlabOperation = bool (RenderMPR::*)(float, V3ImageVAL*);

    // slab is one of RenderMPR's slab projections, called through a member pointer. The image
    // already holds its new zero-filled buffer before the projection runs, even if the projection
    // then fails.
    bool SlabOfSlice(const V3SliceParam& slice, float thickness, V3ImageData* image, SlabOperation slab)
    {
        V3ImageVAL val;
        return CreateSliceVAL(slice, image, val) && (renderer.*slab)(thickness, &val);
    }

    bool SlabOfPlane(V3MPRType type, float thickness, V3ImageData* image, SlabOperation slab)
    {
        V3ImageVAL val;
        return CreateImageVAL(type, image, val) && (renderer.*slab)(thickness, &val);
    }
};

EngineMPR::EngineMPR() : d(new Private()) {}

EngineMPR::~EngineMPR()
{
    delete d;
}

bool EngineMPR::InitData(const V3VolumeData& volume)
{
    // Dropping the slices first means a failed renderer load leaves the engine reporting no
    // volume, so later imaging calls fail instead of using the old volume's data.
    d->volume.slices = nullptr;
    if (!d->renderer.InitData(volume))
        return false;
    d->volume = volume;
    d->ResetScreen();
    d->renderer.GetBoundingBox(d->boxMin, d->boxMax);
    d->renderer.GetBoundingVertexes(d->corners);
    double middle[3];
    d->BoxMiddle(middle);
    // Re-centres on the new box; SetOrigin cannot fail, so success depends on the renderer load
    // alone.
    return SetOrigin(middle);
}

void EngineMPR::Clear()
{
    d->volume.slices = nullptr;
    d->renderer.Clear();
}

bool EngineMPR::SetMarkData(const V3VolumeMark& mark)
{
    return d->renderer.SetMarkData(mark);
}

bool EngineMPR::GetOrigin(double centre[3])
{
    Copy3(d->centre, centre);
    return true;
}

bool EngineMPR::SetOrigin(const double centre[3])
{
    Copy3(centre, d->centre);
    return true;
}

bool EngineMPR::GetDirect(V3MPRType type, double normal[3])
{
    const Frame* frame = d->FrameOf(type);
    if (frame == nullptr)
        return false;
    Copy3(frame->normal, normal);
    return true;
}

bool EngineMPR::GetParams(V3MPRParam& params)
{
    // The copies rely on V3MPRParam holding the centre and then the three frames' row, column and
    // normal as consecutive doubles in axial, coronal, sagittal order; the assertion checks the
    // size only.
    static_assert(sizeof(V3MPRParam) == sizeof d->centre + sizeof d->frames, "centre and three frames");
    std::memcpy(params.center, d->centre, sizeof d->centre);
    std::memcpy(params.axialRow, d->frames, sizeof d->frames);
    return true;
}

bool EngineMPR::SetParams(const V3MPRParam& params)
{
    std::memcpy(d->centre, params.center, sizeof d->centre);
    std::memcpy(d->frames, params.axialRow, sizeof d->frames);
    return true;
}

bool EngineMPR::Rotate(V3MPRType type, float angle)
{
    const Frame* axis = d->FrameOf(type);
    if (axis == nullptr || !std::isfinite(angle))
        return false;
    double k[3];
    Copy3(axis->normal, k);
    // The angle is in radians, as std::cos and std::sin take it.
    const double cosine = std::cos(double(angle)), sine = std::sin(double(angle));
    for (Frame& frame : d->frames) {
        // The chosen frame is the rotation axis, so its own directions stay unchanged while the
        // other two frames turn about its normal.
        if (&frame == axis)
            continue;
        RotateAbout(k, cosine, sine, frame.row);
        RotateAbout(k, cosine, sine, frame.column);
        RotateAbout(k, cosine, sine, frame.normal);
    }
    return true;
}

bool EngineMPR::Reset()
{
    d->ResetScreen();
    // Frames always return to the defaults; the centre moves back to the box middle only when a
    // volume is loaded.
    if (d->volume.slices != nullptr && d->renderer.GetBoundingBox(d->boxMin, d->boxMax)) {
        double middle[3];
        d->BoxMiddle(middle);
        SetOrigin(middle);
    }
    return true;
}

bool EngineMPR::Marking(V3MPRType type, V3MarkData* mark)
{
    const Frame* frame = d->FrameOf(type);
    KyImageParam param;
    if (mark == nullptr || frame == nullptr || !d->PlaneRectangle(*frame, d->centre, param))
        return false;
    mark->param = param;
    // The mask is sized to the plane's raster before the renderer fills it.
    ReallocateImageBuffer(*mark, mark->mask, param.rows, param.cols);
    V3ImageMark image{mark->mask, param};
    return d->renderer.Marking(&image);
}

bool EngineMPR::Imaging(const KyImageParam& param, V3ImageData* image)
{
    // A caller-supplied raster is used only if IsSamplableRaster accepts it.
    if (image == nullptr || d->volume.slices == nullptr || !IsSamplableRaster(param))
        return false;
    V3ImageVAL val;
    SetUpImage(param, *image, val);
    return d->renderer.Imaging(&val);
}

bool EngineMPR::Imaging(V3SliceParam slice, V3ImageData* image)
{
    V3ImageVAL val;
    return d->CreateSliceVAL(slice, image, val) && d->renderer.Imaging(&val);
}

bool EngineMPR::Imaging(V3MPRType type, const V3VolumeData& volume, V3ImageData* image)
{
    V3ImageVAL val;
    // The rectangle comes from the engine's loaded volume and its centre, while the renderer
    // samples the volume passed in here.
    return d->CreateImageVAL(type, image, val) && d->renderer.Imaging(volume, &val);
}

bool EngineMPR::Imaging(V3MPRType type, V3ImageData* image)
{
    V3ImageVAL val;
    return d->CreateImageVAL(type, image, val) && d->renderer.Imaging(&val);
}

bool EngineMPR::ImagingMIP(V3SliceParam slice, float thickness, V3ImageData* image)
{
    return d->SlabOfSlice(slice, thickness, image, &RenderMPR::ImagingMIP);
}

bool EngineMPR::ImagingMIP(V3MPRType type, float thickness, V3ImageData* image)
{
    return d->SlabOfPlane(type, thickness, image, &RenderMPR::ImagingMIP);
}

bool EngineMPR::ImagingMinIP(V3SliceParam slice, float thickness, V3ImageData* image)
{
    return d->SlabOfSlice(slice, thickness, image, &RenderMPR::ImagingMinIP);
}

bool EngineMPR::ImagingMinIP(V3MPRType type, float thickness, V3ImageData* image)
{
    return d->SlabOfPlane(type, thickness, image, &RenderMPR::ImagingMinIP);
}

bool EngineMPR::ImagingAIP(V3SliceParam slice, float thickness, V3ImageData* image)
{
    return d->SlabOfSlice(slice, thickness, image, &RenderMPR::ImagingAIP);
}

bool EngineMPR::ImagingAIP(V3MPRType type, float thickness, V3ImageData* image)
{
    return d->SlabOfPlane(type, thickness, image, &RenderMPR::ImagingAIP);
}

bool EngineMPR::GetImageParam(V3MPRType type, KyImageParam& param)
{
    const Frame* frame = d->FrameOf(type);
    return frame != nullptr && d->PlaneRectangle(*frame, d->centre, param);
}

int EngineMPR::GetImageCount(V3MPRType type, float spacing, KyImageParam* first)
{
    const Frame* frame = d->FrameOf(type);
    // The negated test also rejects a NaN spacing.
    if (!(spacing >= 0.01) || frame == nullptr || d->volume.slices == nullptr)
        return 0;
    const double step = spacing;
    double low = 0, high = 0;
    // Each box corner is projected onto the plane normal relative to the centre, giving the range
    // [low, high] the slices must cover.
    for (int k = 0; k < 8; ++k) {
        const double offset[3] = {d->corners[k][0] - d->centre[0], d->corners[k][1] - d->centre[1],
                                  d->corners[k][2] - d->centre[2]};
        const double along = Dot3(offset, frame->normal);
        low = k == 0 ? along : std::min(low, along);
        high = k == 0 ? along : std::max(high, along);
    }
    // When the centre lies strictly inside that range, low is moved to a whole number of steps
    // from the centre. Example: low -25.3, high 40.2, step 2 gives low = trunc(-12.65) x 2 = -24.
    if (low * high < 0)
        low = std::trunc(low / step) * step;  // one slice through the centre
    // Continuing the example, trunc((40.2 + 24) / 2) = trunc(32.1) = 32 slices.
    const double slices = std::trunc((high - low) / step);
    if (!(slices >= 0 && slices <= INT32_MAX))
        return 0;
    const int count = static_cast<int>(slices);
    // A null first still returns the count; an empty range returns 0 without touching first.
    if (count < 1 || first == nullptr)
        return count;
    double point[3];
    // The first slice lies at low along the normal from the centre, and its rectangle is sized for
    // that plane.
    for (int a = 0; a < 3; ++a)
        point[a] = d->centre[a] + low * frame->normal[a];
    return d->PlaneRectangle(*frame, point, *first) ? count : 0;
}
