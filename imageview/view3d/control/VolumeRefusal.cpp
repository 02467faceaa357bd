/*
 * Turns each refusal reason into fixed text through one switch. Every enumerator has its own
 * string except None, which maps to an empty one, so an empty result means nothing was refused.
 */
#include "view3d/control/VolumeRefusal.h"

const char* DescribeVolumeRefusal(VolumeRefusal refusal)
{
    switch (refusal) {
    case VolumeRefusal::None:
        return "";
    case VolumeRefusal::NoImages:
        return "the series holds no images";
    case VolumeRefusal::NoPixelData:
        return "an image has no pixel data";
    case VolumeRefusal::NoPosition:
        return "slices have no valid position";
    case VolumeRefusal::NoOrientation:
        return "slices have no valid orientation";
    case VolumeRefusal::NoPixelSpacing:
        return "slices have no valid pixel spacing";
    case VolumeRefusal::ImagesTooSmall:
        return "images are smaller than 4 x 4 pixels";
    case VolumeRefusal::TooFewSlices:
        return "fewer than 4 slices";
    case VolumeRefusal::SizesDiffer:
        return "slices differ in size";
    case VolumeRefusal::PixelSpacingsDiffer:
        return "slices differ in pixel spacing";
    case VolumeRefusal::NotParallel:
        return "slices are not parallel";
    case VolumeRefusal::OnePosition:
        return "all slices lie at one position";
    case VolumeRefusal::NotStacked:
        return "slices lie side by side, not one behind the other";
    case VolumeRefusal::NotEvenlySpaced:
        return "slices are not evenly spaced";
    case VolumeRefusal::NotGrey:
        return "slices cannot be read as grey images";
    case VolumeRefusal::TooLarge:
        return "the volume is too large for memory";
    case VolumeRefusal::ValuesOutOfRange:
        return "pixel values are out of range";
    }
    // A value outside the enumerators, such as an integer cast to VolumeRefusal, falls through the
    // switch and also yields an empty string.
    return "";
}
