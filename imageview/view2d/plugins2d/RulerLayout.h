#pragma once
// The centimetre scale drawn along the right edge of an image window.
#include <windows.h>

#include <vector>

struct RulerLayout
{
    float pixelsPerCm = 0.0f;
    int penWidth = 1;
    // Ticks run from tickOuterX to tickInnerX; the spine joins their inner ends.
    int tickOuterX = 0;
    int tickInnerX = 0;
    std::vector<int> tickYs;
};

// The scale of a window rectangle whose height shows heightMm of the image: one tick per
// centimetre, ten centimetres when they fit into two thirds of the height, else five,
// centred on the window's middle. False for an empty rectangle or length.
bool MakeRulerLayout(RECT rect, double heightMm, RulerLayout& layout);
