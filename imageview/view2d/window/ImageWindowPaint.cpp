// GXImageWindow: double-buffered painting of image, plug-ins, border and foreground text.
#include "GXImageWindow.h"

#include "GXImageObject.h"
#include "core/image/MemoryCanvas.h"
#include "view2d/ForegroundText.h"
#include "view2d/window/ImageWindowRecord.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Colours are ARGB; 0xDD in kForegroundBox makes the text box partly transparent.
constexpr Gdiplus::ARGB kBackground = 0xFF000000;
constexpr Gdiplus::ARGB kSelectedBorder = 0xFF02B076;
constexpr Gdiplus::ARGB kBorder = 0xFF505050;
constexpr Gdiplus::ARGB kForegroundText = 0xFFFF9696;
constexpr Gdiplus::ARGB kForegroundBox = 0xDD280519;

} // namespace

// The whole picture of the window, client-sized, on a canvas of its own.
std::unique_ptr<MemoryCanvas> GXImageWindow::Compose(int width, int height)
{
    const RECT client{0, 0, width, height};
    // The canvas is at least 1x1, so a zero-sized client still gets a DC to draw into.
    auto canvas = std::make_unique<MemoryCanvas>(std::max(width, 1), std::max(height, 1));
    HDC memoryDc = canvas->Dc();
    {
        // The Graphics is scoped so that it is done with the DC before the GDI drawing that
        // follows.
        Gdiplus::Graphics graphics(memoryDc);
        Gdiplus::SolidBrush background{Gdiplus::Color(kBackground)};
        graphics.FillRectangle(&background, client.left, client.top, width, height);
    }

    // Plug-ins drawn before the image convert through the whole client area,
    // everything after the image through the rectangle it was drawn in.
    const RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    if (m_data->image) {
        // Plug-ins drawn before the image convert through the whole client; DrawImage then resets
        // renderRect to the inner rectangle.
        m_data->renderRect = client;
        DrawPluginsBefore(memoryDc, inner);
    }
    // The inner rectangle leaves one pixel on each side for the border drawn last.
    DrawImage(memoryDc, inner);
    if (m_data->image)
        DrawPlugins(memoryDc, inner);
    DrawBorder(memoryDc, client);
    DrawForegroundText(memoryDc, client);
    return canvas;
}

void GXImageWindow::ComposeForNextPaint()
{
    // Only a window due for a paint is drawn ahead of it.
    HWND window = GetWindow();
    RECT client{};
    // Nothing is composed when GetUpdateRect finds no invalid area.
    if (!window || !IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE) ||
        !GetClientRect(window, &client))
        return;
    // The size is stored so OnPaint can tell whether the canvas still fits.
    m_data->composedSize = SIZE{client.right, client.bottom};
    m_data->composed = Compose(client.right, client.bottom);
}

void GXImageWindow::DropComposed()
{
    m_data->composed.reset();
}

LRESULT GXImageWindow::OnPaint(WPARAM, LPARAM, int& handled)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(GetWindow(), &paint);
    RECT client{};
    GetClientRect(GetWindow(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The composed canvas is taken, not shared, so it serves one paint; later paints compose
    // afresh unless ComposeForNextPaint runs again.
    std::unique_ptr<MemoryCanvas> canvas = std::move(m_data->composed);
    // Example: a canvas composed at 300x200 after the window grew to 320x200 is dropped and
    // composed again.
    if (!canvas || m_data->composedSize.cx != width || m_data->composedSize.cy != height)
        canvas = Compose(width, height);
    // The whole client is copied in one blit from the finished canvas, so no half-drawn picture is
    // shown.
    BitBlt(dc, 0, 0, width, height, canvas->Dc(), 0, 0, SRCCOPY);
    EndPaint(GetWindow(), &paint);
    // Marked handled, so DefWindowProcW does not paint again.
    handled = 1;
    return 0;
}

void GXImageWindow::DrawImage(HDC dc, RECT rect)
{
    if (!m_data->image)
        return;
    m_data->image->DrawImage(dc, rect, false);
    // Set after drawing, so the plug-ins drawn next convert through the rectangle the image used.
    m_data->renderRect = rect;
}

void GXImageWindow::DrawPluginsBefore(HDC dc, RECT rect)
{
    if (m_data->image)
        m_data->plugins.DrawBefore(dc, rect);
}

void GXImageWindow::DrawPlugins(HDC dc, RECT rect)
{
    if (m_data->image)
        m_data->plugins.Draw(dc, rect);
}

void GXImageWindow::DrawBorder(HDC dc, RECT rect)
{
    // The selected colour needs a selected image and showSelectedBorder both.
    const bool selected = m_data->image && m_data->image->IsSelected() && m_data->showSelectedBorder;
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(Gdiplus::Color(selected ? kSelectedBorder : kBorder), 1.0f);
    // Width and height are one less so the right and bottom lines stay inside: a 300-wide client
    // gets lines at x 0 and 299.
    graphics.DrawRectangle(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                           static_cast<INT>(rect.right - 1 - rect.left), static_cast<INT>(rect.bottom - 1 - rect.top));
}

void GXImageWindow::DrawForegroundText(HDC dc, RECT rect)
{
    const GXString& text = ForegroundText();
    if (!m_data->image || text.empty())
        return;
    const int width = std::abs(rect.right - rect.left);
    const int height = std::abs(rect.bottom - rect.top);
    float points = 0.0f;
    GetFontSize(points);

    Gdiplus::Graphics graphics(dc);
    Gdiplus::FontFamily family(L"Microsoft YaHei");
    // The font is 80% of the computed size, measured in pixels.
    Gdiplus::Font font(&family, 0.8f * points, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::RectF box;
    // The text is measured within an 800x100 layout; on failure the box is empty and only the
    // padding is filled.
    if (graphics.MeasureString(text.c_wstr(), -1, &font, Gdiplus::RectF(0, 0, 800, 100), nullptr, &box) !=
        Gdiplus::Ok)
        box = Gdiplus::RectF();
    // Example: width 400, box width 100 gives x 150 plus box.X.
    const float x = (width - box.Width) * 0.5f + box.X;
    // height / 10 is integer division: height 300 and box height 20 give y 300 - 20 - 30 = 250
    // plus box.Y.
    const float y = height - box.Height - height / 10 + box.Y;

    Gdiplus::SolidBrush boxBrush{Gdiplus::Color(kForegroundBox)};
    // Six pixels of padding left and right, four above and below.
    graphics.FillRectangle(&boxBrush, x - 6, y - 4, box.Width + 12, box.Height + 8);
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush textBrush{Gdiplus::Color(kForegroundText)};
    graphics.DrawString(text.c_wstr(), -1, &font, Gdiplus::RectF(x, y, box.Width, box.Height), &centred,
                        &textBrush);
}
