#pragma once

// The built-in colour palettes of grey images, by number.
enum GXColorPalette : int {
    GXPaletteGrayscale = 0,
    GXPaletteHotIron = 1,
    GXPalettePET = 2,
    GXPaletteHotMetalBlue = 3,
    GXPalettePET20Step = 4,
};
