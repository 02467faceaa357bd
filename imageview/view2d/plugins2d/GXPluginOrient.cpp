/*
 * Draws patient-orientation letters centred on the window's left and bottom edges, worked out from
 * the image orientation and the presentation matrix.
 */
#include "GXPluginOrient.h"

#include "OrientationLabels.h"
#include "PluginText.h"

#include "IGXDcmObject.h"
#include "IGXImageObject.h"
#include "IPluginHost.h"

#include <GXUtil.h>

void GXPluginOrient::Draw(HDC dc, RECT rect)
{
    IGXImageObject* image = m_host ? m_host->GetDataObject() : nullptr;
    if (!m_enabled || !image)
        return;
    // Cleared first, so the getters read empty when the image has no orientation.
    m_left.clear();
    m_bottom.clear();
    IGXDcmObject* object = image->GetDcmObject();
    const double* orientation = object ? object->GetImageOrientationPatient() : nullptr;
    if (!orientation)
        return;
    const OrientationLabels labels = MakeOrientationLabels(orientation, image->GetImagePresentationState().matrix);
    m_left = labels.left;
    m_bottom = labels.bottom;

    float size = 0.0f;
    if (!m_host->GetFontSize(size))
        size = PixelsToPoints(dc, float(rect.bottom - rect.top) * 0.0625f);
    OverlayTextWriter writer(dc, rect, size, 0xFFFFEC8B);
    writer.Write(GXUtil::C2WStr(m_left.c_str()), Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter);
    writer.Write(GXUtil::C2WStr(m_bottom.c_str()), Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentFar);
}
