#pragma once
// The patient-orientation letters of an image's left and bottom edges.
#include <GXMatrix.h>

#include <string>

struct OrientationLabels
{
    std::string left;
    std::string bottom;
};

// From the image's row and column direction cosines (Image Orientation (Patient)) and the
// display's turn and flip matrix. Components of 0.1 or less give no letter; the letters of
// a direction go from its largest component to its smallest.
OrientationLabels MakeOrientationLabels(const double orientation[6], const GXMatrix2R2C& matrix);
