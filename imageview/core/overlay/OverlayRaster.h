#pragma once

#include "IGXOverlayMgr.h"

#include <cstdint>

// A plane can be painted when it has rows and columns and its data holds rows x columns bytes.
bool IsOverlayPaintable(const GXOverlay& plane);

// Sets the pixels that the plane marks, in an ARGB raster of the image (imageRows rows of
// imageColumns pixels), to the plane's colour; marked pixels outside the image are skipped.
// False, and nothing written, for a plane that cannot be painted or an empty image.
bool PaintOverlayPlane(const GXOverlay& plane, int imageRows, int imageColumns, uint32_t* argb);
