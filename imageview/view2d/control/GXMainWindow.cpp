/*
 * Builds the 2D control's window, keeps its grid of series windows and paints the frame,
 * separators and selection frames around them. The constructor starts GDI+ and makes an owned data
 * center; Create makes the window and a 1x1 grid. SetLayout grows or shrinks the list of series
 * windows, which RecalcLayout places in LayoutGrid's cells while storing the separators that
 * OnPaint draws. Selection queries walk the list in grid order, so the lowest index counts as
 * first.
 */
#include "view2d/control/GXMainWindow.h"

#include "core/Listeners.h"
#include "core/display/GXDisplayConfig.h"
#include "core/image/MemoryCanvas.h"
#include "view2d/series/GridLayout.h"

#include <gdiplus.h>

GXMainWindow::GXMainWindow()
{
    Gdiplus::GdiplusStartupInput input;
    // GDI+ must be running before OnPaint makes its Graphics objects; the token is kept for the
    // shutdown in the destructor.
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    // The owned center is kept apart from m_dataCenter so the destructor releases only this one,
    // even after SetDataCenter swaps in another.
    m_ownDataCenter = CreateDcmDataCenter();
    m_dataCenter = m_ownDataCenter;
    if (m_dataCenter)
        m_dataCenter->RegisterCallback(this);
    GXDisplayConfig::GetInstance();
}

