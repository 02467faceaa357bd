/*
 * Pure arithmetic for the drag tools: each function takes the current presentation values and one
 * pointer move and returns the next values without touching a window or an image.
 */
#include "view2d/plugins/DragFormulas.h"

#include <algorithm>
#include <cstdlib>

bool InWindowLevelDeadZone(int x, int y, int pressX, int pressY)
{
    return std::abs(x - pressX) <= 2 && std::abs(y - pressY) <= 2;
}

WindowLevel WindowLevelAfterMove(double centre, double width, double slope, int dx, int dy)
{
    // This is an integer step: a width of 2000 gives 2, and any width under 1600 gives 1.
    const int step = std::max(1, static_cast<int>(width / 800.0));
    return WindowLevel{centre - dy * step * slope, std::max(1.0, width + dx * step * slope)};
}

bool ZoomAfterMove(float zoom, int height, int dy, float& zoomOut)
{
    const float zoomed = height * zoom;
    if (zoomed <= 0.0f)
        return false;
    // The calculation works in window pixels: zoom 1.5 at height 400 is 600 pixels, and dy 40
    // makes 640, which is zoom 1.6. A total below zero is raised to 1 pixel.
    float value = dy + zoomed;
    if (value < 0.0f)
        value = 1.0f;
    zoomOut = value / height;
    return true;
}

bool PanAfterMove(float panX, float panY, int width, int height, int dx, int dy, float& panXOut, float& panYOut)
{
    if (width == 0 || height == 0)
        return false;
    // The current offset is cut to whole pixels before the move is added: panX 0.25 at width 401
    // is 100.25, which becomes 100; adding dx 4 gives 104/401.
    panXOut = static_cast<float>(static_cast<int>(width * panX) + dx) / static_cast<float>(width);
    panYOut = static_cast<float>(static_cast<int>(height * panY) + dy) / static_cast<float>(height);
    return true;
}
