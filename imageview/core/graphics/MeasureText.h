#pragma once

#include "GXGraphicData.h"

// The label texts of the measurements; empty while there is nothing to show (a value below
// 0.005 in magnitude).

// "Length=12.3mm".
GXString LengthLabel(float lengthMm);
// "90.0" and the degree sign (U+00B0).
GXString AngleLabel(float degrees);
// Statistics and area of an ellipse or rectangle, the area in cm^2:
// "Mean=%.2f SD=%.2f\n\rMax=%.f Min=%.f\n\rArea=%.1fcm^2", or only the area when no pixel
// was counted.
GXString RegionLabel(const GXGraphicResult& result);
