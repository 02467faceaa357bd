#pragma once

#include "GXColorPalette.h"
#include "GXImagePresentationState.h"

#include <V3Records.h>

class GXImageObject;
class IGXDcmObject;
class IGXGraphicMgr;
class IGXOverlayMgr;
struct DcmImageInputData;

// What changed in an image object. Every change raises DataUpdate first, then, where there
// is one, its own event.
enum GXImageObjectEvent : unsigned int {
    DataUpdate = 1,
    WWUpdate = 2,
    ZoomUpdate = 3,
    PanUpdate = 4,
    RotateUpdate = 5, // param: 1 anticlockwise, 0 clockwise
    FlipXUpdate = 6,
    FlipYUpdate = 7,
    ResetTransferUpdate = 8,
};

// A listener of an image object, called synchronously on the thread that changes it.
class IGXImageObjectCallback
{
  public:
    virtual void OnImageObjectUpdated(GXImageObject* object, unsigned int event, long param) = 0;

  protected:
    ~IGXImageObjectCallback() = default;
};

// One frame of one DICOM object as shown: its presentation state, its bitmaps and the
// geometry of the DICOM object. Owners delete the concrete class, never this face.
class IGXImageObject
{
  public:
    virtual IGXDcmObject* GetDcmObject() = 0;
    virtual const GXImagePresentationState& GetImagePresentationState() = 0;
    virtual void Reset() = 0;
    // Clamped to 0.1 .. 20.
    virtual void Zoom(float zoom) = 0;
    // By 90 degrees on screen.
    virtual void Rotate(bool anticlockwise) = 0;
    virtual void FlipX() = 0;
    virtual void FlipY() = 0;
    // Offsets of the picture's centre in fractions of the render rectangle.
    virtual void Pan(float x, float y) = 0;
    virtual void Inverse() = 0;
    // Palettes act on grey images only. A null name is refused.
    virtual bool SetColorPalette(const char* name) = 0;
    virtual void SetColorPalette(GXColorPalette palette) = 0;
    // The width is raised to at least 1.
    virtual void WW(double centre, double width) = 0;
    // The DICOM object's own window, when it has one.
    virtual void ResetWW() = 0;
    // No turn and no flip; the pixel-aspect stretch stays.
    virtual void ResetTransfer() = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() = 0;
    // The DICOM object's stored geometry; 0 or null without one. Spacing is between rows,
    // then between columns.
    virtual unsigned short GetColumns() const = 0;
    virtual unsigned short GetRows() const = 0;
    virtual const double* GetImageOrientationPatient() = 0;
    virtual const double* GetImagePositionPatient() = 0;
    virtual const double* GetPixelSpacing() = 0;
    // The frame's decoded stored values in 16 bits, clamped to the signed 16-bit range (an
    // unsigned 16-bit value above 32767 reads 32767); null for colour images or without
    // data. Values shown to the user come from GetOriginalImagePixelData and its rescale.
    virtual short* GetPixelData() = 0;
    virtual bool HasPixelData() = 0;
    // Grows with every change.
    virtual unsigned long GetTimeStampOfUpdated() = 0;
    // Draws the image into the plane of another raster (black where it does not reach) and
    // gives its quadrilateral there: top-left, top-right, bottom-right, bottom-left.
    virtual bool DrawImageRGB(KyImageRGB& target, KyPoint corners[4]) = 0;
    virtual bool GetImageParam(KyImageParam& param) = 0;
    virtual IGXGraphicMgr* GetGraphicMgr() = 0;
    virtual IGXOverlayMgr* GetOverlayMgr() = 0;
    virtual void ResetImagePresentationState() = 0;
    // The frame's pixel record, read on first use and kept.
    virtual DcmImageInputData* GetOriginalImagePixelData() = 0;

  protected:
    ~IGXImageObject() = default;
};
