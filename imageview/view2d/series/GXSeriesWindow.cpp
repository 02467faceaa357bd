/*
 * Holds the series' images in one vector sorted by Instance Number and shows one page of them at a
 * time in a grid of child image windows, one image per window. m_currentIndex names an image;
 * AssignPage rounds it down to a page start, fills the windows from there and gives the page count
 * and the page to the scrollbar. Paging always goes through the scrollbar: its position change
 * comes back through OnScroll, which sets the current index and calls AssignPage again.
 * m_presentation records the adjustments chosen so far and is applied to each image as it is
 * created.
 */
#include "view2d/series/GXSeriesWindow.h"

#include "IGXDcmObject.h"
#include "IGXDcmSeries.h"
#include "core/image/ImageObjectFactory.h"
#include "core/image/MemoryCanvas.h"
#include "view2d/series/GridLayout.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstring>

namespace {

const Gdiplus::ARGB kSeparatorColour = 0xFF503C28;

// An image without a DICOM object counts as Instance Number 0 when a new image is placed.
int InstanceNumber(GXImageObject* image)
{
    IGXDcmObject* object = image->GetDcmObject();
    return object ? object->GetInstanceNumber() : 0;
}

// An image without a DICOM object never matches, so it never blocks an addition.
bool ShowsSopInstance(GXImageObject* image, const char* sopInstanceUID)
{
    IGXDcmObject* object = image->GetDcmObject();
    return object && std::strcmp(object->GetSopInstanceUID(), sopInstanceUID) == 0;
}

} // namespace

GXSeriesWindow::GXSeriesWindow() = default;

GXSeriesWindow::~GXSeriesWindow()
{
    // Clear detaches and deletes the images before the windows that showed them are deleted.
    Clear();
    for (GXImageWindow* window : m_windows)
        delete window;
    m_windows.clear();
}

HWND GXSeriesWindow::CreateSeriesWindow(HWND parent)
{
    if (!Create(parent, 0, 0, 0, 0))
        return nullptr;
    // The scrollbar reports position changes to OnScroll, which is how every page change takes
    // effect.
    m_scrollbar.Create(GetWindow(), 0, 0, 0, 0);
    m_scrollbar.RegisterCallback(this);
    // Until this first SetLayout, m_rows and m_columns are 0 and there are no image windows.
    SetLayout(1, 1);
    return GetWindow();
}

GXImageObject* GXSeriesWindow::AddDcmObject(IGXDcmObject* object)
{
    if (!object)
        return nullptr;
    const char* sopInstanceUID = object->GetSopInstanceUID();
    // A SOP instance already held is refused before any image is made from it.
    if (std::any_of(m_images.begin(), m_images.end(),
                    [&](GXImageObject* image) { return ShowsSopInstance(image, sopInstanceUID); }))
        return nullptr;
    const std::vector<GXImageObject*> added = CreateImageObjects(object);
    if (added.empty())
        return nullptr;

    const int number = object->GetInstanceNumber();
    // Inserting before the first image with a higher number keeps equal numbers in arrival order:
    // with numbers 1, 3, 5, a new 3 goes to index 2, after the existing 3.
    const auto at = std::find_if(m_images.begin(), m_images.end(),
                                 [&](GXImageObject* image) { return InstanceNumber(image) > number; });
    const int first = int(at - m_images.begin());
    m_images.insert(at, added.begin(), added.end());
    for (GXImageObject* image : added) {
        // New images take what m_presentation has recorded and report their own changes back so
        // these can be shared.
        m_presentation.ApplyTo(image);
        image->RegisterCallback(this);
    }

    // The current index becomes the start of the page shown, so the page start stays where it was.
    m_currentIndex = m_pageStart < int(m_images.size()) ? m_pageStart : first + int(added.size()) - 1;
    AssignPage();
    return added.back();
}

