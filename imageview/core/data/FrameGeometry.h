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
};

// Number of Frames; false when absent.
bool ReadNumberOfFrames(const GXDcmDataset& dataset, int& frames);

// Window (Frame VOI LUT), Pixel Spacing (Pixel Measures), Image Position (Plane Position)
// and Image Orientation (Plane Orientation) of a frame, each from the first of its
// GXDcmFrameLevels::ValueLevels that has it.
void ReadFrameGeometry(GXDcmDataset& dataset, unsigned long frame, FrameGeometry& geometry);
