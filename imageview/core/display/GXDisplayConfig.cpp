/*
 * Gives the process-wide display configuration and its palette lookups. Built-in colour palettes
 * are named from a fixed table indexed by palette number, and a lookup by name tries the DICOM
 * library's tables or the built-in volume presets before the entries read from the JSON libraries.
 * Construction reads the corner-text layout; destruction deletes the items the corner lists point
 * to.
 */
#include "GXDisplayConfig.h"

#include "VRPalettePresets.h"

#include "GXUtil.h"

#include <cstring>
#include <iterator>

namespace {

// Indexed by int(GXColorPalette), so the order must follow the enumeration's values; the
// grey-scale name at index 0 has no table in GetColorPalette.
const char* const builtInPaletteNames[] = {"kyGrayscale", "kyHotIRon", "kyPET", "kyHotMetalBlue",
                                           "kyPET20Step"};

// Linear search returning the first entry whose name equals the C string exactly, so among
// duplicate names the earliest wins and case or trailing spaces make a miss.
template <typename Entry>
const Entry* FindByName(const std::vector<Entry>& entries, const char* name)
{
    for (const Entry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace

const char* ColorPaletteName(GXColorPalette palette)
{
    const int index = int(palette);
    // Numbers outside the table, such as 5 or -1, give "" instead of reading past its ends.
    return index >= 0 && index < int(std::size(builtInPaletteNames)) ? builtInPaletteNames[index] : "";
}

GXDisplayConfig* GXDisplayConfig::GetInstance()
{
    // Never freed: image objects and plug-ins may ask for it until the process ends.
    static GXDisplayConfig* const instance = new GXDisplayConfig();
    return instance;
}

GXDisplayConfig::GXDisplayConfig() : GXDisplayConfig(GXUtil::GetModulePath() + "config\\overinfo.xml") {}

GXDisplayConfig::GXDisplayConfig(const GXString& layoutPath)
    : m_layoutPath(layoutPath), m_vrPresets(MakeVRPalettePresets())
{
    // m_layoutPath is set in the initializer list before this runs, so the layout is read from the
    // path given.
    LoadOverlayInfo();
}

GXDisplayConfig::~GXDisplayConfig()
{
    // The lists hold raw OverlayInfoItem pointers; clearing deletes each item before emptying the
    // list.
    ClearOverlayItems(m_leftTop);
    ClearOverlayItems(m_leftBottom);
    ClearOverlayItems(m_rightTop);
    ClearOverlayItems(m_rightBottom);
}

const std::vector<ColorData>* GXDisplayConfig::GetColorPalette(const char* name) const
{
    if (!name)
        return nullptr;
    // Built-in names are checked first, so a library entry of the same name is never returned;
    // "kyGrayscale" is not checked here and resolves only through a library entry.
    if (std::strcmp(name, ColorPaletteName(GXPaletteHotIron)) == 0)
        return &DcmColors::HotIron();
    if (std::strcmp(name, ColorPaletteName(GXPalettePET)) == 0)
        return &DcmColors::PET();
    if (std::strcmp(name, ColorPaletteName(GXPaletteHotMetalBlue)) == 0)
        return &DcmColors::HotMetalBlue();
    if (std::strcmp(name, ColorPaletteName(GXPalettePET20Step)) == 0)
        return &DcmColors::PET20Step();
    // The pointer is into m_colorPalettes, which ReadColorPaletteLibs clears and refills.
    const ColorPaletteEntry* entry = FindByName(m_colorPalettes, name);
    return entry ? &entry->colors : nullptr;
}

const VRPaletteEntry* GXDisplayConfig::GetVRPalette(const char* name) const
{
    if (!name)
        return nullptr;
    for (int index = 0; index < VRPalettePresetCount; ++index)
        if (std::strcmp(name, VRPalettePresetName(index)) == 0)
            return GetVRPreset(index);
    return FindByName(m_vrPalettes, name);
}

const VRPaletteEntry* GXDisplayConfig::GetVRPreset(int index) const
{
    // m_vrPresets is filled once in the constructor, so a preset pointer stays valid for the
    // configuration's life.
    return index >= 0 && index < int(m_vrPresets.size()) ? &m_vrPresets[size_t(index)] : nullptr;
}
