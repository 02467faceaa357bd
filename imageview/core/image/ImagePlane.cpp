/*
 * Reads plane geometry from either an image object or a DICOM object through one template, and
 * converts it into the volume engine's parameters. The source must offer six orientation values,
 * three position values and two spacing values, which are copied element by element.
 */
#include "core/image/ImagePlane.h"

#include "IGXDcmObject.h"
#include "IGXImageObject.h"

#include <algorithm>

namespace {

// Image objects and DICOM objects name their geometry alike.
template <class Source> bool PlaneOf(Source* source, GXDcmImageProject& plane)
{
    // A null source yields null pointers, so the single check below covers it too. plane is
    // written only once all three are present.
    const double* orientation = source ? source->GetImageOrientationPatient() : nullptr;
    const double* position = source ? source->GetImagePositionPatient() : nullptr;
    const double* spacing = source ? source->GetPixelSpacing() : nullptr;
    if (!orientation || !position || !spacing)
        return false;
    plane.rows = source->GetRows();
    plane.columns = source->GetColumns();
    std::copy(orientation, orientation + 6, plane.orientation);
    std::copy(position, position + 3, plane.position);
    std::copy(spacing, spacing + 2, plane.spacing);
    return true;
}

} // namespace

bool ImagePlaneOf(IGXImageObject* image, GXDcmImageProject& plane)
{
    return PlaneOf(image, plane);
}

bool ImagePlaneOf(IGXDcmObject* object, GXDcmImageProject& plane)
{
    return PlaneOf(object, plane);
}

KyImageParam ImageParamOf(const GXDcmImageProject& plane)
{
    KyImageParam param;
    param.rows = plane.rows;
    param.cols = plane.columns;
    std::copy(plane.spacing, plane.spacing + 2, param.spacing);
    // The first three orientation values become the row direction, the last three the column
    // direction.
    std::copy(plane.orientation, plane.orientation + 3, param.rowDir);
    std::copy(plane.orientation + 3, plane.orientation + 6, param.colDir);
    std::copy(plane.position, plane.position + 3, param.position);
    return param;
}
