#pragma once

#include <vector>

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

// The functional groups of a frame of a multi-frame dataset, most particular first: the
// frame's item of the Per-frame Functional Groups Sequence, then the one item of the Shared
// Functional Groups Sequence. Only those present; none without Number of Frames.
std::vector<GXDcmDataset*> FunctionalGroups(GXDcmDataset& dataset, unsigned long frame);

// Where a value of a frame is looked up, in order: item 0 of the functional group's
// sequence (Pixel Measures, Plane Position, ...) in each of FunctionalGroups, then the
// dataset's top level. The first level that has the value gives it.
std::vector<GXDcmDataset*> FrameValueLevels(GXDcmDataset& dataset, unsigned long frame, unsigned long sequence);

// Window (Frame VOI LUT), Pixel Spacing (Pixel Measures), Image Position (Plane Position)
// and Image Orientation (Plane Orientation) of a frame, each from the first of its
// FrameValueLevels that has it.
void ReadFrameGeometry(GXDcmDataset& dataset, unsigned long frame, FrameGeometry& geometry);

// Rescale of a frame, from the first of its FrameValueLevels (Pixel Value Transformation)
// that has a Rescale Intercept; the slope is read where present. False, with intercept 0
// and slope 1, when no level has one.
bool ReadRescale(GXDcmDataset& dataset, unsigned long frame, double& intercept, double& slope);
