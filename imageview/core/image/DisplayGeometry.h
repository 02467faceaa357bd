#pragma once

#include "GXImagePresentationState.h"

#include <GXMatrix.h>
#include <GXPoint.h>
#include <GXRectF.h>

// Sizes and transforms shared by the drawing and the coordinate mappings of image objects.

struct FittedSize
{
    double width = 0.0;
    double height = 0.0;
};

// A columns x rows picture fitted into width x height with its aspect kept; zero when any
// of the four is not positive.
FittedSize FitKeepingAspect(double columns, double rows, double width, double height);

// The display transform of a columns x rows image drawn into rect under the state: image
// points (column, row) as row vectors to window points. The image, stretched by the pixel
// aspect that the state's matrix carries, is fitted into the rectangle (unturned), zoomed
// (the zoomed size keeps the parity of the fitted size, so that centred pictures stay on
// whole pixels), turned and mirrored by the state's matrix about its centre, and its centre
// put on the rectangle's centre moved by the pan fractions. False for an image without
// columns or rows or a rectangle without area.
bool DisplayTransform(int columns, int rows, const GXRectF& rect, const GXImagePresentationState& state,
                      GXMatrix3R3C& out);

// The size to which a columns x rows image is resampled before it is drawn at width x height
// inside a window windowWidth wide; false when the full-resolution pixels serve. They serve
// while the fitted width lies within half to twice the image width; beyond that the target
// width is capped at the larger of the window width and twice the image width, so that high
// zoom never resamples more than the window can show.
bool ResampleSize(int columns, int rows, int width, int height, int windowWidth, int& targetWidth,
                  int& targetHeight);

// Image points to and from the image turned by matrix and moved into positive coordinates.
GXPointF ImageToTurnedImage(const GXMatrix2R2C& matrix, int columns, int rows, const GXPointF& point);
bool TurnedImageToImage(const GXMatrix2R2C& matrix, int columns, int rows, const GXPointF& point,
                        GXPointF& out);
