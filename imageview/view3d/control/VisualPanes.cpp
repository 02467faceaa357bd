// The panes of the control: layout, painting of the frame, separators, highlights and
// progress, and the mouse messages of the image windows that select, maximise and page.
#include "view3d/control/GXVisualWindow.h"

#include "core/image/MemoryCanvas.h"

#include <GXUtil.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdio>

namespace {

// Used both for the one-pixel outer frame in OnPaint and for the dashed separators in
// DrawSeparators, so changing it changes both.
constexpr Gdiplus::ARGB FrameColour = 0xFF505050;
constexpr Gdiplus::ARGB HighlightColour = 0xFF16D9D6;
constexpr Gdiplus::ARGB BarColour = 0xFFBA68C8;
// Bar size in pixels; DrawProgress centres a BarWidth by BarHeight outline in the client area
// whatever its size.
constexpr int BarWidth = 300;
constexpr int BarHeight = 16;
constexpr Gdiplus::ARGB RefusalColour = 0xFFE0E0E0;
// Inset in pixels on every side of the box in which DrawRefusal centres the refusal text.
constexpr int RefusalMargin = 20;

// Highlight flag indexes: axial, sagittal, coronal, path, 3D.
constexpr int AxialFlag = 0, SagittalFlag = 1, CoronalFlag = 2, PathFlag = 3, VolumeFlag = 4;

// Maps a pane constant to its index in m_highlight. Any other value, NoPane included, gives -1,
// which Highlight and IsHighlighted treat as nothing to do.
int FlagOfPane(int pane)
{
    switch (pane) {
    case GXVisualWindow::AxialPane:
        return AxialFlag;
    case GXVisualWindow::SagittalPane:
        return SagittalFlag;
    case GXVisualWindow::CoronalPane:
        return CoronalFlag;
    case GXVisualWindow::VolumePane:
        return VolumeFlag;
    case GXVisualWindow::PathPane:
        return PathFlag;
    default:
        return -1;
    }
}

} // namespace

void GXVisualWindow::LayoutPanes()
{
    // The order matters: entries line up with paneOfWindow below, so the volume and path windows,
    // the last two, share one pane rectangle.
    GXImageWindow* windows[] = {m_axialWindow, m_sagittalWindow, m_coronalWindow, m_volumeWindow,
                                m_pathWindow};
    // Until every window exists there is nothing to lay out, and the later calls would dereference
    // a null window.
    if (std::find(std::begin(windows), std::end(windows), nullptr) != std::end(windows))
        return;
    HWND control = GetWindow();
    RECT client{};
    // 3D renders are held from before the moves until after the synchronous redraw at the end.
    // They are released even when GetClientRect fails.
    m_volumeWindow->HoldRenders(true);
    if (GetClientRect(control, &client)) {
        // -1 means no pane is maximised. 0 to 2 are the plane panes, and 3 is the fourth pane,
        // whichever of the volume or path window was double-clicked.
        int maximisedPane = -1;
        if (m_maximised) {
            if (m_maximisedWindow == m_axialWindow)
                maximisedPane = 0;
            else if (m_maximisedWindow == m_sagittalWindow)
                maximisedPane = 1;
            else if (m_maximisedWindow == m_coronalWindow)
                maximisedPane = 2;
            else if (m_maximisedWindow == m_volumeWindow || m_maximisedWindow == m_pathWindow)
                maximisedPane = 3;
        }
        // The current m_panes go in and the new rectangles come out. They are copied into m_panes
        // because DrawSeparators and the moves below read the member, not the local layout.
        const PaneLayout layout = LayoutVisualPanes(client, m_layout, maximisedPane, m_panes);
        std::copy(std::begin(layout.panes), std::end(layout.panes), std::begin(m_panes));
        m_separators = layout.separators;
        // Layout 2 hides the three plane windows; they are still moved below.
        if (m_layout == 2) {
            for (GXImageWindow* window : {m_axialWindow, m_sagittalWindow, m_coronalWindow})
                window->ShowWindow(false);
        }
        // Window i goes to pane paneOfWindow[i]. For example the path window, index 4, takes pane
        // 3 together with the volume window.
        const int paneOfWindow[] = {0, 1, 2, 3, 3};
        for (int i = 0; i < 5; ++i) {
            const PaneRect& pane = m_panes[paneOfWindow[i]];
            windows[i]->MoveWindow(pane.x, pane.y, pane.width, pane.height);
        }
    }
    // Every pane shows the layout before the 3D view renders at its new size.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_volumeWindow->HoldRenders(false);
}

LRESULT GXVisualWindow::OnSize(WPARAM, LPARAM, int& handled)
{
    // Each resize recomputes all rectangles and moves all five windows before the whole control is
    // redrawn.
    LayoutPanes();
    handled = 1;
    return 0;
}

