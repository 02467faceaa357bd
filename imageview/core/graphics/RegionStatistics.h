#pragma once

#include <cstdint>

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

// Statistics over the pixels of an image of rows x columns stored values (row by row)
// that lie both in the shape and inside the image.
RegionStatistics MeasureRegion(const short* pixels, int columns, int rows, PixelBox box, RegionShape shape);

// The statistics of the same pixels after the modality rescale (stored x slope + intercept):
// the values the user reads, e.g. Hounsfield units on CT.
RegionStatistics RescaleStatistics(const RegionStatistics& stored, double slope, double intercept);
