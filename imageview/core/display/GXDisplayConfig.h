#pragma once

#include "GXColorPalette.h"

#include "DcmColors.h"
#include "GXPtrArray.h"
#include "GXString.h"
#include "V3Records.h"

#include <cstdint>
#include <string>
#include <vector>

// One attribute of a corner text: the tag's value between prefix and suffix, starting
// a new line when newline is set.
struct OverlayInfoItem
{
    uint32_t tag; // group << 16 | element
    GXString prefix;
    GXString suffix;
    bool newline;
};

struct ColorPaletteEntry
{
    std::string name;
    std::vector<ColorData> colors; // 256 entries
};

// A volume-rendering palette with its name; the entry frees the palette's points.
struct VRPaletteEntry
{
    // Shading of every built-in and library palette: visible, ambient 0.11, diffuse 0.816,
    // specular 0, opacity 1.
    VRPaletteEntry(std::string name, const std::vector<V3PalettePoint>& points);
    ~VRPaletteEntry();
    VRPaletteEntry(VRPaletteEntry&& other) noexcept;
    VRPaletteEntry& operator=(VRPaletteEntry&&) = delete;
    VRPaletteEntry(const VRPaletteEntry&) = delete;
    VRPaletteEntry& operator=(const VRPaletteEntry&) = delete;

    std::string name;
    V3Palette palette;
};

// The palette name of a built-in palette number; "" for any other number.
const char* ColorPaletteName(GXColorPalette palette);

// The library's one display configuration: the corner-text layout, the colour palettes
// of grey images and the volume-rendering palettes. Made on first use and kept for the
// whole run; used on the UI thread only.
class GXDisplayConfig
{
public:
    static GXDisplayConfig* GetInstance();

    // Reads the layout from "config\overinfo.xml" in the program's folder.
    GXDisplayConfig();
    // Reads the layout from the given file (tools and tests use other files).
    explicit GXDisplayConfig(const GXString& layoutPath);
    ~GXDisplayConfig();
    GXDisplayConfig(const GXDisplayConfig&) = delete;
    GXDisplayConfig& operator=(const GXDisplayConfig&) = delete;

    // The items of each corner in document order; each value is an OverlayInfoItem*.
    const GXPtrArray& GetLeftTopItems() const { return m_leftTop; }
    const GXPtrArray& GetLeftBottomItems() const { return m_leftBottom; }
    const GXPtrArray& GetRightTopItems() const { return m_rightTop; }
    const GXPtrArray& GetRightBottomItems() const { return m_rightBottom; }
    const GXString& GetLayoutPath() const { return m_layoutPath; }

    // The 256 colours of a palette: the DICOM library's tables for "kyHotIRon", "kyPET",
    // "kyHotMetalBlue" and "kyPET20Step", otherwise the first library entry of that exact
    // name; null when unknown or for a null name. Library tables stay valid until the
    // next ReadColorPaletteLibs.
    const std::vector<ColorData>* GetColorPalette(const char* name) const;
    // The presets "kyBone", "kySkin", "kyLung" and "kyTrans", otherwise the first library
    // entry of that exact name; null when unknown or for a null name.
    const VRPaletteEntry* GetVRPalette(const char* name) const;
    // Presets 0 to 3 ("kyBone", "kySkin", "kyLung", "kyTrans"); null for other indexes.
    const VRPaletteEntry* GetVRPreset(int index) const;

    // Replace the libraries from JSON text (see GXPaletteLibs.h).
    bool ReadColorPaletteLibs(const char* jsonText);
    bool ReadVRColorPaletteLibs(const char* jsonText);

private:
    void LoadOverlayInfo();
    static void ClearOverlayItems(GXPtrArray& list);

    GXPtrArray m_leftTop;
    GXPtrArray m_leftBottom;
    GXPtrArray m_rightTop;
    GXPtrArray m_rightBottom;
    GXString m_layoutPath;
    std::vector<ColorPaletteEntry> m_colorPalettes;
    std::vector<VRPaletteEntry> m_vrPresets;
    std::vector<VRPaletteEntry> m_vrPalettes;
};
