/*
 * Draws the image onto a device context, onto an RGB raster of a volume rendering, or into a grey
 * buffer. DrawImage fetches the primary bitmap resampled near the zoomed size. It maps that bitmap
 * with the display transform built from the original's columns and rows. DrawPictureOnRaster
 * projects a plane's patient corners into a raster and draws the picture there through a
 * MemoryCanvas. GetGrayscaleData renders DrawImage into a canvas and reduces it to luminance.
 */
#include "GXImageObject.h"

#include "DisplayGeometry.h"
#include "ImageObjectRecord.h"
#include "MemoryCanvas.h"
#include "PictureOnRaster.h"

#include <cmath>
#include <cstdint>

namespace {

// Raster coordinates beyond this are refused rather than cast to integers.
const double rasterLimit = 1 << 24;

// Truncates toward zero, so 3.7 becomes 3 and -3.7 becomes -3.
bool ToRasterPoint(const double point[2], Gdiplus::Point& out)
{
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || std::fabs(point[0]) > rasterLimit ||
        std::fabs(point[1]) > rasterLimit)
        return false;
    out = Gdiplus::Point(INT(point[0]), INT(point[1]));
    return true;
}

} // namespace

bool GXImageObject::DrawImage(HDC dc, RECT rect, bool)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (!dc || width <= 0 || height <= 0)
        return false;
    const GXImagePresentationState& state = m_record->state;
    // Requests zoom times the rectangle, with the rectangle width passed on as the window width.
    // For example, zoom 2 on a 400 x 300 rectangle asks for 800 x 600.
    Gdiplus::Bitmap* bitmap = GetPrimaryBitmap2(int(state.zoom * width), int(state.zoom * height), width);
    const DcmImageInputData* original = GetOriginalImagePixelData();
    // The picture goes exactly where the coordinate mappings put the image, whatever size
    // the bitmap was resampled to.
    GXMatrix3R3C transform;
    const GXRectF area{float(rect.left), float(rect.top), float(width), float(height)};
    if (!bitmap || !original || !DisplayTransform(original->columns, original->rows, area, state, transform))
        return false;

    Gdiplus::Graphics graphics(dc);
    Gdiplus::ImageAttributes attributes;
    // Mirrored tiling keeps bicubic sampling at the bitmap's edge from pulling in the black border
    // colour.
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY, Gdiplus::Color(255, 0, 0, 0));
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const auto& m = transform.m;
    // The translation sits in the third row, which GDI+ takes as dx and dy.
    Gdiplus::Matrix world(m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]);
    graphics.SetTransform(&world);
    graphics.DrawImage(bitmap, Gdiplus::RectF(0, 0, original->columns, original->rows), 0, 0,
                       float(bitmap->GetWidth()), float(bitmap->GetHeight()), Gdiplus::UnitPixel,
                       &attributes);
    return true;
}

bool GXImageObject::DrawImageRGB(KyImageRGB& target, KyPoint corners[4])
{
    double patient[4][3];
    // Uses the full-resolution bitmap, placed by the plane's four corners in patient coordinates.
    return GetImageCornerPosition(patient[0], patient[1], patient[2], patient[3]) &&
           DrawPictureOnRaster(GetOriginBitmapData(), patient, target, corners);
}

bool DrawPictureOnRaster(Gdiplus::Bitmap* picture, const double patient[4][3], KyImageRGB& target,
                         KyPoint corners[4])
{
    const int rows = target.param.rows, columns = target.param.cols;
    if (!picture || !target.pixels || !corners || rows <= 0 || columns <= 0)
        return false;
    // Top-left, top-right, bottom-left, bottom-right on the target raster.
    Gdiplus::Point projected[4];
    // Every corner is projected and checked before anything is drawn, so any failure leaves target
    // untouched.
    for (int i = 0; i < 4; ++i) {
        double point[2];
        VolumeUtil::PatientToImageCoords(target.param, patient[i], point);
        if (!ToRasterPoint(point, projected[i]))
            return false;
    }

    MemoryCanvas canvas(columns, rows);
    if (!canvas.Dc())
        return false;
    {
        Gdiplus::Graphics graphics(canvas.Dc());
        graphics.Clear(Gdiplus::Color(255, 0, 0, 0));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // GDI+ maps the picture onto the parallelogram of top-left, top-right and bottom-left. The
        // fourth projected corner only feeds the corners output.
        const Gdiplus::Point parallelogram[3] = {projected[0], projected[1], projected[2]};
        graphics.DrawImage(picture, parallelogram, 3);
    }
    // Reorders the corners into a ring: top-left, top-right, bottom-right, bottom-left.
    const Gdiplus::Point* order[4] = {&projected[0], &projected[1], &projected[3], &projected[2]};
    for (int i = 0; i < 4; ++i)
        corners[i] = KyPoint{order[i]->X, order[i]->Y};

    // Bytes A, R, G, B in memory.
    const uint8_t* pixel = canvas.Pixels();
    const size_t count = size_t(rows) * size_t(columns);
    // A canvas pixel with B 10, G 20, R 30 becomes 0x0A141EFF, always with 255 in the low byte.
    for (size_t i = 0; i < count; ++i, pixel += 4)
        target.pixels[i] =
            uint32_t(pixel[0]) << 24 | uint32_t(pixel[1]) << 16 | uint32_t(pixel[2]) << 8 | 255u;
    return true;
}

// Draws with the current presentation state, so zoom, pan, window and palette all show in the grey
// result.
bool GXImageObject::GetGrayscaleData(int rows, int columns, GXData2D<char>& grey)
{
    if (rows <= 0 || columns <= 0)
        return false;
    MemoryCanvas canvas(columns, rows);
    if (!canvas.Dc() || !DrawImage(canvas.Dc(), RECT{0, 0, columns, rows}, false) ||
        !grey.Create(rows, columns))
        return false;
    const uint8_t* pixel = canvas.Pixels();
    for (size_t i = 0; i < grey.count; ++i, pixel += 4)
        grey.data[i] = char(uint8_t(0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0]));
    return true;
}
