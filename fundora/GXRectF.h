#pragma once

// A floating rectangle: left, top, width and height.
struct GXRectF
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