bool GXSeriesWindow::SetSeries(IGXDcmSeries* series)
{
    // A series that replaces another starts afresh; one shown in an empty window takes
    // what was chosen there.
    const ChosenPresentation chosen = m_images.empty() ? m_presentation : ChosenPresentation{};
    // Clear resets m_presentation, which is why it was copied first; a null series still leaves
    // the window cleared.
    Clear();
    if (!series)
        return false;
    m_presentation = chosen;
    for (int i = 0; i < series->GetObjectCount(); ++i) {
        for (GXImageObject* image : CreateImageObjects(series->GetObjectAt(i))) {
            m_presentation.ApplyTo(image);
            m_images.push_back(image);
            image->RegisterCallback(this);
        }
    }
    m_currentIndex = 0;
    AssignPage();
    return true;
}

void GXSeriesWindow::Clear()
{
    // The windows let go of their images before the images are deleted.
    for (GXImageWindow* window : m_windows)
        window->SetImageObject(nullptr, 0);
    for (GXImageObject* image : m_images) {
        image->UnRegisterCallback(this);
        delete image;
    }
    m_images.clear();
    // Images added after this start from nothing recorded.
    m_presentation.Reset();
    m_currentIndex = 0;
    AssignPage();
}

void GXSeriesWindow::AssignPage()
{
    // At least 1, so the division holds while rows and columns are still 0 before the first
    // SetLayout.
    const int perPage = std::max(m_rows * m_columns, 1);
    const int count = int(m_images.size());
    // Rounds down to a page boundary: in a 2 x 2 grid, current index 6 gives page start 4; a start
    // past the end falls back to the first page.
    m_pageStart = m_currentIndex - m_currentIndex % perPage;
    if (m_pageStart >= count)
        m_pageStart = 0;
    for (size_t i = 0; i < m_windows.size(); ++i) {
        const int index = m_pageStart + int(i);
        if (index < count)
            m_windows[i]->SetImageObject(m_images[size_t(index)], index);
        else
            m_windows[i]->SetImageObject(nullptr, 0);
    }
    // Page count rounded up: 10 images in pages of 4 make 3 pages, and start 4 is page 1. A
    // changed page makes SetRange notify, re-entering here once through OnScroll; that call finds
    // both values unchanged and stops.
    const int pages = (count + perPage - 1) / perPage;
    m_scrollbar.SetRange(pages, m_pageStart / perPage);
}

void GXSeriesWindow::OnScroll(int position)
{
    // One page holds as many images as there are windows: position 2 in a 2 x 2 grid starts at
    // index 8.
    m_currentIndex = int(m_windows.size()) * position;
    AssignPage();
}

void GXSeriesWindow::FirstPage()
{
    // Paging only moves the scrollbar; the page follows through OnScroll when the position
    // changes.
    m_scrollbar.SetPosition(0);
}

void GXSeriesWindow::LastPage()
{
    // The last position, or 0 when there are no pages.
    m_scrollbar.SetPosition(std::max(m_scrollbar.GetCount() - 1, 0));
}

void GXSeriesWindow::NextPage()
{
    m_scrollbar.StepForward();
}

void GXSeriesWindow::PreviousPage()
{
    m_scrollbar.StepBack();
}

bool GXSeriesWindow::SetLayout(int rows, int columns)
{
    if (rows < 1 || columns < 1)
        return false;
    if (rows == m_rows && columns == m_columns)
        return true;
    m_rows = rows;
    m_columns = columns;
    const size_t wanted = size_t(rows * columns);
    // Surplus windows are taken from the end, detached from their image, then deleted; new ones
    // get the current settings from MakeImageWindow.
    while (m_windows.size() > wanted) {
        GXImageWindow* surplus = m_windows.back();
        m_windows.pop_back();
        surplus->SetImageObject(nullptr, 0);
        delete surplus;
    }
    while (m_windows.size() < wanted)
        m_windows.push_back(MakeImageWindow());
    LayoutWindows();
    // The current index is kept, so the new page is the one that holds it: index 6 moves from
    // start 4 in a 2 x 2 grid to start 0 in a 3 x 3 grid.
    AssignPage();
    return true;
}

