/*
 * Paints the orientation cube. It builds the cube picture from the shown image's row and column
 * directions, then draws it near the lower-right corner of the paint rectangle with its black
 * background keyed out.
 */
#include "view3d/plugins3d/GXPlugin3DOrient.h"

#include "IGXImageObject.h"
#include "IPluginHost.h"
#include "view3d/plugins3d/OrientCube.h"

#include <gdiplus.h>

void GXPlugin3DOrient::Draw(HDC dc, RECT rect)
{
    if (!m_host || !m_enabled)
        return;
    const CubeResources& resources = GetCubeResources();
    IGXImageObject* image = m_host->GetDataObject();
    const double* orientation = image ? image->GetImageOrientationPatient() : nullptr;
    CubeTexture picture;
    // The orientation array holds the row direction in elements 0 to 2 and the column direction in
    // 3 to 5. Without orientation, or if the picture cannot be made, nothing is drawn.
    if (!orientation || !MakeCubePicture(resources, orientation, orientation + 3, picture))
        return;
    BITMAPINFO info{};
    info.bmiHeader = picture.header;
    Gdiplus::Bitmap bitmap(&info, picture.pixels.data());
    // Pure black is the background: keyed out.
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorKey(Gdiplus::Color(0x00000000), Gdiplus::Color(0xFF000000));
    Gdiplus::Graphics graphics(dc);
    const int size = picture.width;
    // With a 100-pixel picture, the cube spans from 120 to 20 pixels left of the right edge, and
    // from 140 to 40 pixels above the bottom.
    graphics.DrawImage(&bitmap, Gdiplus::Rect(rect.right - rightInset, rect.bottom - bottomInset, size, size),
                       0, 0, size, size, Gdiplus::UnitPixel, &attributes);
}
