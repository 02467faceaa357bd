/*
 * Defines the fixed data behind the toolbar's menus. The array lengths are set in the header's
 * extern declarations, so an added entry needs both files changed.
 */
#include "ToolbarCommands.h"

// Each row is a window centre, then a width, in the order WW takes them; e.g. CT Lung is centre
// -500, width 1500.
const WindowPreset kWindowPresets[6] = {
    {L"CT Abdomen", 40, 300}, {L"CT Angio", 60, 300}, {L"CT Bone", 300, 2000},
    {L"CT Brain", 35, 90},    {L"CT Chest", 40, 350}, {L"CT Lung", -500, 1500},
};

const PaletteChoice kPalettes[5] = {
    {L"Grayscale", GXPaletteGrayscale},         {L"Hot Iron", GXPaletteHotIron},      {L"PET", GXPalettePET},
    {L"Hot Metal Blue", GXPaletteHotMetalBlue}, {L"PET 20 Step", GXPalettePET20Step},
};

// Order must match the graphics tab's pages, because the toolbar indexes this array by the tab's
// current page.
const MeasurementTool kMeasurementTools[4] = {
    {L"lineOpt", L"Length", GXMouseLength},
    {L"ellipseOpt", L"Ellipse", GXMouseEllipse},
    {L"rectangleOpt", L"Rectangle", GXMouseRectangle},
    {L"angleOpt", L"Angle", GXMouseAngle},
};

const CompanionTool kCompanionTools[4] = {
    {L"OrvaTools DICOM Anonymizer", L"anonymizer"},
    {L"OrvaTools DICOM Converter", L"converter"},
    {L"OrvaTools DICOM Editor", L"editor"},
    {L"OrvaTools Histogram", L"histogram"},
};

const wchar_t kLauncherName[] = L"Quillkit.exe";

const wchar_t* const kContactLines[3] = {
    L"Email: support@orvatools.com",
    L"Messaging: OrvaTools",
    L"Website: www.orvatools.com",
};
const wchar_t kWebsite[] = L"https://www.orvatools.com";
