#pragma once

#include <GXArray.h>
#include <GXPoint.h>
#include <GXString.h>

#include <cstddef>
#include <cstdint>

// What a measurement found. Statistics are of the stored pixel values inside an ellipse or
// rectangle; mean is meaningful only while pixelCount is above 0.
struct GXGraphicResult
{
    uint32_t pixelCount = 0;
    float maximum = -10000.0f;
    float minimum = -10000.0f;
    float mean = 0.0f;
    float standardDeviation = -10000.0f;
    float length = 0.0f;  // mm
    float angle = 0.0f;   // degrees, 0 to 180
    float area = 0.0f;    // mm^2

    // Back to "nothing measured"; the mean is kept.
    void Reset()
    {
        const float keptMean = mean;
        *this = GXGraphicResult();
        mean = keptMean;
    }
};

// The planned slice stack of a "SLICES" graphic, in patient coordinates (mm). Slice i is
// the square of side fov centred on start + i * spacing * stackDirection, with row
// direction axis and column direction planeNormal.
struct GXSlicesParam
{
    double start[3];
    double axis[3];            // in the image plane, along each slice's line on the image
    double planeNormal[3];     // the image plane's normal
    double stackDirection[3];  // each slice's normal
    int32_t fov;
    double thickness;
    double spacing;
    uint16_t count;
};

static_assert(sizeof(GXSlicesParam) == 128, "the slice parameter block is 128 bytes");
static_assert(offsetof(GXSlicesParam, fov) == 96 && offsetof(GXSlicesParam, thickness) == 104 &&
                  offsetof(GXSlicesParam, spacing) == 112 && offsetof(GXSlicesParam, count) == 120,
              "slice parameter block layout");

// The record of one graphic: its shape keyword ("RECTANGLE", "ELLIPSE", "LENGTH", "ANGLE" or
// "SLICES"), a free title, its defining points in image coordinates (column, row), its
// result, and the parameter block that only "SLICES" uses (zero for every other shape).
struct GXGraphicData
{
    GXString type;
    GXString title;
    GXArray<GXPointF> points;
    GXGraphicResult result;
    GXSlicesParam params = {};
};

// What a window point hits on a graphic.
enum GXGraphicHitKind : int
{
    HitNone = 0,
    HitLabel = 1,   // the label box: a drag moves the label
    HitBody = 2,    // a drag moves the whole shape
    HitHandle = 3,  // a drag moves one point or parameter
    HitExtra = 4,   // the rotate grip of a slice stack
};
