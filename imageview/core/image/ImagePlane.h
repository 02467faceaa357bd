#pragma once
// The plane geometry (rows, columns, orientation, position, spacing) an image stores.

#include <GXDcmUtil.h>
#include <V3Records.h>

class IGXDcmObject;
class IGXImageObject;

// The plane of the image's stored geometry, with its own rows and columns; false for no
// image or one without orientation, position or pixel spacing (the plane is then untouched).
bool ImagePlaneOf(IGXImageObject* image, GXDcmImageProject& plane);
bool ImagePlaneOf(IGXDcmObject* object, GXDcmImageProject& plane);

// The plane in the volume engine's raster terms.
KyImageParam ImageParamOf(const GXDcmImageProject& plane);
