#pragma once
// Why a series cannot be the volume of the 3D and MPR view control.
enum class VolumeRefusal
{
    None,
    NoImages,
    NoPixelData,
    NoPosition,
    NoOrientation,
    NoPixelSpacing,
    ImagesTooSmall,
    TooFewSlices,
    SizesDiffer,
    PixelSpacingsDiffer,
    NotParallel,
    OnePosition,
    NotStacked,
    NotEvenlySpaced,
    NotGrey,
    TooLarge,
    ValuesOutOfRange,
};

// The reason in a user's words, lower case and without a full stop ("fewer than 4 slices");
// empty for None.
const char* DescribeVolumeRefusal(VolumeRefusal refusal);
