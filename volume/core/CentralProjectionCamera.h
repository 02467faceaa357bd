#pragma once

// The endoscope's camera: it turns about its own position, the eye. Its image
// plane keeps the size 2 x 2 (a 90 degree view at distance 1).

#include "Camera.h"

class PerspectiveCamera : public Camera
{
public:
    PerspectiveCamera();

    // Moves the eye and keeps the view direction.
    void SetPosition(double x, double y, double z) override;
    // The eye decides where it looks: ignored.
    void SetFocalPoint(double x, double y, double z) override;
    // The size cannot be changed: always false.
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
    bool GetImageParam(int rows, int cols, KyImageParam& out) const override;

private:
    // Turn the focal point to position + distance x (a x direction + b x axis).
    void Turn(double a, double b, const double axis[3]);
    void Preset(const double offset[3], const double up[3], const double right[3], const double down[3]);
};
