/*
 * Converts points between image, render-rectangle, bitmap and patient coordinates.
 * Render-rectangle mappings use the display transform built from columns, rows, the rectangle and
 * the presentation state, or its inverse. Bitmap mappings apply only the orientation matrix and
 * leave colour images as they are. Patient mappings and corner positions go through the stored
 * plane geometry.
 */
#include "GXImageObject.h"

#include "DisplayGeometry.h"
#include "ImageObjectRecord.h"
#include "ImagePlane.h"

#include "GXDcmUtil.h"

#include <GXMatrixProc.h>

bool GXImageObject::GetAffineMatrix(GXMatrix3R3C& out, GXRectF rect)
{
    // Built afresh on every call, so each mapping follows the current zoom, pan and matrix.
    // Columns and rows are 0 while no object is bound.
    return DisplayTransform(GetColumns(), GetRows(), rect, m_record->state, out);
}

bool GXImageObject::ImageToRenderRectCoords(const GXRectF& rect, const GXPointF& in, GXPointF& out)
{
    GXMatrix3R3C transform;
    if (!GetAffineMatrix(transform, rect))
        return false;
    out = GXMatrixProc::Mul(transform, in);
    return true;
}

bool GXImageObject::ImageToRenderRectCoords(const GXRectF& rect, const double* in, double* out)
{
    GXMatrix3R3C transform;
    if (!in || !out || !GetAffineMatrix(transform, rect))
        return false;
    GXMatrixProc::Mul(transform, in, out);
    return true;
}

bool GXImageObject::RenderRectToImageCoords(const GXRectF& rect, const GXPointF& in, GXPointF& out)
{
    GXMatrix3R3C transform, inverse;
    // False when GXMatrixProc::Invert cannot invert the transform; it inverts again on each call.
    if (!GetAffineMatrix(transform, rect) || !GXMatrixProc::Invert(transform, inverse))
        return false;
    out = GXMatrixProc::Mul(inverse, in);
    return true;
}

bool GXImageObject::RenderRectToImageCoords(const GXRectF& rect, const double* in, double* out)
{
    GXMatrix3R3C transform, inverse;
    if (!in || !out || !GetAffineMatrix(transform, rect) || !GXMatrixProc::Invert(transform, inverse))
        return false;
    GXMatrixProc::Mul(inverse, in, out);
    return true;
}

bool GXImageObject::ImageToBitmapCoords(const GXPointF& in, GXPointF& out)
{
    const DcmImageInputData* data = GetOriginalImagePixelData();
    if (!data || data->rows == 0 || data->columns == 0)
        return false;
    // Colour pixels map one to one. Greyscale ones go through the orientation matrix over the
    // original's columns and rows.
    out = DcmIsColourKind(data->kind)
              ? in
              : ImageToTurnedImage(m_record->state.matrix, data->columns, data->rows, in);
    return true;
}

bool GXImageObject::BitmapToImageCoords(const GXPointF& in, GXPointF& out)
{
    const DcmImageInputData* data = GetOriginalImagePixelData();
    if (!data || data->rows == 0 || data->columns == 0)
        return false;
    if (DcmIsColourKind(data->kind)) {
        out = in;
        return true;
    }
    // The reverse turn can fail, and its result is passed on.
    return TurnedImageToImage(m_record->state.matrix, data->columns, data->rows, in, out);
}

bool GXImageObject::PatientToImageCoords(const GXPoint3F& patient, GXPointF& image)
{
    GXDcmImageProject plane;
    return ImagePlaneOf(this, plane) && GXDcmUtil::PatientToImageCoords(plane, patient, image);
}

// across is columns times spacing[1] along the row direction, and down is rows times spacing[0]
// along the column direction. For example, 512 columns at 0.5 along (1,0,0) put topRight 256 along
// x from position.
bool GXImageObject::GetImageCornerPosition(double* topLeft, double* topRight, double* bottomLeft,
                                           double* bottomRight)
{
    const double* orientation = GetImageOrientationPatient();
    const double* position = GetImagePositionPatient();
    const double* spacing = GetPixelSpacing();
    if (!orientation || !position || !spacing || !topLeft || !topRight || !bottomLeft || !bottomRight)
        return false;
    const double across = GetColumns() * spacing[1];
    const double down = GetRows() * spacing[0];
    for (int i = 0; i < 3; ++i) {
        const double u = across * orientation[i];
        const double v = down * orientation[3 + i];
        topLeft[i] = position[i];
        topRight[i] = position[i] + u;
        bottomLeft[i] = position[i] + v;
        bottomRight[i] = position[i] + u + v;
    }
    return true;
}

bool GXImageObject::GetImageParam(KyImageParam& param)
{
    GXDcmImageProject plane;
    // False for an image without orientation, position or spacing.
    if (!ImagePlaneOf(this, plane))
        return false;
    param = ImageParamOf(plane);
    return true;
}
