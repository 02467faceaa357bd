#pragma once

class GXGraphic;

// A new graphic of the shape "RECTANGLE", "ELLIPSE", "LENGTH", "ANGLE" or "SLICES" (exact
// keyword), without points; a slice stack takes the thickness and spacing (mm). Null for
// any other keyword. The caller owns it.
GXGraphic* MakeGraphic(const char* type, double sliceThickness, double sliceSpacing);
