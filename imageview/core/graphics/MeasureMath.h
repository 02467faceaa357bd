#pragma once

#include <GXPoint.h>

// Measurements between image points (column, row) in millimetres. spacing is the image's
// pixel spacing: [0] between rows (scales the vertical), [1] between columns (the horizontal).

double SegmentLengthMm(GXPointF a, GXPointF b, const double spacing[2]);

// The angle at the vertex between the arms to first and second, in degrees from 0 to 180,
// measured in mm so that non-square pixels do not bend it. An arm of length 0 counts as
// pointing along +x.
double AngleDegrees(GXPointF first, GXPointF vertex, GXPointF second, const double spacing[2]);

// Areas of a pixel box of width x height pixels.
double RectangleAreaMm2(int width, int height, const double spacing[2]);
double EllipseAreaMm2(int width, int height, const double spacing[2]);
