#pragma once

#include <cstdint>

struct DcmImageInputData;

// A box of whole pixels: first column, first row, width and height.
struct PixelBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class RegionShape {
    Rectangle, // every pixel of the box
    Ellipse,   // the pixels whose integer position lies in the ellipse inscribed in the box
};

// Statistics of the values inside a region; the other fields mean nothing while
// count is 0.
struct RegionStatistics
{
    uint32_t count = 0;
    double maximum = 0.0;
    double minimum = 0.0;
    double mean = 0.0;
    double standardDeviation = 0.0; // of the population: divided by the count
};

// Statistics of the modality values (stored value x slope + intercept of the frame, e.g.
// Hounsfield units on CT) of the pixels of a grey frame that lie both in the shape and
// inside the frame. Every stored range counts with its true values: unsigned 16 and 32
// bits as well as signed ones. Nothing counts for a frame that is not grey.
RegionStatistics MeasureRegion(const DcmImageInputData& frame, PixelBox box, RegionShape shape);