GXMainWindow::~GXMainWindow()
{
    // Events still on their way (the data center's destructor lets them through while it
    // waits for its loader thread) find nothing to place and nobody to tell.
    m_releasing = true;
    m_callbacks.clear();
    if (m_dataCenter)
        m_dataCenter->UnRegisterCallback(this);
    while (!m_seriesWindows.empty()) {
        GXSeriesWindow* series = m_seriesWindows.back();
        m_seriesWindows.pop_back();
        DeleteSeriesWindow(series);
    }
    ReleaseDcmDataCenter(m_ownDataCenter);
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

HWND GXMainWindow::Create(HWND parent, int x, int y, int width, int height, bool visible)
{
    // GetWndStyle turns this into WS_VISIBLE, so it is set before the base Create runs.
    m_createdVisible = visible;
    HWND window = GXWindowBase::Create(parent, x, y, width, height);
    m_window = window;
    // With m_rows and m_columns still 0 after construction, this builds exactly one series window.
    if (window)
        SetLayout(1, 1);
    return window;
}

HWND GXMainWindow::GetHWND()
{
    return m_window;
}

void GXMainWindow::Show(bool show)
{
    ShowWindow(show);
}

bool GXMainWindow::Move(int x, int y, int width, int height)
{
    // False without a window; the resize then reaches OnSize, which lays the grid out again.
    return m_window && ::MoveWindow(m_window, x, y, width, height, TRUE);
}

bool GXMainWindow::SetLayout(int rows, int columns)
{
    if (rows < 1 || columns < 1)
        return false;
    if (rows == m_rows && columns == m_columns)
        return true;
    m_rows = rows;
    m_columns = columns;
    const size_t wanted = size_t(rows * columns);
    // Windows leave and join at the end of the list: a 2x3 grid cut to 2x2 deletes the fifth and
    // sixth windows and keeps the first four.
    while (m_seriesWindows.size() > wanted) {
        GXSeriesWindow* surplus = m_seriesWindows.back();
        m_seriesWindows.pop_back();
        DeleteSeriesWindow(surplus);
    }
    while (m_seriesWindows.size() < wanted)
        m_seriesWindows.push_back(MakeSeriesWindow());
    RecalcLayout();
    return true;
}

GXSeriesWindow* GXMainWindow::MakeSeriesWindow()
{
    // The control owns each series window; a new one copies the current mouse mode and display
    // settings so every cell behaves alike.
    auto* series = new GXSeriesWindow;
    series->CreateSeriesWindow(m_window);
    series->RegisterCallback(this);
    series->SetMouseMode2D(m_mouseMode);
    series->ShowSelectedBorder(m_showImageSelectedBorder);
    series->ShowOverInfo(m_showCornerText);
    series->HidePatientData(m_hidePatientData);
    return series;
}

void GXMainWindow::DeleteSeriesWindow(GXSeriesWindow* series)
{
    // Taken out of the grid first: what it reports while it goes must not reach the control.
    series->UnRegisterCallback(this);
    delete series;
}

void GXMainWindow::RecalcLayout()
{
    if (m_rows < 1 || m_columns < 1)
        return;
    RECT client{};
    GetClientRect(m_window, &client);
    // One pixel is left free on every side for the outer frame OnPaint draws; an 800x600 client
    // gives cells within 1..799 and 1..599.
    const RECT area{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    const GridLayout grid = LayoutGrid(area, m_rows, m_columns);
    m_separators.clear();
    for (int x : grid.columnSeparators)
        m_separators.push_back({x, int(area.top), x, int(client.bottom - 2)});
    for (int y : grid.rowSeparators)
        m_separators.push_back({int(area.left), y, int(client.right - 2), y});
    // Bounded by both lists, so a grid that yields fewer cells than windows leaves the rest where
    // they were.
    for (size_t i = 0; i < m_seriesWindows.size() && i < grid.cells.size(); ++i) {
        const RECT& cell = grid.cells[i];
        m_seriesWindows[i]->MoveWindow(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    }
    UpdateWindow();
}

const wchar_t* GXMainWindow::GetWindowClassName() const
{
    return L"GXMainWindowClass";
}

unsigned long GXMainWindow::GetWindowClassStyle() const
{
    return CS_VREDRAW | CS_HREDRAW;
}

const wchar_t* GXMainWindow::GetWindowName() const
{
    return L"GXMainWindow";
}

unsigned long GXMainWindow::GetWndStyle() const
{
    return WS_CHILD | WS_CLIPCHILDREN | (m_createdVisible ? WS_VISIBLE : 0);
}

LRESULT GXMainWindow::OnPaint(WPARAM, LPARAM, int& handled)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    RECT client{};
    GetClientRect(m_window, &client);
    // At least 1x1 so a minimised or empty client still gives the memory canvas a size.
    const int width = std::max(int(client.right), 1);
    const int height = std::max(int(client.bottom), 1);
    // Everything is drawn off-screen and copied in one BitBlt, so the black clear never shows as
    // flicker.
    MemoryCanvas canvas(width, height);
    {
        Gdiplus::Graphics graphics(canvas.Dc());
        graphics.Clear(Gdiplus::Color(0xFF000000));
        Gdiplus::Pen frame(Gdiplus::Color(0xFF303030), 1.0f);
        graphics.DrawRectangle(&frame, 0, 0, int(client.right) - 1, int(client.bottom) - 1);
        Gdiplus::Pen separator(Gdiplus::Color(0xFF828282), 1.0f);
        for (const GXLineSegment& line : m_separators)
            graphics.DrawLine(&separator, line.x1, line.y1, line.x2, line.y2);
        if (m_showSelectionFrame) {
            Gdiplus::Pen selection(Gdiplus::Color(Gdiplus::ARGB(m_selectionFrameColour)), 1.0f);
            for (GXSeriesWindow* series : SelectedSeriesWindows()) {
                // The rectangle lies on the pixels just outside the cell: a cell spanning x 1..400
                // gets its vertical lines at x 0 and x 400.
                const RECT kept = series->GetWindowRect();
                graphics.DrawRectangle(&selection, int(kept.left) - 1, int(kept.top) - 1,
                                       int(kept.right - kept.left) + 1, int(kept.bottom - kept.top) + 1);
            }
        }
    }
    BitBlt(dc, 0, 0, width, height, canvas.Dc(), 0, 0, SRCCOPY);
    EndPaint(m_window, &paint);
    handled = 1;
    return 0;
}

LRESULT GXMainWindow::OnSize(WPARAM, LPARAM, int& handled)
{
    RecalcLayout();
    handled = 1;
    return 0;
}

int GXMainWindow::GetSeriesWindowCount()
{
    return int(m_seriesWindows.size());
}

IGXSeriesWnd* GXMainWindow::GetSeriesWindow(int index)
{
    return index >= 0 && index < int(m_seriesWindows.size()) ? m_seriesWindows[size_t(index)] : nullptr;
}

std::vector<GXSeriesWindow*> GXMainWindow::SelectedSeriesWindows()
{
    std::vector<GXSeriesWindow*> selected;
    for (GXSeriesWindow* series : m_seriesWindows) {
        if (series->IsSelected())
            selected.push_back(series);
    }
    return selected;
}

GXSeriesWindow* GXMainWindow::FirstEmptySeriesWindow()
{
    for (GXSeriesWindow* series : m_seriesWindows) {
        if (series->IsEmpty())
            return series;
    }
    return nullptr;
}

IGXSeriesWnd* GXMainWindow::GetSelectedSeriesWindow()
{
    const std::vector<GXSeriesWindow*> selected = SelectedSeriesWindows();
    // The lowest grid index wins when more than one window is selected.
    return selected.empty() ? nullptr : selected.front();
}

bool GXMainWindow::SelectSeriesWindow(int index)
{
    IGXSeriesWnd* series = GetSeriesWindow(index);
    if (!series)
        return false;
    series->SetSelected(true);
    return true;
}

void GXMainWindow::RegisterCallback(IGXViewerCtrlCallback* callback)
{
    AddListener(m_callbacks, callback);
}

void GXMainWindow::UnRegisterCallback(IGXViewerCtrlCallback* callback)
{
    RemoveListener(m_callbacks, callback);
}
