#pragma once

#include "GXImageObject.h"
#include "GXGraphicMgr.h"
#include "GXOverlayMgr.h"

#include "DcmImageInputData.h"

#include <windows.h>

#include <gdiplus.h>

#include <memory>
#include <vector>

// A pixel record that the image object owns, buffer included.
struct PixelRecordDeleter
{
    void operator()(DcmImageInputData* data) const
    {
        data->Release();
        delete data;
    }
};
using PixelRecordPtr = std::unique_ptr<DcmImageInputData, PixelRecordDeleter>;

// The private state of an image object.
struct GXImageObject::Record
{
    IGXDcmObject* object = nullptr; // borrowed
    unsigned long frame = 0;
    GXImagePresentationState state;
    std::vector<IGXImageObjectCallback*> listeners; // not owned, in registration order
    GXGraphicMgr graphics; // measurement graphics of this image
    GXOverlayMgr overlays;
    bool selected = false;
    bool primaryOutdated = true;
    bool fullSizeOutdated = true;
    bool dibOutdated = true;
    std::unique_ptr<Gdiplus::Bitmap> primary;  // at the size last drawn
    std::unique_ptr<Gdiplus::Bitmap> fullSize; // of the full-resolution pixels
    GXBitmapParam dib;                         // device-independent form of the primary bitmap
    PixelRecordPtr resampled;                  // for the size last drawn, when resampling was needed
    PixelRecordPtr original;                   // the frame's full-resolution pixels
    unsigned long updateCounter = 0;
};
