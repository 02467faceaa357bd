#pragma once
// Overlay text of the 2D plug-ins: "Microsoft YaHei" through GDI+, aligned in a rectangle.
#include <windows.h>

#include <gdiplus.h>

#include <string>

// A length in device pixels as points of the device (x 72 / LOGPIXELSY).
float PixelsToPoints(HDC dc, float pixels);

// Writes texts aligned inside one rectangle of a device context with one font and colour.
// The size is given to GDI+ in pixel units. Without the font nothing is written.
class OverlayTextWriter
{
public:
    OverlayTextWriter(HDC dc, RECT rect, float size, unsigned long argb);
    OverlayTextWriter(const OverlayTextWriter&) = delete;
    OverlayTextWriter& operator=(const OverlayTextWriter&) = delete;

    // Nothing for an empty text.
    void Write(const std::wstring& text, Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical);

private:
    Gdiplus::Graphics m_graphics;
    Gdiplus::FontFamily m_family;
    Gdiplus::Font m_font;
    Gdiplus::SolidBrush m_brush;
    Gdiplus::RectF m_layout;
};
