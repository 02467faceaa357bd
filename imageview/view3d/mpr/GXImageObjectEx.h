#pragma once

#include "GXImageObject.h"

#include <V3ImageBuffer.h>

class GXWindowBase;

// An image object whose pixels come from the volume engine: an MPR plane, the
// planned-slice path or the volume rendering. The builders set its pixels and
// geometry after every render; the fields say how it was rendered.
class GXImageObjectEx : public GXImageObject
{
  public:
    // Patient position (mm) of the MPR centre at the last render.
    double centre[3] = {0.0, 0.0, 0.0};
    // 0 plain plane, 1 average, 2 maximum, 3 minimum intensity slab.
    int renderMode = 0;
    // 1 axial, 2 sagittal, 3 coronal, 4 path.
    int mprType = 1;
    // Slab thickness (mm) of render modes 1 to 3.
    float slabThickness = 1.0f;
    // Distance (mm) by which paging moves the plane.
    float sliceStep = 1.0f;
    // The window that shows the image (borrowed); set for the volume rendering only.
    GXWindowBase* hostWindow = nullptr;
};
