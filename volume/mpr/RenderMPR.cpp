/*
 * Implements RenderMPR's multiplanar reformatting of a held volume. InitData stores the volume and
 * derives its VolumeParam geometry, and the box queries, mark handling and both Imaging overloads
 * then work from that geometry. Imaging sets up a PlaneWalk and hands it to ResamplePlane, reusing
 * one SamplerScratch across calls. Marking does the same with MarkPlane over the mark planes. A
 * volume counts as loaded only while its slices pointer is non-null, a mark only while its planes
 * pointer is non-null, and the slab projections always return false.
 */
#include "RenderMPR.h"

#include <algorithm>
#include <cstring>

#include "PlaneSampler.h"
#include "PlaneWalk.h"
#include "VecMath.h"
#include "VolumeGeometry.h"

struct RenderMPR::Private
{
    V3VolumeData volume{};  // slices null without a volume; the dimensions stay after Clear
    V3VolumeMark mark{};    // planes null without a mark
    VolumeParam geometry{};
    SamplerScratch scratch;
};

namespace {

bool HasDimensionsOf(const V3VolumeData& volume, int dimX, int dimY, int dimZ)
{
    return volume.dimX == dimX && volume.dimY == dimY && volume.dimZ == dimZ;
}

// The one refusal that all three slab projections share; they take a thickness and an image but
// never render.
bool RefuseSlab()
{
    return false;
}

}  // namespace

RenderMPR::RenderMPR() : d(new Private()) {}

RenderMPR::~RenderMPR()
{
    delete d;
}

bool RenderMPR::InitData(const V3VolumeData& volume)
{
    // A mark is checked against the volume it was set for.
    d->volume.slices = nullptr;
    // The volume and the mark are both dropped before validation, so a refused InitData leaves
    // neither loaded.
    d->mark = {};
    if (!IsRenderableVolume(volume))
        return false;
    d->volume = volume;
    // The geometry must be rebuilt here because the box queries, GetMPRSize and every walk read
    // d->geometry.
    BuildVolumeParam(volume, d->geometry);
    return true;
}

void RenderMPR::Clear()
{
    // Only the pointers are cleared; the dimensions and geometry stay, so Imaging with an explicit
    // volume of matching dimensions still succeeds after Clear.
    d->volume.slices = nullptr;
    d->mark.planes = nullptr;
}

bool RenderMPR::GetBoundingBox(float min[3], float max[3])
{
    if (d->volume.slices == nullptr)
        return false;
    Copy3(d->geometry.boxMin, min);
    Copy3(d->geometry.boxMax, max);
    return true;
}

bool RenderMPR::GetBoundingVertexes(float corners[8][3])
{
    if (d->volume.slices == nullptr)
        return false;
    std::memcpy(corners, d->geometry.corners, sizeof d->geometry.corners);
    return true;
}

V3VolumeMark* RenderMPR::GetMarkData()
{
    return &d->mark;
}

bool RenderMPR::SetMarkData(const V3VolumeMark& mark)
{
    // Any previous mark is dropped first, so a refused mark leaves none set.
    d->mark = {};
    const V3VolumeData& v = d->volume;
    if (mark.planes == nullptr || v.slices == nullptr || !HasDimensionsOf(v, mark.dimX, mark.dimY, mark.dimZ))
        return false;
    // Each of the dimZ plane pointers must be non-null; a mark with any missing plane is refused
    // whole.
    if (std::find(mark.planes, mark.planes + mark.dimZ, nullptr) != mark.planes + mark.dimZ)
        return false;
    d->mark = mark;
    return true;
}

// Projects the eight box corners onto the row direction dirs[0..2] and the column direction
// dirs[3..5] to find how large a plane through centre must be to cover the volume. The origin is
// centre moved back along each direction to the smallest projection. Example: corners projecting
// to u from -50 to 150 and centre at u = 20 give alongRow 70 and width 200. The directions are
// used as given, without normalising.
bool RenderMPR::GetMPRSize(const double dirs[6], const double centre[3], double origin[3], double& width,
                           double& height)
{
    if (d->volume.slices == nullptr)
        return false;
    const double* row = dirs;
    const double* column = dirs + 3;
    double uMin = 0, uMax = 0, wMin = 0, wMax = 0;
    for (int k = 0; k < 8; ++k) {
        const double p[3] = {d->geometry.corners[k][0], d->geometry.corners[k][1], d->geometry.corners[k][2]};
        // The projections are rounded through float before they are compared.
        const double u = static_cast<float>(Dot3(p, row));
        const double w = static_cast<float>(Dot3(p, column));
        // The first corner seeds both minima and both maxima.
        uMin = k == 0 ? u : std::min(uMin, u);
        uMax = k == 0 ? u : std::max(uMax, u);
        wMin = k == 0 ? w : std::min(wMin, w);
        wMax = k == 0 ? w : std::max(wMax, w);
    }
    const double alongRow = Dot3(centre, row) - uMin;
    const double alongColumn = Dot3(centre, column) - wMin;
    for (int a = 0; a < 3; ++a)
        origin[a] = centre[a] - alongRow * row[a] - alongColumn * column[a];
    width = uMax - uMin;
    height = wMax - wMin;
    return true;
}

bool RenderMPR::Marking(V3ImageMark* image)
{
    if (d->mark.planes == nullptr || image == nullptr || image->mask == nullptr || image->param.rows < 1 ||
        image->param.cols < 1)
        return false;
    PlaneWalk walk;
    if (!BeginPlaneWalk(d->geometry, image->param, walk))
        return false;
    // Zeroed only after the walk is accepted, so a refused call leaves the mask untouched, while
    // pixels that MarkPlane skips end up 0.
    std::memset(image->mask, 0, static_cast<size_t>(image->param.rows) * image->param.cols);
    MarkPlane(d->geometry, d->mark, image->param, walk, image->mask);
    return true;
}

bool RenderMPR::Imaging(const V3VolumeData& volume, V3ImageVAL* image)
{
    if (image == nullptr || image->pixels == nullptr || image->param.rows < 1 || image->param.cols < 1)
        return false;
    const V3VolumeData& own = d->volume;
    // The volume passed in must have every slice and match the loaded dimensions, because the walk
    // uses the geometry built from the loaded volume.
    if (!HasEverySlice(volume) || !HasDimensionsOf(volume, own.dimX, own.dimY, own.dimZ))
        return false;
    PlaneWalk walk;
    if (!BeginPlaneWalk(d->geometry, image->param, walk))
        return false;
    ResamplePlane(d->geometry, volume, image->param, walk, image->pixels, d->scratch);
    return true;
}

bool RenderMPR::Imaging(V3ImageVAL* image)
{
    // Renders the loaded volume through the same checks as an explicit one.
    return Imaging(d->volume, image);
}

bool RenderMPR::ImagingMIP(float, V3ImageVAL*)
{
    return RefuseSlab();
}

bool RenderMPR::ImagingMinIP(float, V3ImageVAL*)
{
    return RefuseSlab();
}

bool RenderMPR::ImagingAIP(float, V3ImageVAL*)
{
    return RefuseSlab();
}
