#pragma once

#include <vector>

class GXDcmDataset;

// Where the values of one frame of a dataset are found: for a multi-frame dataset (one
// with Number of Frames) in the frame's own functional group, else in the shared one,
// else at the top level; for any other dataset at the top level.
class GXDcmFrameLevels
{
  public:
    // The frame's item of the Per-frame Functional Groups Sequence, then the one item of the
    // Shared Functional Groups Sequence: those present, none without Number of Frames.
    static std::vector<GXDcmDataset*> FunctionalGroups(GXDcmDataset& dataset, unsigned long frame);

    // Item 0 of a functional group's sequence (Pixel Measures, Plane Position, ...) in each of
    // FunctionalGroups, then the dataset's top level. The first level that has a value gives it.
    static std::vector<GXDcmDataset*> ValueLevels(GXDcmDataset& dataset, unsigned long frame,
                                                  unsigned long sequence);

    // Rescale of a frame, from the first of its ValueLevels (Pixel Value Transformation) that
    // has a Rescale Intercept; the slope is read where present. False, with intercept 0 and
    // slope 1, when no level has one.
    static bool ReadRescale(GXDcmDataset& dataset, unsigned long frame, double& intercept, double& slope);
};
