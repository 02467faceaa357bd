#pragma once

// Integer and floating points in two dimensions, and floating points in three
// (patient coordinates in mm).
struct GXPoint
{
    int x = 0;
    int y = 0;
};

struct GXPointF
{
    float x = 0.0f;
    float y = 0.0f;
};

struct GXPoint3F
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
