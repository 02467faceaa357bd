// GXSeriesWindow: the adjustments of every image, the settings of every image window,
// and the accessors of IGXSeriesWnd.
#include "view2d/series/GXSeriesWindow.h"

#include "IGXGraphicMgr.h"
#include "core/display/GXDisplayConfig.h"
#include "view2d/series/WindowClipboard.h"

HWND GXSeriesWindow::GetHWND() const
{
    return const_cast<GXSeriesWindow*>(this)->GetWindow();
}

int GXSeriesWindow::GetImageWindowCount()
{
    return int(m_windows.size());
}

IGXImageWnd* GXSeriesWindow::GetImageWindow(int index)
{
    // Out-of-range indices give null.
    return index >= 0 && index < int(m_windows.size()) ? m_windows[size_t(index)] : nullptr;
}

int GXSeriesWindow::GetImageObjectCount()
{
    return int(m_images.size());
}

IGXImageObject* GXSeriesWindow::GetImageObject(int index)
{
    return index >= 0 && index < int(m_images.size()) ? m_images[size_t(index)] : nullptr;
}

bool GXSeriesWindow::IsEmpty()
{
    return m_images.empty();
}

void GXSeriesWindow::ShowScrollbar(bool show)
{
    if (show == m_showScrollbar)
        return;
    m_showScrollbar = show;
    // Relayout moves the image windows into the width the scrollbar frees or takes.
    m_scrollbar.ShowWindow(show);
    LayoutWindows();
}

void GXSeriesWindow::ShowSelectedBorder(bool show)
{
    if (show == m_showSelectedBorder)
        return;
    m_showSelectedBorder = show;
    for (GXImageWindow* window : m_windows)
        window->ShowSelectedBorder(show);
}

void GXSeriesWindow::Reset()
{
    // Each adjustment is first recorded in m_presentation for images added later, then applied to
    // every image under ForEachImage, so the images' own update events are not carried to the
    // others again.
    m_presentation.Reset();
    ForEachImage([](GXImageObject* image) { image->Reset(); });
}

void GXSeriesWindow::Zoom(float zoom)
{
    m_presentation.SetZoom(zoom);
    ForEachImage([zoom](GXImageObject* image) { image->Zoom(zoom); });
}

void GXSeriesWindow::Rotate(bool anticlockwise)
{
    m_presentation.Rotate(anticlockwise);
    ForEachImage([anticlockwise](GXImageObject* image) { image->Rotate(anticlockwise); });
}

void GXSeriesWindow::FlipX()
{
    m_presentation.FlipX();
    ForEachImage([](GXImageObject* image) { image->FlipX(); });
}

void GXSeriesWindow::FlipY()
{
    m_presentation.FlipY();
    ForEachImage([](GXImageObject* image) { image->FlipY(); });
}

void GXSeriesWindow::Pan(float x, float y)
{
    m_presentation.SetPan(x, y);
    ForEachImage([x, y](GXImageObject* image) { image->Pan(x, y); });
}

void GXSeriesWindow::Inverse()
{
    m_presentation.Inverse();
    ForEachImage([](GXImageObject* image) { image->Inverse(); });
}

bool GXSeriesWindow::SetColorPalette(const char* name)
{
    // A name the display configuration does not know returns false and changes neither the record
    // nor any image.
    if (!GXDisplayConfig::GetInstance()->GetColorPalette(name))
        return false;
    m_presentation.SetPalette(name);
    ForEachImage([name](GXImageObject* image) { image->SetColorPalette(name); });
    return true;
}

void GXSeriesWindow::SetColorPalette(GXColorPalette palette)
{
    // The enum palette is recorded by its name, the form in which the other overload records it.
    m_presentation.SetPalette(ColorPaletteName(palette));
    ForEachImage([palette](GXImageObject* image) { image->SetColorPalette(palette); });
}

void GXSeriesWindow::WW(double centre, double width)
{
    m_presentation.SetWindow(centre, width);
    ForEachImage([centre, width](GXImageObject* image) { image->WW(centre, width); });
}

void GXSeriesWindow::ResetWW()
{
    // The recorded window is forgotten, so images added later keep their own window.
    m_presentation.ForgetWindow();
    ForEachImage([](GXImageObject* image) { image->ResetWW(); });
}

void GXSeriesWindow::ResetTransfer()
{
    m_presentation.ResetTransfer();
    ForEachImage([](GXImageObject* image) { image->ResetTransfer(); });
}

void GXSeriesWindow::SetMouseMode2D(GXMouseMode2D mode)
{
    // Kept for the windows MakeImageWindow creates when the layout grows.
    m_mouseMode = mode;
    for (GXImageWindow* window : m_windows)
        window->SetMouseMode2D(mode);
}

GXMouseMode2D GXSeriesWindow::GetMouseMode2D()
{
    return m_mouseMode;
}

void GXSeriesWindow::DeleteAllGraphics()
{
    // Images without a graphic manager are skipped; nothing is recorded in m_presentation.
    ForEachImage([](GXImageObject* image) {
        if (IGXGraphicMgr* graphics = image->GetGraphicMgr())
            graphics->ClearAll();
    });
}

bool GXSeriesWindow::CopyToClipboard()
{
    // Captures the whole series window, including the scrollbar when it is shown.
    return CopyWindowToClipboard(GetWindow());
}

void GXSeriesWindow::ShowOverInfo(bool show)
{
    // An unchanged setting does nothing; the value is kept for image windows made later.
    if (show == m_showCornerText)
        return;
    m_showCornerText = show;
    for (GXImageWindow* window : m_windows)
        window->EnablePlugin("OVERINFO", show, true);
}

void GXSeriesWindow::HidePatientData(bool hide)
{
    if (hide == m_hidePatientData)
        return;
    m_hidePatientData = hide;
    for (GXImageWindow* window : m_windows)
        window->HidePatientData(hide);
}
