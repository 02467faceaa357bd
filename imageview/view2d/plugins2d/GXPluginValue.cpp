/*
 * Shows the modality pixel value under the pointer while the button is held. OnMessage records the
 * pointer and the pressed state and asks for a repaint. Draw maps the point into the image and
 * writes the value in a box beside it. ModalityPixelValue also serves the info overlay's read-out.
 */
#include "GXPluginValue.h"

#include "view2d/ImagoraModule.h"

#include "core/graphics/MeasuredTextLayout.h"

#include "IGXDcmObject.h"
#include "IGXImageObject.h"
#include "IPluginHost.h"
#include "resources/ImagoraCursors.h"

#include <DcmImageInputData.h>
#include <GXDcmUtil.h>
#include <GXUtil.h>

#include <gdiplus.h>

bool ModalityPixelValue(IGXImageObject* image, int column, int row, double& value)
{
    IGXDcmObject* object = image ? image->GetDcmObject() : nullptr;
    // The bounds come from the DICOM object's rows and columns, and negative indices are refused.
    if (!object || column < 0 || row < 0 || column >= object->GetColumns() || row >= object->GetRows())
        return false;
    // The frame the picture is made of, with its own rescale; it bounds the read itself.
    const DcmImageInputData* frame = image->GetOriginalImagePixelData();
    // Frames whose kind DcmIsGreyKind rejects give false, so nothing is shown for them.
    return frame && DcmIsGreyKind(frame->kind) && GXDcmUtil::GetImagePixelValue(frame, column, row, value);
}

HCURSOR GXPluginValue::GetCursor()
{
    return LoadImagoraCursor(IDC_IMAGORA_VALUE);
}

bool GXPluginValue::OnMessage(UINT msg, WPARAM, LPARAM lParam)
{
    if (!m_host || !m_host->GetDataObject())
        return false;
    if (msg != WM_LBUTTONDOWN && msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP)
        return false;
    m_x = short(LOWORD(lParam));
    m_y = short(HIWORD(lParam));
    // A press starts tracking, while moves and releases without a press are declined. A release
    // stops tracking but still repaints, which clears the box.
    if (msg == WM_LBUTTONDOWN)
        m_pressed = true;
    else if (!m_pressed)
        return false;
    else if (msg == WM_LBUTTONUP)
        m_pressed = false;
    m_host->UpdateScreen();
    // Messages handled here are consumed.
    return true;
}

void GXPluginValue::Draw(HDC dc, RECT)
{
    IGXImageObject* image = m_host ? m_host->GetDataObject() : nullptr;
    GXPointF point;
    if (!m_pressed || !image || !m_host->ScreenToImageCoords(GXPointF{float(m_x), float(m_y)}, point))
        return;
    double value = 0.0;
    if (!ModalityPixelValue(image, int(point.x), int(point.y), value))
        return;
    // int() truncates toward zero, so -5.7 shows -5.
    std::wstring text = GXUtil::Format(L"Value: %d", int(value));
    text.resize(std::min<size_t>(text.size(), 24));

    Gdiplus::Graphics graphics(dc);
    Gdiplus::FontFamily family(L"Microsoft YaHei");
    Gdiplus::Font font(&family, 14.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // The text is measured in a 100 by 50 layout, and the filled box takes the measured size.
    const Gdiplus::RectF measuredIn(0, 0, 100, 50);
    Gdiplus::RectF measured;
    if (font.GetLastStatus() != Gdiplus::Ok ||
        graphics.MeasureString(text.c_str(), int(text.size()), &font, measuredIn, &measured) != Gdiplus::Ok)
        return;
    // Below and right of the point.
    Gdiplus::RectF box = measured;
    box.X += float(m_x) + 10.0f;
    box.Y += float(m_y) + 10.0f;
    Gdiplus::SolidBrush background(Gdiplus::Color(0xFF00FFCC));
    Gdiplus::SolidBrush foreground(Gdiplus::Color(0xFFFF0000));
    graphics.FillRectangle(&background, box);
    graphics.DrawString(text.c_str(), int(text.size()), &font,
                        MeasuredTextLayout(measuredIn, measured, box.X, box.Y), nullptr, &foreground);
}
