/*
 * Drives the eye-centred camera by moving only the focal point and letting UpdateFrame rebuild the
 * axes. SetPosition carries the focal point along with the eye, Turn swings it about the eye, and
 * each preset places it at an offset after SetAxes has given UpdateFrame its starting axes.
 */
#include "CentralProjectionCamera.h"

#include <cmath>

#include "VecMath.h"

using namespace CameraAxes;

PerspectiveCamera::PerspectiveCamera()
{
    // 2 tan(pi/4) = 2, the plane width seen at distance 1 under a 90 degree view.
    width_ = 2 * std::tan(3.14159265358979323846 / 4);
    height_ = width_;
}

void PerspectiveCamera::SetPosition(double x, double y, double z)
{
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    // The focal point stays one unit ahead along the current direction, so the direction is kept
    // and distance_ becomes 1.
    for (int i = 0; i < 3; ++i)
        focalPoint_[i] = position_[i] + direction_[i];
    UpdateFrame();
}

void PerspectiveCamera::SetFocalPoint(double, double, double) {}

bool PerspectiveCamera::SetSize(float, float)
{
    return false;
}

void PerspectiveCamera::Turn(double a, double b, const double axis[3])
{
    // For RotateH by pi/2, a = 0 and b = 1, so the eye then looks along the old right; a unit axis
    // perpendicular to the direction keeps the offset at length distance_.
    for (int i = 0; i < 3; ++i)
        focalPoint_[i] = position_[i] + distance_ * (a * direction_[i] + b * axis[i]);
    UpdateFrame();
}

void PerspectiveCamera::RotateH(float a)
{
    Turn(std::cos(a), std::sin(a), right_);
}

void PerspectiveCamera::RotateV(float a)
{
    Turn(std::cos(a), std::sin(a), up_);
}

void PerspectiveCamera::Preset(const double offset[3], const double up[3], const double right[3],
                               const double down[3])
{
    for (int i = 0; i < 3; ++i)
        focalPoint_[i] = position_[i] + offset[i];
    SetAxes(up, right, down);
    UpdateFrame();
}

void PerspectiveCamera::RotateToSagittal()
{
    const double offset[3] = {-1, 0, 0};
    Preset(offset, ZUp, YRight, ZDown);
}

void PerspectiveCamera::RotateToCoronal()
{
    const double offset[3] = {0, 1, 0};
    Preset(offset, ZUp, XRight, ZDown);
}

void PerspectiveCamera::RotateToAxial()
{
    const double offset[3] = {0, 0, 1};
    Preset(offset, YUp, XRight, YDown);
}

void PerspectiveCamera::RotateToZ()
{
    RotateToAxial();
}

// Looking along +x with up -y, the frame rule makes right -z: a right of +z
// would mirror the image.
void PerspectiveCamera::RotateToX()
{
    const double offset[3] = {1, 0, 0};
    Preset(offset, YUp, ZRight, YDown);
}

void PerspectiveCamera::RotateToY()
{
    RotateToCoronal();
}

void PerspectiveCamera::RotateToBack()
{
    // The offset reverses the view while up is kept, so UpdateFrame flips right.
    const double offset[3] = {-distance_ * direction_[0], -distance_ * direction_[1], -distance_ * direction_[2]};
    Preset(offset, up_, right_, down_);
}

bool PerspectiveCamera::GetImageParam(int rows, int cols, KyImageParam& out) const
{
    if (rows < 1 || cols < 1)
        return false;
    out.rows = rows;
    out.cols = cols;
    // For 512 rows, 2 / 512 = 0.00390625 per pixel; the origin is the top-left corner of the plane
    // around the eye.
    out.spacing[0] = height_ / rows;
    out.spacing[1] = width_ / cols;
    Copy3(right_, out.rowDir);
    Copy3(down_, out.colDir);
    GetCorner(out.position);
    return true;
}
