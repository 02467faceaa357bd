/*
 * Draws each overlay plane of the shown image as a 32-bit ARGB bitmap of the image's size. Each
 * bitmap goes through the column-and-row-to-window transform that the image is drawn with, so the
 * overlay lands where the image is drawn. Planes are drawn in the manager's order, later ones over
 * earlier ones.
 */
#include "GXPluginOverlay.h"

#include "core/overlay/OverlayRaster.h"

#include "GXImageObject.h"
#include "IGXOverlayMgr.h"
#include "IPluginHost.h"

#include <gdiplus.h>

#include <vector>

namespace {

// The transform that GXImageObject::DrawImage draws the image with: image points (column,
// row) to window points.
bool ImageTransform(GXImageObject& image, RECT rect, Gdiplus::Matrix& transform)
{
    // Three mapped points fix an affine matrix: the window step of one column, the window step of
    // one row, and the window point of pixel (0, 0).
    const GXRectF area{float(rect.left), float(rect.top), float(rect.right - rect.left),
                       float(rect.bottom - rect.top)};
    GXPointF origin, right, down;
    if (!image.ImageToRenderRectCoords(area, GXPointF{0.0f, 0.0f}, origin) ||
        !image.ImageToRenderRectCoords(area, GXPointF{1.0f, 0.0f}, right) ||
        !image.ImageToRenderRectCoords(area, GXPointF{0.0f, 1.0f}, down))
        return false;
    transform.SetElements(right.x - origin.x, right.y - origin.y, down.x - origin.x, down.y - origin.y, origin.x,
                          origin.y);
    return true;
}

} // namespace

void GXPluginOverlay::Draw(HDC dc, RECT rect)
{
    // The methods used below belong to GXImageObject, so any other image type yields null and
    // nothing is drawn.
    auto* image = dynamic_cast<GXImageObject*>(m_host ? m_host->GetDataObject() : nullptr);
    IGXOverlayMgr* overlays = image && image->GetDcmObject() ? image->GetOverlayMgr() : nullptr;
    if (!m_enabled || !overlays || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const int rows = image->GetRows(), columns = image->GetColumns();
    Gdiplus::Matrix transform;
    if (rows == 0 || columns == 0 || !ImageTransform(*image, rect, transform))
        return;

    Gdiplus::Graphics graphics(dc);
    graphics.SetTransform(&transform);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    Gdiplus::ImageAttributes attributes;
    // Mirrored tiling gives bicubic sampling at the bitmap's border copies of its own edge pixels
    // to blend with.
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY, Gdiplus::Color(255, 0, 0, 0));
    std::vector<uint32_t> raster;
    for (int index = 0; index < overlays->GetCount(); ++index) {
        const GXOverlay* plane = overlays->GetOverlayAt(index);
        if (!plane || plane->rows * plane->columns == 0)
            continue;
        // The raster is sized to the image, not the plane, and zeroed for each plane, so each
        // plane starts fully transparent.
        raster.assign(size_t(rows) * size_t(columns), 0);
        if (!PaintOverlayPlane(*plane, rows, columns, raster.data()))
            continue;
        // The bitmap uses the raster's memory with a stride of 4 bytes per column, and the raster
        // outlives it within this loop.
        Gdiplus::Bitmap bitmap(columns, rows, columns * 4, PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(raster.data()));
        graphics.DrawImage(&bitmap, Gdiplus::RectF(0, 0, float(columns), float(rows)), 0, 0, float(columns),
                           float(rows), Gdiplus::UnitPixel, &attributes);
    }
}
