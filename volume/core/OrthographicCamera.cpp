/*
 * Sizes, zooms and turns the orthographic camera by editing the position, frame and plane size it
 * shares with Camera. SetSize stores the base size that Zoom scales. Rotations and presets put the
 * eye at the focal point plus distance times a direction, then call UpdateFrame to rebuild the
 * frame. GetImageParam turns the current plane size into raster geometry.
 */
#include "OrthographicCamera.h"

#include <cmath>

#include "VecMath.h"

using namespace CameraAxes;

bool OrthographicCamera::SetSize(float w, float h)
{
    if (!Camera::SetSize(w, h))
        return false;
    zoom_ = 1;
    baseWidth_ = w;
    baseHeight_ = h;
    return true;
}

void OrthographicCamera::Zoom(float factor)
{
    const double w = baseWidth_ * factor, h = baseHeight_ * factor;
    // The negated test also rejects NaN, and a factor of 0 or below leaves size and zoom
    // unchanged. A base of 200 x 100 at factor 0.5 gives 100 x 50.
    if (!(w > 0 && h > 0))
        return;
    width_ = w;
    height_ = h;
    zoom_ = factor;
}

void OrthographicCamera::Orbit(double a, double b, const double axis[3])
{
    for (int i = 0; i < 3; ++i)
        position_[i] = focalPoint_[i] + distance_ * (a * direction_[i] + b * axis[i]);
    UpdateFrame();
}

void OrthographicCamera::RotateH(float a)
{
    Orbit(-std::cos(a), std::sin(a), right_);
}

void OrthographicCamera::RotateV(float a)
{
    Orbit(-std::cos(a), std::sin(a), up_);
}

void OrthographicCamera::Preset(const double offset[3], const double up[3], const double right[3],
                                const double down[3])
{
    for (int i = 0; i < 3; ++i)
        position_[i] = focalPoint_[i] + distance_ * offset[i];
    SetAxes(up, right, down);
    UpdateFrame();
}

void OrthographicCamera::RotateToSagittal()
{
    const double offset[3] = {1, 0, 0};
    Preset(offset, ZUp, YRight, ZDown);
}

void OrthographicCamera::RotateToCoronal()
{
    const double offset[3] = {0, -1, 0};
    Preset(offset, ZUp, XRight, ZDown);
}

void OrthographicCamera::RotateToAxial()
{
    const double offset[3] = {0, 0, -1};
    Preset(offset, YUp, XRight, YDown);
}

void OrthographicCamera::RotateToZ()
{
    RotateToAxial();
}

void OrthographicCamera::RotateToX()
{
    const double offset[3] = {1, 0, 0};
    Preset(offset, YUp, ZRight, YDown);
}

void OrthographicCamera::RotateToY()
{
    RotateToCoronal();
}

void OrthographicCamera::RotateToBack()
{
    // The current direction becomes the offset, so the eye moves to the focal point plus distance
    // along it while keeping the current up, right and down axes.
    const double offset[3] = {direction_[0], direction_[1], direction_[2]};
    Preset(offset, up_, right_, down_);
}

bool OrthographicCamera::GetImageParam(int rows, int cols, KyImageParam& out) const
{
    if (rows < 1 || cols < 1)
        return false;
    double w = width_, h = height_;
    const double aspect = static_cast<double>(cols) / rows;
    // Enlarges one side to match the raster's shape, so the whole plane stays visible with square
    // pixels. A 200 x 100 plane in a 100 x 100 raster keeps w at 200 and sets h to 200, giving a
    // spacing of 2 both ways.
    if (aspect <= w / h)
        h = w / aspect;
    else
        w = h * aspect;
    out.rows = rows;
    out.cols = cols;
    out.spacing[0] = h / rows;
    out.spacing[1] = w / cols;
    Copy3(right_, out.rowDir);
    Copy3(down_, out.colDir);
    GetCorner(w, h, out.position);
    return true;
}
