#pragma once
// The fixed choices of the toolbar's menus: window presets, palettes, the measurement
// tools of the graphics button, the companion tools and the contact lines.
#include <GXColorPalette.h>
#include <GXMouseMode2D.h>

struct WindowPreset
{
    const wchar_t* text;
    double centre;
    double width;
};
extern const WindowPreset kWindowPresets[6];

struct PaletteChoice
{
    const wchar_t* text;
    GXColorPalette palette;
};
extern const PaletteChoice kPalettes[5];

// In the order of the graphics tab's pages.
struct MeasurementTool
{
    const wchar_t* option; // the option's name in the skin
    const wchar_t* text;
    GXMouseMode2D mode;
};
extern const MeasurementTool kMeasurementTools[4];

// Tools of the same maker, started through the launcher by identifier; the last one
// is the histogram tool of the "histBtn" button.
struct CompanionTool
{
    const wchar_t* text;
    const wchar_t* identifier;
};
extern const CompanionTool kCompanionTools[4];
inline const CompanionTool& kHistogramTool = kCompanionTools[3];

// The launcher's file name in the program's folder.
extern const wchar_t kLauncherName[];

// The contact menu: two lines, a separator, the website; any of them opens the website.
extern const wchar_t* const kContactLines[3];
extern const wchar_t kWebsite[];
