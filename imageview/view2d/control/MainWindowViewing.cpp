// GXMainWindow: adjustments of the selected series windows, settings of every series
// window, selection with reference lines, and captures.
#include "view2d/control/GXMainWindow.h"

#include "core/display/GXDisplayConfig.h"
#include "view2d/series/WindowClipboard.h"
#include "view2d/window/CaptureWindowBitmap.h"

void GXMainWindow::Reset()
{
    // Reset through ResetTransfer act only on the selected series windows; with none selected they
    // do nothing.
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->Reset();
}

void GXMainWindow::Zoom(float zoom)
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->Zoom(zoom);
}

void GXMainWindow::Rotate(bool anticlockwise)
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->Rotate(anticlockwise);
}

void GXMainWindow::FlipX()
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->FlipX();
}

void GXMainWindow::FlipY()
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->FlipY();
}

void GXMainWindow::Pan(float x, float y)
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->Pan(x, y);
}

void GXMainWindow::Inverse()
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->Inverse();
}

bool GXMainWindow::SetColorPalette(const char* name)
{
    // An unknown palette name changes no window and returns false; the enum overload below has no
    // such check.
    if (!GXDisplayConfig::GetInstance()->GetColorPalette(name))
        return false;
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->SetColorPalette(name);
    return true;
}

void GXMainWindow::SetColorPalette(GXColorPalette palette)
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->SetColorPalette(palette);
}

void GXMainWindow::WW(double centre, double width)
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->WW(centre, width);
}

void GXMainWindow::ResetWW()
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->ResetWW();
}

void GXMainWindow::ResetTransfer()
{
    for (GXSeriesWindow* series : SelectedSeriesWindows())
        series->ResetTransfer();
}

void GXMainWindow::SetMouseMode2D(GXMouseMode2D mode)
{
    // Stored so windows made later by SetLayout start in this mode, and applied to every window,
    // selected or not.
    m_mouseMode = mode;
    for (GXSeriesWindow* series : m_seriesWindows)
        series->SetMouseMode2D(mode);
}

GXMouseMode2D GXMainWindow::GetMouseMode2D()
{
    return m_mouseMode;
}

bool GXMainWindow::ReservedCheck(unsigned int)
{
    return false;
}

void* GXMainWindow::ReservedLookup(unsigned int)
{
    return nullptr;
}

void GXMainWindow::ReservedNotify(unsigned int, unsigned int) {}

void GXMainWindow::SetReservedFlag(bool value)
{
    m_reservedFlag = value;
}

void GXMainWindow::ShowSelectionFrame(bool show)
{
    // A repeat of the current value returns without a repaint; the frame itself is drawn by
    // OnPaint.
    if (show == m_showSelectionFrame)
        return;
    m_showSelectionFrame = show;
    UpdateWindow();
}

void GXMainWindow::ShowImageSelectedBorder(bool show)
{
    if (show == m_showImageSelectedBorder)
        return;
    m_showImageSelectedBorder = show;
    // Kept for later windows and passed to every existing one, not only the selected.
    for (GXSeriesWindow* series : m_seriesWindows)
        series->ShowSelectedBorder(show);
}

void GXMainWindow::ShowOverInfo(bool show)
{
    if (show == m_showCornerText)
        return;
    m_showCornerText = show;
    for (GXSeriesWindow* series : m_seriesWindows)
        series->ShowOverInfo(show);
}

void GXMainWindow::HidePatientData(bool hide)
{
    if (hide == m_hidePatientData)
        return;
    m_hidePatientData = hide;
    for (GXSeriesWindow* series : m_seriesWindows)
        series->HidePatientData(hide);
}

bool GXMainWindow::IsHidePatientData()
{
    return m_hidePatientData;
}

void GXMainWindow::SetSelectionFrameColor(unsigned long argb)
{
    // No repaint is asked for here; the colour shows at the next paint.
    m_selectionFrameColour = argb;
}

void GXMainWindow::DeleteAllGraphics()
{
    // Every window's graphics go, not just the selected one's.
    for (GXSeriesWindow* series : m_seriesWindows)
        series->DeleteAllGraphics();
}