GXImageWindow* GXSeriesWindow::MakeImageWindow()
{
    // Each new window takes the current mouse mode, border, corner text and patient data settings,
    // so windows added later match the others.
    auto* window = new GXImageWindow;
    window->Create(GetWindow(), 0, 0, 0, 0);
    window->RegisterCallback(this);
    window->SetMouseMode2D(m_mouseMode);
    window->ShowSelectedBorder(m_showSelectedBorder);
    window->EnablePlugin("OVERINFO", m_showCornerText, true);
    window->HidePatientData(m_hidePatientData);
    return window;
}

void GXSeriesWindow::LayoutWindows()
{
    RECT client{};
    GetClientRect(GetWindow(), &client);
    m_imageArea = client;
    // The scrollbar takes the system scrollbar width at the right edge; when hidden it is sized to
    // nothing and the images get the full width.
    if (m_showScrollbar) {
        const int width = GetSystemMetrics(SM_CXVSCROLL);
        m_scrollbar.MoveWindow(client.right - width, 0, width, client.bottom);
        // Clamped so a window narrower than the scrollbar gives an empty image area rather than a
        // negative one.
        m_imageArea.right = std::max(client.right - width, 0L);
    } else {
        m_scrollbar.MoveWindow(0, 0, 0, 0);
    }

    const GridLayout grid = LayoutGrid(m_imageArea, m_rows, m_columns);
    m_separators.clear();
    // Separators span the image area and are kept in client coordinates for OnPaint.
    for (int x : grid.columnSeparators)
        m_separators.push_back({x, int(m_imageArea.top), x, int(m_imageArea.bottom)});
    for (int y : grid.rowSeparators)
        m_separators.push_back({int(m_imageArea.left), y, int(m_imageArea.right), y});
    // Cells come in row-major order, the order in which AssignPage fills the windows.
    for (size_t i = 0; i < m_windows.size() && i < grid.cells.size(); ++i) {
        const RECT& cell = grid.cells[i];
        m_windows[i]->MoveWindow(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    }
}

const wchar_t* GXSeriesWindow::GetWindowClassName() const
{
    return L"GXSeriesWindowClass";
}

unsigned long GXSeriesWindow::GetWindowClassStyle() const
{
    return CS_VREDRAW | CS_HREDRAW;
}

const wchar_t* GXSeriesWindow::GetWindowName() const
{
    return L"SeriesWindow";
}

unsigned long GXSeriesWindow::GetWndStyle() const
{
    return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}

LRESULT GXSeriesWindow::OnPaint(WPARAM, LPARAM, int& handled)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(GetWindow(), &paint);
    // The canvas is at least 1 x 1 even when the image area is empty.
    const int width = std::max(int(m_imageArea.right - m_imageArea.left), 1);
    const int height = std::max(int(m_imageArea.bottom - m_imageArea.top), 1);
    MemoryCanvas canvas(width, height);
    {
        Gdiplus::Graphics graphics(canvas.Dc());
        graphics.Clear(Gdiplus::Color(0xFF000000));
        Gdiplus::Pen pen(Gdiplus::Color(kSeparatorColour), 1.0f);
        pen.SetDashStyle(Gdiplus::DashStyleDash);
        // Stored separators are in client coordinates and are shifted into the canvas, whose
        // origin is the image area's top-left corner.
        for (const GXLineSegment& line : m_separators)
            graphics.DrawLine(&pen, line.x1 - int(m_imageArea.left), line.y1 - int(m_imageArea.top),
                              line.x2 - int(m_imageArea.left), line.y2 - int(m_imageArea.top));
    }
    // With WS_CLIPCHILDREN, only the gaps between image windows show this drawing.
    BitBlt(dc, m_imageArea.left, m_imageArea.top, width, height, canvas.Dc(), 0, 0, SRCCOPY);
    EndPaint(GetWindow(), &paint);
    handled = 1;
    return 0;
}

LRESULT GXSeriesWindow::OnSize(WPARAM, LPARAM, int& handled)
{
    LayoutWindows();
    handled = 1;
    return 0;
}

LRESULT GXSeriesWindow::OnMouseWheel(WPARAM wParam, LPARAM lParam, int& handled)
{
    // The wheel over the series window pages through the scrollbar, which adds up queued steps.
    return m_scrollbar.OnMouseWheel(wParam, lParam, handled);
}
