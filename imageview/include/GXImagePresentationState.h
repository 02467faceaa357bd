#pragma once

#include "ImagoraApi.h"

#include <GXMatrix.h>
#include <GXString.h>

// How an image object shows its image. The matrix turns and mirrors the picture (points as
// row vectors); its first element also carries the pixel-aspect stretch, so that non-square
// pixels are drawn to scale.
struct IMAGORA_API GXImagePresentationState
{
    bool inverse = false;
    GXMatrix2R2C matrix;
    double windowWidth = 0.0; // 0: the image's whole value range
    double windowCentre = 0.0;
    float zoom = 1.0f; // 0.1 to 20
    float panX = 0.0f; // fractions of the render rectangle's width
    float panY = 0.0f; // and height
    GXString paletteName = "kyGrayscale";
};
