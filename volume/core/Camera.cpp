/*
 * Keeps an orthonormal image frame tied to a position and a focal point. Each setter stores its
 * point and calls UpdateFrame, which derives the unit direction and then right, up and down from
 * the current up. RotateScreen rolls the frame about the direction. GetCorner places the top-left
 * of the image plane from the position, size, right and down. SetAxes only copies axes for a later
 * UpdateFrame.
 */
#include "Camera.h"

#include <cmath>

#include "VecMath.h"

namespace {

constexpr double CoincidentDistance = 0.0001;
constexpr double ParallelTolerance = 0.00001;

// Unit vector; a zero vector stays as it is.
void Normalise(double v[3])
{
    const double length = Length3(v);
    if (length > 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// True when a equals sign times b within ParallelTolerance in every component; with sign 1 or -1
// it tests for parallel or opposite unit vectors.
bool SameWithin(const double a[3], const double b[3], double sign)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - sign * b[i]) > ParallelTolerance)
            return false;
    return true;
}

}  // namespace

void Camera::SetPosition(double x, double y, double z)
{
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    UpdateFrame();
}

void Camera::SetFocalPoint(double x, double y, double z)
{
    focalPoint_[0] = x;
    focalPoint_[1] = y;
    focalPoint_[2] = z;
    UpdateFrame();
}

const double* Camera::FocalPoint() const { return focalPoint_; }
const double* Camera::Position() const { return position_; }
const double* Camera::Direction() const { return direction_; }
const double* Camera::ViewUp() const { return up_; }
void Camera::GetRight(double out[3]) const { Copy3(right_, out); }
const double* Camera::Right() const { return right_; }
void Camera::GetDown(double out[3]) const { Copy3(down_, out); }
const double* Camera::Down() const { return down_; }

void Camera::GetCorner(double w, double h, double out[3]) const
{
    // With the default frame and w = h = 1: (0,-1,0) - 0.5 (1,0,0) - 0.5 (0,0,-1) = (-0.5,-1,0.5).
    for (int i = 0; i < 3; ++i)
        out[i] = position_[i] - w / 2 * right_[i] - h / 2 * down_[i];
}

void Camera::GetCorner(double out[3]) const
{
    GetCorner(width_, height_, out);
}

void Camera::RotateScreen(float a)
{
    const double c = std::cos(a), s = std::sin(a);
    // Turns right toward down by a; up and down are then rebuilt from the new right and the
    // unchanged direction, so the frame stays orthogonal.
    for (int i = 0; i < 3; ++i)
        right_[i] = c * right_[i] + s * down_[i];
    Normalise(right_);
    Cross3(right_, direction_, up_);
    Normalise(up_);
    Cross3(direction_, right_, down_);
    Normalise(down_);
}

bool Camera::SetSize(float w, float h)
{
    // The negated test also rejects NaN; a rejected size leaves the old one in place.
    if (!(w > 0 && h > 0))
        return false;
    width_ = w;
    height_ = h;
    return true;
}

bool Camera::GetSize(double& w, double& h) const
{
    w = width_;
    h = height_;
    return true;
}

void Camera::UpdateFrame()
{
    double v[3] = {focalPoint_[0] - position_[0], focalPoint_[1] - position_[1], focalPoint_[2] - position_[2]};
    // distance_ is stored even when the frame below is kept.
    distance_ = Length3(v);
    // Coincident points, or a point that is not a number: the frame stays as it was.
    if (!(distance_ > CoincidentDistance))
        return;
    for (int i = 0; i < 3; ++i)
        direction_[i] = v[i] / distance_;
    // When the direction lies along up, their cross product is near zero, so right cannot be
    // derived from it.
    if (SameWithin(direction_, up_, 1) || SameWithin(direction_, up_, -1)) {
        // Looking along the up vector: the previous right is the reference.
        Cross3(right_, direction_, up_);
        Normalise(up_);
        Cross3(direction_, up_, right_);
        Normalise(right_);
    } else {
        Cross3(direction_, up_, right_);
        Normalise(right_);
        Cross3(right_, direction_, up_);
        Normalise(up_);
    }
    Cross3(direction_, right_, down_);
    Normalise(down_);
}

void Camera::SetAxes(const double up[3], const double right[3], const double down[3])
{
    Copy3(up, up_);
    Copy3(right, right_);
    Copy3(down, down_);
}
