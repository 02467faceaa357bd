/*
 * Turns the frame's pixels into the bitmaps views draw, caching each in the record.
 * GetOptimizedPixelData resamples the original to the asked size when ResampleSize says so. From
 * that, the getters build a GDI+ bitmap and a device-independent bitmap; the full-resolution
 * bitmap comes from the original. Each bitmap is rebuilt when its outdated flag is set or its size
 * no longer matches the pixels. All take their colours from LookOf of the presentation state.
 */
#include "GXImageObject.h"

#include "DibBitmap.h"
#include "DisplayGeometry.h"
#include "ImageObjectRecord.h"
#include "PixelBitmap.h"

#include "GXDcmUtil.h"
#include "core/display/GXDisplayConfig.h"

GreyLook LookOf(const GXImagePresentationState& state)
{
    // The palette is looked up by name in the shared display configuration each time a bitmap is
    // built.
    return {state.windowCentre, state.windowWidth, state.inverse,
            GXDisplayConfig::GetInstance()->GetColorPalette(state.paletteName.c_str())};
}

namespace {

bool HasPixels(const DcmImageInputData* data)
{
    // An empty record, left when a frame cannot be read, counts as no pixels.
    return data && data->kind != DcmImageEmpty;
}

} // namespace

DcmImageInputData* GXImageObject::GetOptimizedPixelData(int width, int height, int windowWidth)
{
    DcmImageInputData* original = GetOriginalImagePixelData();
    if (!HasPixels(original))
        return nullptr;
    Record& r = *m_record;
    int targetWidth = 0, targetHeight = 0;
    // When ResampleSize declines, the original is returned and any resampled copy dropped.
    // Otherwise one copy is kept and reused while the target size stays; a failed zoom returns
    // null and keeps nothing.
    if (!ResampleSize(original->columns, original->rows, width, height, windowWidth, targetWidth,
                      targetHeight)) {
        r.resampled.reset();
        return original;
    }
    if (r.resampled && (r.resampled->columns != targetWidth || r.resampled->rows != targetHeight))
        r.resampled.reset();
    if (!r.resampled) {
        PixelRecordPtr resampled(new DcmImageInputData);
        if (!GXDcmUtil::ZoomImagePixelData(original, resampled.get(), targetWidth, targetHeight))
            return nullptr;
        r.resampled = std::move(resampled);
    }
    return r.resampled.get();
}

Gdiplus::Bitmap* GXImageObject::GetPrimaryBitmap2(int width, int height, int windowWidth)
{
    Record& r = *m_record;
    DcmImageInputData* pixels = GetOptimizedPixelData(width, height, windowWidth);
    // A bitmap whose size differs from the pixels now offered, as after the view was resized, is
    // rebuilt as if outdated.
    if (HasPixels(pixels) && r.primary &&
        (r.primary->GetWidth() != pixels->columns || r.primary->GetHeight() != pixels->rows))
        r.primaryOutdated = true;
    if (r.primaryOutdated) {
        r.primary.reset();
        r.primaryOutdated = false;
    }
    // If resampling failed, pixels is null and CreateBitmapByPixelData gives null, so nothing is
    // kept and the next call tries again.
    if (!r.primary && HasPixels(GetOriginalImagePixelData()))
        r.primary.reset(CreateBitmapByPixelData(pixels));
    return r.primary.get();
}

Gdiplus::Bitmap* GXImageObject::GetOriginBitmapData()
{
    Record& r = *m_record;
    if (r.fullSizeOutdated) {
        r.fullSize.reset();
        r.fullSizeOutdated = false;
    }
    DcmImageInputData* original = GetOriginalImagePixelData();
    if (!r.fullSize && original)
        r.fullSize.reset(CreateBitmapByPixelData(original));
    return r.fullSize.get();
}

Gdiplus::Bitmap* GXImageObject::CreateBitmapByPixelData(DcmImageInputData* data)
{
    return data ? CreatePixelBitmap(*data, LookOf(m_record->state)) : nullptr;
}

GXBitmapParam* GXImageObject::GetPrimaryBitmap(int width, int height)
{
    Record& r = *m_record;
    DcmImageInputData* pixels = GetOptimizedPixelData(width, height, width);
    // The device-independent bitmap is stored top-down, so its header height is the negative row
    // count; a mismatch in either size marks it outdated.
    if (HasPixels(pixels) && r.dib.info &&
        (r.dib.info->bmiHeader.biWidth != pixels->columns || r.dib.info->bmiHeader.biHeight != -pixels->rows))
        r.dibOutdated = true;
    if (r.dibOutdated) {
        r.dib.Release();
        r.dibOutdated = false;
    }
    if (!r.dib.info && HasPixels(pixels))
        CreateBitmapByPixelData(r.dib, pixels);
    // The pointer is into the record and stays valid until the next rebuild or release.
    return r.dib.info ? &r.dib : nullptr;
}

bool GXImageObject::CreateBitmapByPixelData(GXBitmapParam& bitmap, DcmImageInputData* data)
{
    return data && CreatePixelDib(*data, LookOf(m_record->state), bitmap);
}

bool GXImageObject::CreateGrayscaleBitmapFromRGB(const GXBitmapParam& in, GXBitmapParam& out)
{
    return GreyDibOfRGB(in, out);
}
