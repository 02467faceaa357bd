#pragma once

class GXDcmDataset;

// Window and plane geometry of one frame. Every read below writes a value only when its
// element is present, so values absent everywhere keep what they held.
struct FrameGeometry
{
    double windowCentre = 0.0;
    double windowWidth = 0.0;
    double orientation[6] = {}; // row direction cosines, then column direction cosines
    double position[3] = {};    // patient position of the first pixel, mm
    double spacing[2] = {};     // between rows, then between columns, mm
    // Each value above is usable: read in full and of a sensible kind (see the checks below).
    bool hasOrientation = false;
    bool hasPosition = false;
    bool hasSpacing = false;
};

// Two unit vectors at right angles, within 0.001.
bool IsPlaneOrientation(const double* orientation);
// Three finite coordinates within 100 m of the origin.
bool IsPatientPosition(const double* position);
// Two spacings from 0.0001 mm to 1000 mm.
bool IsPixelSpacing(const double* spacing);

// Number of Frames; false when absent.
bool ReadNumberOfFrames(const GXDcmDataset& dataset, int& frames);

// Window (Frame VOI LUT), Pixel Spacing (Pixel Measures), Image Position (Plane Position)
// and Image Orientation (Plane Orientation) of a frame, each from the first of its
// GXDcmFrameLevels::ValueLevels that has it. A geometry element found there counts as
// present only with all its values readable and sensible.
void ReadFrameGeometry(GXDcmDataset& dataset, unsigned long frame, FrameGeometry& geometry);