LRESULT GXVisualWindow::OnPaint(WPARAM, LPARAM, int& handled)
{
    HWND control = GetWindow();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    RECT client{};
    GetClientRect(control, &client);
    // A client width or height of 0, as when minimised, becomes 1, so the memory canvas is never
    // created with no pixels.
    const int width = std::max(int(client.right), 1);
    const int height = std::max(int(client.bottom), 1);
    // Everything is drawn off screen and copied in one BitBlt, so the frame, separators and bar
    // appear together.
    MemoryCanvas canvas(width, height);
    {
        Gdiplus::Graphics graphics(canvas.Dc());
        Gdiplus::Pen frame(Gdiplus::Color(FrameColour), 1.0f);
        // A GDI+ outline covers width + 1 pixels, so right - 1 keeps the frame's right and bottom
        // edges inside the client area. On a client 400 wide it spans x 0 to 399.
        graphics.DrawRectangle(&frame, int(client.left), int(client.top), int(client.right) - 1,
                               int(client.bottom) - 1);
    }
    // Only one of the three is drawn: progress wins over refusal text, and separators and
    // highlights appear only when neither applies.
    if (m_busy) {
        DrawProgress(canvas.Dc(), client);
    } else if (!m_refusalText.empty()) {
        DrawRefusal(canvas.Dc(), client);
    } else {
        DrawSeparators(canvas.Dc());
        // The painted percentage is cleared whenever no bar is on screen.
        m_paintedPercent = NoPercent;
    }
    BitBlt(dc, 0, 0, width, height, canvas.Dc(), 0, 0, SRCCOPY);
    EndPaint(control, &paint);
    handled = 1;
    return 0;
}

void GXVisualWindow::DrawSeparators(HDC dc)
{
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen dashed(Gdiplus::Color(FrameColour), 1.0f);
    dashed.SetDashStyle(Gdiplus::DashStyleDash);
    for (const GXLineSegment& line : m_separators)
        graphics.DrawLine(&dashed, line.x1, line.y1, line.x2, line.y2);
    Gdiplus::Pen highlight(Gdiplus::Color(HighlightColour), 1.0f);
    // Panes 0 to 3 map to flags, with pane 3 reading the 3D flag whichever window fills that pane.
    const int flagOfPane[] = {AxialFlag, SagittalFlag, CoronalFlag, VolumeFlag};
    for (int pane = 0; pane < 4; ++pane) {
        if (!m_highlight[flagOfPane[pane]])
            continue;
        const PaneRect& r = m_panes[pane];
        // The outline starts one pixel up and left and, since GDI+ draws width + 1 pixels, ends
        // one pixel past the pane. It therefore surrounds the window without being covered by it.
        graphics.DrawRectangle(&highlight, r.x - 1, r.y - 1, r.width + 1, r.height + 1);
    }
}

float GXVisualWindow::ProgressFraction() const
{
    // A zero total gives 0 instead of dividing by zero; 3 of 8 done gives 0.375.
    return m_progressTotal != 0 ? float(m_progressDone) / float(m_progressTotal) : 0.0f;
}

int GXVisualWindow::ProgressPercent() const
{
    // Truncates: 0.375 becomes 37 and 0.999 becomes 99, so 100 shows only when done reaches total.
    return int(ProgressFraction() * 100.0f);
}

