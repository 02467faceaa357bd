/*
 * Exported entry points that hand JSON palette libraries to the process-wide configuration,
 * creating it on first call.
 */
#include "GXPaletteLibs.h"

#include "GXDisplayConfig.h"

bool ConfigColorPaletteLibs(const char* jsonText)
{
    return GXDisplayConfig::GetInstance()->ReadColorPaletteLibs(jsonText);
}

bool ConfigVRColorPaletteLibs(const char* jsonText)
{
    return GXDisplayConfig::GetInstance()->ReadVRColorPaletteLibs(jsonText);
}
