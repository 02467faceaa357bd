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

// Window Center and Width (value 0), Pixel Spacing, Image Orientation and Position at the
// top level of a dataset.
void ReadTopLevelGeometry(GXDcmDataset& dataset, FrameGeometry& geometry);

// The same values from one functional group item: item 0 of its Frame VOI LUT, Pixel
// Measures, Plane Position and Plane Orientation sequences.
void ReadFunctionalGroupGeometry(GXDcmDataset& group, FrameGeometry& geometry);

// Number of Frames; false when absent.
bool ReadNumberOfFrames(const GXDcmDataset& dataset, int& frames);

// The frame's item of the Per-frame Functional Groups Sequence and the one item of the
// Shared Functional Groups Sequence; null when missing.
GXDcmDataset* PerFrameGroup(GXDcmDataset& dataset, unsigned long frame);
GXDcmDataset* SharedGroup(GXDcmDataset& dataset);

// Rescale of a frame: for a multi-frame dataset from the frame's Pixel Value Transformation
// (per-frame, else shared), else from the top level. Each level succeeds when it has a
// Rescale Intercept; the slope is read where present. False, with intercept 0 and slope 1,
// when no level succeeds.
bool ReadRescale(GXDcmDataset& dataset, unsigned long frame, double& intercept, double& slope);