void GXVisualWindow::DrawProgress(HDC dc, const RECT& client)
{
    // Centres the bar on the client area. On an 800 by 600 client, x0 is 400 - 150 = 250 and y0 is
    // 300 - 8 = 292.
    const int x0 = (client.left + client.right) / 2 - BarWidth / 2;
    const int y0 = (client.top + client.bottom) / 2 - BarHeight / 2;
    const float fraction = ProgressFraction();
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen outline(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    graphics.DrawRectangle(&outline, x0, y0, BarWidth, BarHeight);
    Gdiplus::SolidBrush bar{Gdiplus::Color(BarColour)};
    // The fill sits one pixel inside the outline. At fraction 0.5 it is int(0.5 * 299) = 149
    // pixels wide.
    graphics.FillRectangle(&bar, x0 + 1, y0 + 1, int(fraction * float(BarWidth - 1)), BarHeight - 2);

    char percent[16];
    snprintf(percent, sizeof percent, "%d%%", ProgressPercent());
    // Records the percentage only when the bar shows a number; custom progress text records
    // NoPercent instead.
    m_paintedPercent = m_progressText.empty() ? ProgressPercent() : NoPercent;
    const std::string& text = m_progressText.empty() ? std::string(percent) : m_progressText;
    // With -1 as the source length, the count includes the terminating null. On failure it is 0,
    // so the buffer is sized to at least 1.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(size_t(std::max(length, 1)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    Gdiplus::FontFamily family(L"Microsoft YaHei");
    Gdiplus::Font font(&family, 16.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentFar);
    // The text sits in a 20-pixel band directly above the bar. It is centred across the bar's
    // width and aligned to the band's bottom.
    const Gdiplus::RectF layout(float(x0), float(y0 - 20), float(BarWidth), 20.0f);
    graphics.DrawString(wide.c_str(), -1, &font, layout, &format, &bar);
}

void GXVisualWindow::DrawRefusal(HDC dc, const RECT& client)
{
    const std::wstring text = GXUtil::C2WStr(m_refusalText.c_str());
    Gdiplus::Graphics graphics(dc);
    Gdiplus::FontFamily family(L"Microsoft YaHei");
    Gdiplus::Font font(&family, 16.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(RefusalColour)};
    // The box shrinks by RefusalMargin on every side but keeps at least 1 pixel each way, so a
    // client narrower than 40 pixels still gets a valid box.
    const Gdiplus::RectF layout(float(client.left + RefusalMargin), float(client.top + RefusalMargin),
                                float(std::max(int(client.right - client.left) - 2 * RefusalMargin, 1)),
                                float(std::max(int(client.bottom - client.top) - 2 * RefusalMargin, 1)));
    graphics.DrawString(text.c_str(), -1, &font, layout, &format, &brush);
}

bool GXVisualWindow::IsHighlighted(int pane) const
{
    const int flag = FlagOfPane(pane);
    // Unknown panes are never highlighted.
    return flag >= 0 && m_highlight[flag];
}

void GXVisualWindow::SelectPane(int pane, bool add)
{
    // NoPane clears every flag instead of selecting, and add is ignored on this path.
    if (pane == NoPane) {
        const bool any =
            std::find(std::begin(m_highlight), std::end(m_highlight), true) != std::end(m_highlight);
        std::fill(std::begin(m_highlight), std::end(m_highlight), false);
        // Repaints only when some flag was set, and only once the control window exists.
        if (any && GetWindow()) {
            InvalidateRect(GetWindow(), nullptr, TRUE);
            ::UpdateWindow(GetWindow());
        }
        return;
    }
    // Other panes go through Highlight, which ignores an unknown pane.
    Highlight(FlagOfPane(pane), add);
}

void GXVisualWindow::Highlight(int flag, bool add)
{
    if (flag < 0)
        return;
    bool changed = false;
    for (int i = 0; i < 5; ++i) {
        // The given flag is always set; others survive only when adding. If axial is on and flag 2
        // is given, add true leaves axial and coronal on, while add false leaves only coronal.
        const bool wanted = i == flag ? true : (add && m_highlight[i]);
        changed |= wanted != m_highlight[i];
        m_highlight[i] = wanted;
    }
    // Highlights are painted at once, and only when a flag changed, so repeated clicks on an
    // already highlighted pane do not repaint.
    if (changed && GetWindow()) {
        InvalidateRect(GetWindow(), nullptr, TRUE);
        ::UpdateWindow(GetWindow());
    }
}

void GXVisualWindow::OnImageWindowMessageEvent(GXImageWindow* window, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // A window that is none of the five stays NoPane, whose flag of -1 makes Highlight do
        // nothing.
        int pane = NoPane;
        if (window == m_axialWindow)
            pane = AxialPane;
        else if (window == m_sagittalWindow)
            pane = SagittalPane;
        else if (window == m_coronalWindow)
            pane = CoronalPane;
        else if (window == m_volumeWindow)
            pane = VolumePane;
        else if (window == m_pathWindow)
            pane = PathPane;
        // Holding Control adds the clicked pane to the highlighted ones; a plain click leaves only
        // that pane highlighted.
        Highlight(FlagOfPane(pane), (wParam & MK_CONTROL) != 0);
        break;
    }
    case WM_LBUTTONDBLCLK:
        // The toggle does not depend on which window was double-clicked: the next double click
        // restores the layout, and m_maximisedWindow then names the window clicked last.
        m_maximised = !m_maximised;
        m_maximisedWindow = window;
        LayoutPanes();
        break;
    case WM_MOUSEWHEEL:
        OnWheel(window, wParam);
        break;
    default:
        break;
    }
}

void GXVisualWindow::OnWheel(GXImageWindow* window, WPARAM wParam)
{
    // A positive wheel delta, a roll away from the user, pages to the previous slice.
    const bool up = GET_WHEEL_DELTA_WPARAM(wParam) > 0;
    int type = 0;
    if (window == m_axialWindow)
        type = 1;
    else if (window == m_sagittalWindow)
        type = 2;
    else if (window == m_coronalWindow)
        type = 3;
    else if (window == m_pathWindow)
        type = MPRBuilder::PathPlane;
    // The 3D window and unknown windows have no slice type, so the wheel does nothing there.
    if (type == 0)
        return;
    // On the path window each step wraps around the planned slices.
    if (up)
        m_mprBuilder.PrevSlice(type);
    else
        m_mprBuilder.NextSlice(type);
}
