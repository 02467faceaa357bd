#pragma once

#include "ImagoraApi.h"

// Palette libraries that a host hands to the library as JSON text. Each call replaces
// the library it names; entries stay until the next call. Both give false for a null
// text, for text that is not JSON and for a wrongly typed entry (the entries read
// before it stay); entries too short to use are skipped and leave the result true.
// Call them on the UI thread.

// Named colour palettes of grey images: a JSON array (or object) of
// {"name": text, "values": [[red, green, blue], ...]} with at least 256 colours;
// colours beyond the 256th are ignored. Numbers are truncated to integers and cut
// to their low 8 bits.
IMAGORA_API bool ConfigColorPaletteLibs(const char* jsonText);

// Named volume-rendering palettes: a JSON array (or object) of
// {"name": text, "values": [[ctValue, opacity, red, green, blue], ...]} with at least
// two points; a palette with a point of fewer than five numbers is skipped.
IMAGORA_API bool ConfigVRColorPaletteLibs(const char* jsonText);
