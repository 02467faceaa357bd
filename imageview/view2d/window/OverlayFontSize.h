#pragma once

// The size of overlay text in a window of the given height, in points: windows
// between 16/34 and 1 times 0.618 of the screen height get 0.618 x screen / 34
// pixels, smaller ones height / 16, larger ones height / 34.
float OverlayFontPoints(int windowHeight, int screenHeight, int logPixelsY);
