/*
 * Draws a centimetre scale along the window's right edge. The length of that edge in mm of the
 * image sets the scale, MakeRulerLayout places the ticks, and this code strokes the ticks and the
 * spine joining them.
 */
#include "GXPluginRuler.h"

#include "RulerLayout.h"

#include "IGXDcmObject.h"
#include "IGXImageObject.h"
#include "IPluginHost.h"

#include <gdiplus.h>

#include <cmath>

namespace {

// The length in mm of the window's right edge, in the image.
bool WindowHeightInMm(IPluginHost* host, RECT rect, double& length)
{
    IGXImageObject* image = host->GetDataObject();
    IGXDcmObject* object = image ? image->GetDcmObject() : nullptr;
    const double* spacing = object ? object->GetPixelSpacing() : nullptr;
    GXPointF top, bottom;
    if (!spacing || !host->ScreenToImageCoords(GXPointF{float(rect.right), float(rect.top)}, top) ||
        !host->ScreenToImageCoords(GXPointF{float(rect.right), float(rect.bottom)}, bottom))
        return false;
    // Row differences scale by spacing[0] and column differences by spacing[1], and the hypotenuse
    // covers turned views. An edge spanning 256 rows at 0.8 mm gives 204.8 mm.
    const double rows = std::fabs(top.y - bottom.y) * spacing[0];
    const double columns = std::fabs(top.x - bottom.x) * spacing[1];
    length = std::sqrt(rows * rows + columns * columns);
    return true;
}

} // namespace

void GXPluginRuler::SetLineColor(unsigned long argb)
{
    m_tickColor = argb;
    m_spineColor = argb;
}

void GXPluginRuler::Draw(HDC dc, RECT rect)
{
    double length = 0.0;
    RulerLayout layout;
    if (!m_enabled || !m_host || !m_host->GetDataObject() || rect.bottom == rect.top ||
        !WindowHeightInMm(m_host, rect, length) || !MakeRulerLayout(rect, length, layout))
        return;

    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen tick(Gdiplus::Color(Gdiplus::ARGB(m_tickColor)), float(layout.penWidth));
    for (int y : layout.tickYs)
        graphics.DrawLine(&tick, layout.tickOuterX, y, layout.tickInnerX, y);
    // A spine needs two ticks to join.
    if (layout.tickYs.size() >= 2) {
        Gdiplus::Pen spine(Gdiplus::Color(Gdiplus::ARGB(m_spineColor)), float(layout.penWidth));
        graphics.DrawLine(&spine, layout.tickInnerX, layout.tickYs.front(), layout.tickInnerX, layout.tickYs.back());
    }
}
