#pragma once

// The camera of volume rendering and the projections: parallel rays from its
// image plane, orbiting about the focal point.

#include "Camera.h"

class OrthographicCamera : public Camera
{
public:
    // Also makes w x h the base size that Zoom scales, at zoom factor 1.
    bool SetSize(float w, float h) override;
    void RotateH(float a) override;
    void RotateV(float a) override;
    void RotateToSagittal() override;
    void RotateToCoronal() override;
    void RotateToAxial() override;
    void RotateToZ() override;
    void RotateToX() override;
    void RotateToY() override;
    void RotateToBack() override;
    // The plane w x h is fitted inside the raster's shape; pixels are square.
    bool GetImageParam(int rows, int cols, KyImageParam& out) const override;

    // Plane size = base size x factor, applied only when both are positive.
    void Zoom(float factor);
    float ZoomFactor() const { return zoom_; }

private:
    // Orbit to focal point + distance x (a x direction + b x axis).
    void Orbit(double a, double b, const double axis[3]);
    void Preset(const double offset[3], const double up[3], const double right[3], const double down[3]);

    float zoom_ = 1;
    double baseWidth_ = 1;
    double baseHeight_ = 1;
};
