#pragma once

#include "GXBitmapParam.h"
#include "IGXImageObject.h"

#include <GXData2D.h>
#include <GXMatrix.h>
#include <GXPoint.h>
#include <GXRectF.h>

#include <windows.h>

namespace Gdiplus {
class Bitmap;
}

// The image object: one frame of a DICOM object under a presentation state, its bitmaps,
// and the mappings between render rectangle (window pixels), image (column, row), bitmap
// and patient (mm) coordinates. A handle: all state lives in a private record, so it is
// neither copied nor assigned. Used on the UI thread only; GDI+ must be running.
class IMAGORA_API GXImageObject : public IGXImageObject
{
  public:
    GXImageObject();
    virtual ~GXImageObject();
    GXImageObject(const GXImageObject&) = delete;
    GXImageObject& operator=(const GXImageObject&) = delete;

    // Binds a frame of a DICOM object (borrowed; it outlives the image object) and resets
    // the presentation state.
    void SetDcmObject(IGXDcmObject* object, unsigned long frame);
    // The pixels changed: the bitmaps are made again.
    void UpdateImage();

    // The changes of the interface; without notify only DataUpdate is raised.
    void SetZoom(float zoom, bool notify);
    void SetRotate(bool anticlockwise, bool notify);
    void SetFlipX(bool notify);
    void SetFlipY(bool notify);
    void SetPan(float x, float y, bool notify);
    void SetWW(double centre, double width, bool notify);
    void SetResetTransfer(bool notify);

    // Null and listeners already registered are ignored.
    void RegisterCallback(IGXImageObjectCallback* callback);
    void UnRegisterCallback(IGXImageObjectCallback* callback);

    // The bitmap of the full-resolution pixels under the presentation state; kept by the
    // image object.
    Gdiplus::Bitmap* GetOriginBitmapData();

    // Image point (column, row) to and from a point of a render rectangle in which the
    // image is drawn; false for an image without columns or rows, or an empty rectangle.
    bool ImageToRenderRectCoords(const GXRectF& rect, const GXPointF& in, GXPointF& out);
    bool ImageToRenderRectCoords(const GXRectF& rect, const double* in, double* out);
    bool RenderRectToImageCoords(const GXRectF& rect, const GXPointF& in, GXPointF& out);
    bool RenderRectToImageCoords(const GXRectF& rect, const double* in, double* out);
    // Image point to and from a point of the image turned by the presentation matrix and
    // moved into positive coordinates; colour images keep the point.
    bool ImageToBitmapCoords(const GXPointF& in, GXPointF& out);
    bool BitmapToImageCoords(const GXPointF& in, GXPointF& out);
    // A patient point projected onto the image plane as (column, row).
    bool PatientToImageCoords(const GXPoint3F& patient, GXPointF& image);
    // Patient positions (three values each) of the image's outer corners.
    bool GetImageCornerPosition(double* topLeft, double* topRight, double* bottomLeft, double* bottomRight);
    // Draws the image into the rectangle of dc under the presentation state.
    bool DrawImage(HDC dc, RECT rect, bool unused);
    // The image as drawn into a rectangle of columns x rows, as grey values.
    bool GetGrayscaleData(int rows, int columns, GXData2D<char>& grey);

    IGXDcmObject* GetDcmObject() override;
    const GXImagePresentationState& GetImagePresentationState() override;
    void Reset() override;
    void Zoom(float zoom) override;
    void Rotate(bool anticlockwise) override;
    void FlipX() override;
    void FlipY() override;
    void Pan(float x, float y) override;
    void Inverse() override;
    bool SetColorPalette(const char* name) override;
    void SetColorPalette(GXColorPalette palette) override;
    void WW(double centre, double width) override;
    void ResetWW() override;
    void ResetTransfer() override;
    void SetSelected(bool selected) override;
    bool IsSelected() override;
    unsigned short GetColumns() const override;
    unsigned short GetRows() const override;
    const double* GetImageOrientationPatient() override;
    const double* GetImagePositionPatient() override;
    const double* GetPixelSpacing() override;
    short* GetPixelData() override;
    bool HasPixelData() override;
    unsigned long GetTimeStampOfUpdated() override;
    bool DrawImageRGB(KyImageRGB& target, KyPoint corners[4]) override;
    bool GetImageParam(KyImageParam& param) override;
    IGXGraphicMgr* GetGraphicMgr() override;
    IGXOverlayMgr* GetOverlayMgr() override;
    void ResetImagePresentationState() override;
    DcmImageInputData* GetOriginalImagePixelData() override;

  protected:
    // The display transform of a render rectangle: image points to window points.
    bool GetAffineMatrix(GXMatrix3R3C& out, GXRectF rect);
    // Marks bitmaps to be made again on their next use.
    void ActiveUpdateBitmapFlag(bool primary, bool fullSize);

    // DataUpdate also counts the change.
    void TriggerImageObjectDataUpdateEvent();
    void TriggerImageOjbectWWUpdateEvent();
    void TriggerImageOjbectZoomUpdateEvent();
    void TriggerImageOjbectPanUpdateEvent();
    void TriggerImageOjbectRotateUpdateEvent(bool anticlockwise);
    void TriggerImageOjbectFlipXUpdateEvent();
    void TriggerImageOjbectFlipYUpdateEvent();
    void TriggerImageOjbectResetTransferUpdateEvent();

    // The pixels to draw at a wanted size: the full-resolution ones while the fitted width
    // lies within half to twice the image width, else pixels resampled to the fitted width
    // (at most the larger of the window width and twice the image width).
    DcmImageInputData* GetOptimizedPixelData(int width, int height, int windowWidth);
    // The bitmap to draw at a wanted size; kept by the image object.
    Gdiplus::Bitmap* GetPrimaryBitmap2(int width, int height, int windowWidth);
    // A new bitmap of a pixel record under the presentation state; null when it cannot be made.
    Gdiplus::Bitmap* CreateBitmapByPixelData(DcmImageInputData* data);

    // The device-independent form of the primary bitmap; kept by the image object.
    GXBitmapParam* GetPrimaryBitmap(int width, int height);
    bool CreateBitmapByPixelData(GXBitmapParam& bitmap, DcmImageInputData* data);
    // An 8-bit grey bitmap (0.299 red + 0.587 green + 0.114 blue) of a 32-bit one.
    static bool CreateGrayscaleBitmapFromRGB(const GXBitmapParam& in, GXBitmapParam& out);

    // For derived image objects.
    unsigned long GetFrameIndex() const;
    GXImagePresentationState& EditImagePresentationState();
    DcmImageInputData* GetKeptImagePixelData();
    // Takes the record over (the one kept before is freed).
    void KeepImagePixelData(DcmImageInputData* data);

  private:
    struct Record;

    void RaiseEvent(unsigned int event, long param);
    // Shows the image under the window as given (width 0: its whole range), unless it is already.
    void ApplyWindow(double centre, double width, bool notify);
    // The identity with the pixel-aspect stretch of the DICOM object.
    GXMatrix2R2C AspectMatrix();

    Record* m_record;
};
