#pragma once

// A camera frame in patient space (mm): position, focal point, unit view
// direction and image axes right, up and down (= -up), and the size of the
// image plane, whose centre is the position. Angles are in radians.

#include "V3Records.h"

class Camera
{
public:
    virtual ~Camera() = default;

    virtual void SetPosition(double x, double y, double z);
    virtual void SetFocalPoint(double x, double y, double z);
    virtual const double* FocalPoint() const;
    virtual const double* Position() const;
    virtual const double* Direction() const;
    virtual const double* ViewUp() const;
    virtual void GetRight(double out[3]) const;
    virtual const double* Right() const;
    virtual void GetDown(double out[3]) const;
    virtual const double* Down() const;
    // Top-left corner of an image plane of w x h centred on the position.
    virtual void GetCorner(double w, double h, double out[3]) const;
    virtual void GetCorner(double out[3]) const;
    // Roll about the view direction.
    virtual void RotateScreen(float a);
    virtual bool SetSize(float w, float h);
    virtual bool GetSize(double& w, double& h) const;
    virtual void RotateH(float a) = 0;
    virtual void RotateV(float a) = 0;
    virtual void RotateToSagittal() = 0;
    virtual void RotateToCoronal() = 0;
    virtual void RotateToAxial() = 0;
    virtual void RotateToZ() = 0;
    virtual void RotateToX() = 0;
    virtual void RotateToY() = 0;
    virtual void RotateToBack() = 0;
    // Raster geometry of an image of rows x cols pixels; false for an empty raster.
    virtual bool GetImageParam(int rows, int cols, KyImageParam& out) const = 0;

    double Distance() const { return distance_; }

protected:
    // Direction, right, up and down after the position or focal point moved.
    void UpdateFrame();
    // Sets the image axes before a preset's UpdateFrame.
    void SetAxes(const double up[3], const double right[3], const double down[3]);

    double width_ = 1;
    double height_ = 1;
    double distance_ = 1;
    double focalPoint_[3] = {0, 0, 0};
    double position_[3] = {0, -1, 0};
    double direction_[3] = {0, 1, 0};
    double up_[3] = {0, 0, 1};
    double right_[3] = {1, 0, 0};
    double down_[3] = {0, 0, -1};
};

// Preset image axes shared by both cameras.
namespace CameraAxes {
constexpr double ZUp[3] = {0, 0, 1};
constexpr double ZDown[3] = {0, 0, -1};
constexpr double YUp[3] = {0, -1, 0};
constexpr double YDown[3] = {0, 1, 0};
constexpr double XRight[3] = {1, 0, 0};
constexpr double YRight[3] = {0, 1, 0};
constexpr double ZRight[3] = {0, 0, 1};
}  // namespace CameraAxes
