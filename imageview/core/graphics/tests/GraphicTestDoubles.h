#pragma once

#include "IGXGraphic.h"
#include "IGXImageObject.h"

#include <DcmImageInputData.h>

#include <windows.h>

#include <vector>

// What the graphics read of an image object: rows x columns stored values (also as the frame
// the picture is made of), a pixel spacing
// (between rows, then between columns) and an axial plane through the origin, so that the
// patient point of image point (x, y) is (x * betweenColumns, y * betweenRows, 0).
class FakeImage : public IGXImageObject
{
public:
    FakeImage(int columns, int rows, double betweenRows, double betweenColumns);

    // Every pixel (x, y) holds x + 100 y.
    void FillRamp();

    std::vector<short> pixels;
    double orientation[6] = {1, 0, 0, 0, 1, 0};
    double position[3] = {0, 0, 0};
    double spacing[2];
    bool hasGeometry = true;  // false: as an image without a DICOM object
    bool hasSpacing = true;   // false: as an image without Pixel Spacing
    IGXGraphicMgr* graphicMgr = nullptr;

    IGXDcmObject* GetDcmObject() override { return nullptr; }
    const GXImagePresentationState& GetImagePresentationState() override { return m_state; }
    void Reset() override {}
    void Zoom(float) override {}
    void Rotate(bool) override {}
    void FlipX() override {}
    void FlipY() override {}
    void Pan(float, float) override {}
    void Inverse() override {}
    bool SetColorPalette(const char*) override { return true; }
    void SetColorPalette(GXColorPalette) override {}
    void WW(double, double) override {}
    void ResetWW() override {}
    void ResetTransfer() override {}
    void SetSelected(bool) override {}
    bool IsSelected() override { return false; }
    unsigned short GetColumns() const override { return hasGeometry ? m_columns : 0; }
    unsigned short GetRows() const override { return hasGeometry ? m_rows : 0; }
    const double* GetImageOrientationPatient() override { return hasGeometry ? orientation : nullptr; }
    const double* GetImagePositionPatient() override { return hasGeometry ? position : nullptr; }
    const double* GetPixelSpacing() override { return hasGeometry && hasSpacing ? spacing : nullptr; }
    short* GetPixelData() override { return pixels.empty() ? nullptr : pixels.data(); }
    bool HasPixelData() override { return !pixels.empty(); }
    unsigned long GetTimeStampOfUpdated() override { return 0; }
    bool DrawImageRGB(KyImageRGB&, KyPoint*) override { return false; }
    bool GetImageParam(KyImageParam&) override { return false; }
    IGXGraphicMgr* GetGraphicMgr() override { return graphicMgr; }
    IGXOverlayMgr* GetOverlayMgr() override { return nullptr; }
    void ResetImagePresentationState() override {}
    // The pixels as a signed 16-bit frame without rescale; null without pixels.
    DcmImageInputData* GetOriginalImagePixelData() override;

private:
    unsigned short m_columns;
    unsigned short m_rows;
    GXImagePresentationState m_state;
    DcmImageInputData m_frame;
};

// A window that shows image point p at p * scale + offset and counts its repaints.
class FakeWindow : public IGXGraphicWindow
{
public:
    float scale = 2.0f;
    float offsetX = 10.0f;
    float offsetY = 20.0f;
    int repaints = 0;

    void UpdateWindow() override { ++repaints; }
    bool ImageToScreenCoords(const GXPointF& image, GXPointF& window) override;
    bool ScreenToImageCoords(const GXPointF& window, GXPointF& image) override;

    GXPointF ToWindow(GXPointF image) const;
};

// The lParam of a mouse message at a window point.
inline LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

inline LPARAM At(GXPointF window)
{
    return MAKELPARAM(int(window.x), int(window.y));
}

GXArray<GXPointF> PointList(std::initializer_list<GXPointF> points);
