#pragma once

// The left-button tool of a 2D window. Modes 5 to 9 are measurement shapes of
// the "GRAPHICS" plug-in; any other value means none.
enum GXMouseMode2D : int
{
    GXMouseNone = 0,
    GXMouseWindowLevel = 1,
    GXMouseZoom = 2,
    GXMousePan = 3,
    GXMouseValue = 4,
    GXMouseRectangle = 5,
    GXMouseEllipse = 6,
    GXMouseLength = 7,
    GXMouseAngle = 8,
    GXMouseSlices = 9,
};
