/*
 * Creates a graphic object from its exact type keyword, passing the slice thickness and spacing
 * only to a slice stack.
 */
#include "MakeGraphic.h"

#include "GXGraphicAngle.h"
#include "GXGraphicEllipse.h"
#include "GXGraphicLength.h"
#include "GXGraphicRectangle.h"
#include "GXGraphicSlices.h"

#include <cstring>

GXGraphic* MakeGraphic(const char* type, double sliceThickness, double sliceSpacing)
{
    // A null keyword answers null before any comparison.
    if (!type)
        return nullptr;
    if (std::strcmp(type, "RECTANGLE") == 0)
        return new GXGraphicRectangle;
    if (std::strcmp(type, "ELLIPSE") == 0)
        return new GXGraphicEllipse;
    if (std::strcmp(type, "LENGTH") == 0)
        return new GXGraphicLength;
    if (std::strcmp(type, "ANGLE") == 0)
        return new GXGraphicAngle;
    if (std::strcmp(type, "SLICES") == 0)
        return new GXGraphicSlices(sliceThickness, sliceSpacing);
    return nullptr;
}
