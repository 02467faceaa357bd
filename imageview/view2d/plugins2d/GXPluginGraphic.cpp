#include "GXPluginGraphic.h"

#include "core/graphics/GXGraphic.h"
#include "core/graphics/MakeGraphic.h"
#include "core/graphics/MeasureMath.h"
#include "view2d/ImagoraModule.h"

#include "GXGraphicMgr.h"
#include "IGXImageObject.h"
#include "resources/ImagoraCursors.h"

#include <windowsx.h>

#include <cmath>
#include <utility>

namespace {

const float StillDistance = 0.005f;
const double NewStackThickness = 1.0;

bool SamePoint(const GXPointF& a, const GXPointF& b)
{
    return GXGraphic::IsNear(a.x, b.x, StillDistance) && GXGraphic::IsNear(a.y, b.y, StillDistance);
}

// What the graphic would measure on square pixels of 1 mm: its length, angle or box area
// in image pixels.
double MeasureInPixels(GXGraphic& graphic)
{
    const GXArray<GXPointF>& points = graphic.GetPoints();
    const double unit[2] = {1.0, 1.0};
    if (graphic.IsType("LENGTH") && points.GetLength() == 2)
        return SegmentLengthMm(points.GetValue(0), points.GetValue(1), unit);
    if (graphic.IsType("ANGLE") && points.GetLength() == 3)
        return AngleDegrees(points.GetValue(0), points.GetValue(1), points.GetValue(2), unit);
    if (points.GetLength() != 2)
        return 0.0;
    const int width = int(std::fabs(points.GetValue(0).x - points.GetValue(1).x));
    const int height = int(std::fabs(points.GetValue(0).y - points.GetValue(1).y));
    if (graphic.IsType("RECTANGLE"))
        return RectangleAreaMm2(width, height, unit);
    return graphic.IsType("ELLIPSE") ? EllipseAreaMm2(width, height, unit) : 0.0;
}

// A finished graphic is kept when it measures something, or when its points are apart in
// image pixels (a drag, not a click), which keeps it on an image without pixel spacing.
bool IsWorthKeeping(GXGraphic& graphic)
{
    const GXGraphicResult& result = graphic.GetResult();
    return std::fabs(result.length) >= StillDistance || std::fabs(result.angle) >= StillDistance ||
           std::fabs(result.area) >= StillDistance || graphic.IsType("SLICES") ||
           MeasureInPixels(graphic) >= StillDistance;
}

// How many points a new graphic of the shape starts with, all on the press.
int StartPointCount(const std::string& shape)
{
    if (shape == "ANGLE")
        return 3;
    return shape == "SLICES" ? 1 : 2;
}

} // namespace

GXPluginGraphic::GXPluginGraphic() = default;

GXPluginGraphic::~GXPluginGraphic()
{
    SetPluginHost(nullptr);
}

void GXPluginGraphic::SetPluginHost(IPluginHost* host)
{
    if (m_host)
        m_host->UnRegisterHostCallback(this);
    Attach(nullptr);
    m_host = host;
    if (host) {
        host->RegisterHostCallback(this);
        Attach(host->GetDataObject());
    }
}

void GXPluginGraphic::OnImageObjectChangedEvent(IGXImageObject* image)
{
    Attach(image);
}

void GXPluginGraphic::Attach(IGXImageObject* image)
{
    if (image == m_image)
        return;
    m_pending.reset();
    if (GXGraphicMgr* manager = Manager())
        manager->SetGraphicWindow(nullptr);
    m_image = image;
    if (GXGraphicMgr* manager = Manager())
        manager->SetGraphicWindow(this);
}

GXGraphicMgr* GXPluginGraphic::Manager() const
{
    // Every image object embeds a GXGraphicMgr; the window, drawing and message calls are
    // that class's own.
    return m_image ? dynamic_cast<GXGraphicMgr*>(m_image->GetGraphicMgr()) : nullptr;
}

bool GXPluginGraphic::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    GXGraphicMgr* manager = Manager();
    if (!manager) {
        m_pending.reset();
        return false;
    }
    if (m_pending) {
        const bool handled = m_pending->IsVisible() && m_pending->OnMessage(msg, wParam, lParam);
        if (msg == WM_LBUTTONUP)
            EndDrawingStep(lParam);
        if (handled)
            return true;
    }
    if (manager->OnMessage(msg, wParam, lParam))
        return true;
    if (msg != WM_LBUTTONDOWN)
        return false;
    if (m_pending || m_shape.empty()) {
        manager->CancelSelected();
        return false;
    }
    return StartGraphic(wParam, lParam);
}

