/*
 * Collects a free-hand outline of window points while the left button is down, then at the release
 * maps it into image coordinates and hands it to the VR builder's CutByContour. A press captures
 * the mouse and starts a new outline at the press point, and each move adds a point and repaints.
 * While drawing is under way, Draw shows the outline as a filled, closed polygon. Outlines of
 * fewer than four points are neither drawn nor cut.
 */
#include "GXPlugin3DCut.h"

#include "view3d/vr/VRBuilder.h"

#include "IPluginHost.h"

#include <gdiplus.h>
#include <windowsx.h>

#include <cmath>

namespace {

const Gdiplus::ARGB fillColour = 0x7F1874CD;
const Gdiplus::ARGB outlineColour = 0xCF104E8B;
// Fewer points than this neither draw nor cut.
const size_t minimumPoints = 4;

} // namespace

bool GXPlugin3DCut::OnMessage(UINT msg, WPARAM, LPARAM lParam)
{
    if (!m_host)
        return false;
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        // Every press is claimed and restarts the outline, dropping the previous one.
        SetCapture(m_host->GetHostWnd());
        m_drawing = true;
        m_outline.clear();
        m_outline.push_back(POINT{x, y});
        return true;
    case WM_MOUSEMOVE:
        if (m_drawing)
            AddPoint(x, y);
        // Moves and releases return false, so other plug-ins still see them.
        return false;
    case WM_LBUTTONUP:
        if (!m_drawing)
            return false;
        // A release that stands in for a lost one must not take another window's capture.
        if (GetCapture() == m_host->GetHostWnd())
            ReleaseCapture();
        m_drawing = false;
        if (m_outline.size() >= minimumPoints)
            Cut();
        m_host->UpdateHostWnd();
        return false;
    default:
        return false;
    }
}

void GXPlugin3DCut::AddPoint(int x, int y)
{
    // Until the outline has a second point, moves within FirstStep of the press are dropped
    // without a repaint: a move of (2,0) is exactly 2 px and is dropped, while (2,1) is about 2.24
    // px and is kept.
    if (m_outline.size() == 1) {
        const POINT& first = m_outline.front();
        if (std::hypot(double(x - first.x), double(y - first.y)) > FirstStep)
            m_outline.push_back(POINT{x, y});
        return;
    }
    m_outline.push_back(POINT{x, y});
    m_host->UpdateHostWnd();
}

void GXPlugin3DCut::Cut()
{
    VRBuilder* builder = static_cast<VRBuilder*>(m_host->GetUserData(0));
    if (!builder)
        return;
    std::vector<GXPoint> contour;
    contour.reserve(m_outline.size());
    for (const POINT& point : m_outline) {
        GXPointF image{};
        // A single point that does not map cancels the whole cut. Image coordinates are truncated
        // towards zero.
        if (!m_host->ScreenToImageCoords(GXPointF{float(point.x), float(point.y)}, image))
            return;
        contour.push_back(GXPoint{int(image.x), int(image.y)});
    }
    builder->CutByContour(contour);
}

void GXPlugin3DCut::Draw(HDC dc, RECT)
{
    if (!m_drawing || !m_host || m_outline.size() < minimumPoints)
        return;
    std::vector<Gdiplus::Point> points;
    points.reserve(m_outline.size());
    for (const POINT& point : m_outline)
        points.emplace_back(point.x, point.y);
    Gdiplus::GraphicsPath path;
    // The polygon path closes the outline back to its first point.
    path.AddPolygon(points.data(), int(points.size()));
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::SolidBrush fill{Gdiplus::Color(fillColour)};
    graphics.FillPath(&fill, &path);
    Gdiplus::Pen pen(Gdiplus::Color(outlineColour), 2.0f);
    graphics.DrawPath(&pen, &path);
}