void GXMainWindow::OnSeriesWindowSelectedEvent(IGXSeriesWnd* series, bool selected)
{
    if (selected) {
        // Selecting one window deselects all the others; a deselection alone changes no other
        // window.
        for (GXSeriesWindow* other : m_seriesWindows) {
            if (other != series)
                other->SetSelected(false);
        }
    }
    // Reference lines are redone on selection and deselection alike.
    UpdateLocationLines();
    UpdateWindow();
    // The host is told only for a non-null window, though the lines are redone either way.
    if (series)
        TellHost([series](IGXViewerCtrlCallback* host) { host->OnSeriesWindowSelected(series); });
}

void GXMainWindow::OnCurrentImageChangedEvent(IGXSeriesWnd* series, IGXImageObject*)
{
    // Only the selected window's image is the source of the lines, so image changes in other
    // windows leave them alone.
    if (series && series->IsSelected())
        UpdateLocationLines();
}

void GXMainWindow::OnSeriesWindowMessageEvent(IGXSeriesWnd* series, IGXImageWnd* window, UINT msg,
                                              WPARAM wParam, LPARAM lParam)
{
    TellHost([&](IGXViewerCtrlCallback* host) {
        host->OnSeriesWindowMessage(series, window, msg, wParam, lParam);
    });
}

void GXMainWindow::UpdateLocationLines()
{
    // Source stays null when nothing is selected or its first image window shows nothing, which
    // clears the lines everywhere.
    IGXImageObject* source = nullptr;
    if (IGXSeriesWnd* selected = GetSelectedSeriesWindow()) {
        if (IGXImageWnd* first = selected->GetImageWindow(0))
            source = first->GetImageObject();
    }
    for (GXSeriesWindow* series : m_seriesWindows) {
        // A selected window gets no line of its own image.
        if (IGXImageWnd* first = series->GetImageWindow(0))
            first->SetLocationLine(series->IsSelected() ? nullptr : source);
    }
}

bool GXMainWindow::CopyToClipboard()
{
    // Copies the whole control, grid and frames included.
    return CopyWindowToClipboard(m_window);
}

bool GXMainWindow::FindCaptureTarget(GXSeriesWindow** series, IGXImageWnd** window, IGXImageObject** image)
{
    const std::vector<GXSeriesWindow*> selected = SelectedSeriesWindows();
    // The first selected window if it has images, else the first non-empty window in grid order;
    // false when every window is empty.
    GXSeriesWindow* chosen = !selected.empty() && !selected.front()->IsEmpty() ? selected.front() : nullptr;
    for (size_t i = 0; !chosen && i < m_seriesWindows.size(); ++i) {
        if (!m_seriesWindows[i]->IsEmpty())
            chosen = m_seriesWindows[i];
    }
    if (!chosen)
        return false;

    IGXImageWnd* target = nullptr;
    // Prefers the image window whose shown object is selected; else window 0, which must show an
    // image.
    for (int i = 0; !target && i < chosen->GetImageWindowCount(); ++i) {
        IGXImageObject* shown = chosen->GetImageWindow(i)->GetImageObject();
        if (shown && shown->IsSelected())
            target = chosen->GetImageWindow(i);
    }
    if (!target) {
        target = chosen->GetImageWindow(0);
        if (!target || !target->GetImageObject())
            return false;
    }
    *series = chosen;
    *window = target;
    *image = target->GetImageObject();
    return true;
}

HBITMAP GXMainWindow::CaptureToBitmap(int what, IGXImageObject** image)
{
    GXSeriesWindow* series = nullptr;
    IGXImageWnd* window = nullptr;
    IGXImageObject* shown = nullptr;
    if (!FindCaptureTarget(&series, &window, &shown))
        return nullptr;
    // Filled before the switch, so it is set even when an unknown what returns null.
    if (image)
        *image = shown;
    // 0 captures the chosen image window, 1 its series window, 2 the whole control; any other
    // value gives null.
    switch (what) {
    case 0:
        return CaptureWindowBitmap(window->GetHWND(), 1);
    case 1:
        return CaptureWindowBitmap(series->GetHWND(), 0);
    case 2:
        return CaptureWindowBitmap(m_window, 0);
    default:
        return nullptr;
    }
}