void GXPluginGraphic::EndDrawingStep(LPARAM lParam)
{
    if (!m_pending)
        return;
    if (m_pending->IsType("ANGLE")) {
        GXArray<GXPointF> points = m_pending->GetPoints();
        // The second arm starts, or, after a click that left the vertex on the first end,
        // the first end follows the mouse.
        // Handle 1 sits on the second end (point 2), handle 0 on the first end (point 0).
        int handle = -1;
        if (SamePoint(points.GetValue(2), points.GetValue(0)))
            handle = 1;
        else if (SamePoint(points.GetValue(1), points.GetValue(0)))
            handle = 0;
        if (handle >= 0) {
            m_pending->BeginHandleDrag(handle);
            points.GetValue(handle == 1 ? 2 : 0) = ImagePointOf(lParam);
            m_pending->SetPoints(points);
            return;
        }
    }
    std::unique_ptr<GXGraphic> finished = std::move(m_pending);
    if (IsWorthKeeping(*finished)) {
        if (GXGraphicMgr* manager = Manager())
            manager->AddGraphic(finished->GetType().c_str(), finished->GetPoints(), true);
    }
    finished.reset();
    UpdateWindow();
}

bool GXPluginGraphic::StartGraphic(WPARAM wParam, LPARAM lParam)
{
    GXGraphicMgr* manager = Manager();
    std::unique_ptr<GXGraphic> made(
        MakeGraphic(m_shape.c_str(), NewStackThickness, manager->GetSliceSpacing()));
    bool handled = false;
    if (made) {
        const GXPointF press = ImagePointOf(lParam);
        GXArray<GXPointF> points;
        for (int i = 0; i < StartPointCount(m_shape); ++i)
            points.Add(press);
        if (made->SetPoints(points)) {
            made->SetImageObject(m_image);
            made->SetWindow(this);
            m_pending = std::move(made);
            // Painted at once, so that the handles the press is tested against are laid out.
            UpdateWindow();
            handled =
                m_pending && m_pending->IsVisible() && m_pending->OnMessage(WM_LBUTTONDOWN, wParam, lParam);
        }
    }
    if (!handled)
        manager->CancelSelected();
    return handled;
}

GXPointF GXPluginGraphic::ImagePointOf(LPARAM lParam)
{
    GXPointF image{0.0f, 0.0f};
    if (!ScreenToImageCoords(GXPointF{float(GET_X_LPARAM(lParam)), float(GET_Y_LPARAM(lParam))}, image))
        image = GXPointF{0.0f, 0.0f};
    return image;
}

void GXPluginGraphic::Draw(HDC dc, RECT)
{
    GXGraphicMgr* manager = Manager();
    if (!manager)
        return;
    manager->Draw(dc);
    if (m_pending)
        m_pending->Draw(dc);
}

HCURSOR GXPluginGraphic::GetCursor()
{
    static const struct
    {
        const char* shape;
        int cursor;
    } cursors[] = {{"RECTANGLE", IDC_IMAGORA_RECTANGLE},
                   {"ELLIPSE", IDC_IMAGORA_ELLIPSE},
                   {"LENGTH", IDC_IMAGORA_LENGTH},
                   {"ANGLE", IDC_IMAGORA_ANGLE},
                   {"SLICES", IDC_IMAGORA_SLICES}};
    for (const auto& entry : cursors) {
        if (m_shape == entry.shape)
            return LoadImagoraCursor(entry.cursor);
    }
    return LoadCursor(nullptr, IDC_ARROW);
}

void GXPluginGraphic::UpdateWindow()
{
    if (m_host)
        m_host->UpdateScreen();
}

bool GXPluginGraphic::ImageToScreenCoords(const GXPointF& image, GXPointF& window)
{
    return m_host && m_host->ImageToScreenCoords(image, window);
}

bool GXPluginGraphic::ScreenToImageCoords(const GXPointF& window, GXPointF& image)
{
    return m_host && m_host->ScreenToImageCoords(window, image);
}
