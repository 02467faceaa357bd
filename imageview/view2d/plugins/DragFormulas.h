#pragma once
// How the window-level, zoom and pan drags turn one mouse move into a new
// presentation state. (dx, dy) is the pointer's move since the previous message.

struct WindowLevel
{
    double centre;
    double width;
};

// A move that ends within 2 pixels of the press point in both directions changes nothing.
bool InWindowLevelDeadZone(int x, int y, int pressX, int pressY);

// Right widens, up raises the centre; one unit per 800 of width (at least 1),
// times the rescale slope. The width stays at least 1.
WindowLevel WindowLevelAfterMove(double centre, double width, double slope, int dx, int dy);

// Dragging down by the window's height adds 1 to the zoom. False when nothing
// changes (no zoom or no height).
bool ZoomAfterMove(float zoom, int height, int dy, float& zoomOut);

// The pan fractions move by the pointer's move over the window's size. False
// for a window without width or height.
bool PanAfterMove(float panX, float panY, int width, int height, int dx, int dy, float& panXOut, float& panYOut);
