/*
 * Turns window heights into font sizes and writes aligned overlay text with GDI+. Each
 * OverlayTextWriter holds one Graphics, font and brush for a whole rectangle, so a plug-in builds
 * one per paint and calls Write once per text.
 */
#include "PluginText.h"

#include "core/graphics/LineBreaks.h"

float PixelsToPoints(HDC dc, float pixels)
{
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    // Without a device context or a reported dpi, 96 is used, so 20 pixels give 15 points.
    return pixels * 72.0f / float(dpi > 0 ? dpi : 96);
}

OverlayTextWriter::OverlayTextWriter(HDC dc, RECT rect, float size, unsigned long argb)
    : m_graphics(dc), m_family(L"Microsoft YaHei"),
      m_font(&m_family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel),
      m_brush(Gdiplus::Color(Gdiplus::ARGB(argb))),
      m_layout(float(rect.left), float(rect.top), float(rect.right - rect.left),
               float(rect.bottom - rect.top))
{
    m_graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
}

void OverlayTextWriter::Write(const std::wstring& text, Gdiplus::StringAlignment horizontal,
                              Gdiplus::StringAlignment vertical)
{
    if (text.empty() || m_font.GetLastStatus() != Gdiplus::Ok)
        return;
    Gdiplus::StringFormat format;
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    const std::wstring drawn = WithPlainLineBreaks(text);
    m_graphics.DrawString(drawn.c_str(), int(drawn.size()), &m_font, m_layout, &format, &m_brush);
}
