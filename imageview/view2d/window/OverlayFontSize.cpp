/*
 * Turns a window height into overlay text points through a clamped divisor and the screen's dots
 * per inch.
 */
#include "view2d/window/OverlayFontSize.h"

#include <algorithm>

float OverlayFontPoints(int windowHeight, int screenHeight, int logPixelsY)
{
    const double ratio = std::clamp(34.0 * windowHeight / (0.618 * screenHeight), 16.0, 34.0);
    const float pixels = static_cast<float>(windowHeight / ratio);
    // Pixels to points: 24 pixels at 96 dpi give 18 points.
    return pixels / static_cast<float>(logPixelsY) * 72.0f;
}
