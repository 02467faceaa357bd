#pragma once
// A series window: the images of one series (or of whatever DICOM objects it was given)
// in a grid of image windows, paged by its own scrollbar. It owns the image objects,
// keeps them in Instance Number order without duplicate SOP instances, selects them like
// a file list, and keeps window, zoom and pan alike across all of them, also for images
// that arrive after the user set them.
#include "GXImageObject.h"
#include "GXImageWindow.h"
#include "GXWindowBase.h"
#include "IGXSeriesWnd.h"
#include "core/image/ChosenPresentation.h"
#include "view2d/series/GXScrollbar.h"

#include <functional>
#include <vector>

class IGXDcmObject;
class IGXDcmSeries;

// A separator line between image windows, drawn from (x1, y1) to (x2, y2).
struct GXLineSegment
{
    int x1, y1, x2, y2;
};

class GXSeriesWindow : public GXWindowBase,
                       public IGXSeriesWnd,
                       public IGXScrollCallback,
                       public IGXImageObjectCallback,
                       public IGXImageWindowCallback
{
  public:
    GXSeriesWindow();
    // Deletes the images, the image windows and the scrollbar, then the window.
    ~GXSeriesWindow() override;
    GXSeriesWindow(const GXSeriesWindow&) = delete;
    GXSeriesWindow& operator=(const GXSeriesWindow&) = delete;

    // Creates the window as a child of parent, its scrollbar, and a 1 x 1 grid; null on failure.
    HWND CreateSeriesWindow(HWND parent);

    // Adds the images of one DICOM object in Instance Number order (equal numbers keep
    // their arrival order); the last image made, or null for a null object, a SOP instance
    // already shown, or an object that makes no image.
    GXImageObject* AddDcmObject(IGXDcmObject* object);
    // Replaces the contents with every object of the series; false for null. Into an empty
    // window the images come with what was set for it.
    bool SetSeries(IGXDcmSeries* series);
    // Null and duplicates are ignored.
    void RegisterCallback(IGXSeriesWindowCallback* callback);
    void UnRegisterCallback(IGXSeriesWindowCallback* callback);

    GXScrollbar& GetScrollbar() { return m_scrollbar; }
    // The separators of the last layout, in the window's client coordinates.
    const std::vector<GXLineSegment>& GetSeparators() const { return m_separators; }
    // Index of the image shown in the first image window.
    int GetPageStart() const { return m_pageStart; }

    HWND GetHWND() const override;
    bool SetLayout(int rows, int columns) override;
    int GetImageWindowCount() override;
    IGXImageWnd* GetImageWindow(int index) override;
    int GetImageObjectCount() override;
    IGXImageObject* GetImageObject(int index) override;
    GXArray<IGXImageObject*> GetSelectedImageObjects() override;
    void Clear() override;
    void SetSelected(bool selected) override;
    bool IsSelected() override;
    bool IsEmpty() override;
    void FirstPage() override;
    void LastPage() override;
    void NextPage() override;
    void PreviousPage() override;
    void ShowScrollbar(bool show) override;
    void ShowSelectedBorder(bool show) override;
    void Reset() override;
    void Zoom(float zoom) override;
    void Rotate(bool anticlockwise) override;
    void FlipX() override;
    void FlipY() override;
    void Pan(float x, float y) override;
    void Inverse() override;
    bool SetColorPalette(const char* name) override;
    void SetColorPalette(GXColorPalette palette) override;
    void WW(double centre, double width) override;
    void ResetWW() override;
    void ResetTransfer() override;
    void SetMouseMode2D(GXMouseMode2D mode) override;
    GXMouseMode2D GetMouseMode2D() override;
    void DeleteAllGraphics() override;
    bool CopyToClipboard() override;
    void ShowOverInfo(bool show) override;
    void HidePatientData(bool hide) override;

    void OnScroll(int position) override;
    // Carries window, zoom and pan of one image to all others.
    void OnImageObjectUpdated(GXImageObject* source, unsigned int event, long param) override;
    // Selection by clicks and the context menu.
    void OnImageWindowMessageEvent(GXImageWindow* window, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnImageObjectChangedEvent(GXImageWindow* window, IGXImageObject* image) override;

    const wchar_t* GetWindowClassName() const override;
    unsigned long GetWindowClassStyle() const override;
    const wchar_t* GetWindowName() const override;
    unsigned long GetWndStyle() const override;
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnSize(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam, int& handled) override;

  private:
    // Shows the page of the current index and brings the scrollbar up to date.
    void AssignPage();
    // Places the scrollbar and the image windows in the client area.
    void LayoutWindows();
    GXImageWindow* MakeImageWindow();
    void SelectByClick(GXImageWindow* window, UINT msg, WPARAM wParam);
    // Applies a change to every image; the images' own events are not carried over meanwhile.
    void ForEachImage(const std::function<void(GXImageObject*)>& change);

    bool m_showCornerText = true;
    bool m_selected = false;
    int m_rows = 0;
    int m_columns = 0;
    int m_currentIndex = 0;
    int m_pageStart = 0;
    std::vector<GXImageObject*> m_images;
    std::vector<GXImageWindow*> m_windows;
    bool m_hidePatientData = false;
    bool m_showScrollbar = true;
    bool m_showSelectedBorder = true;
    GXScrollbar m_scrollbar;
    RECT m_imageArea{};
    std::vector<GXLineSegment> m_separators;
    std::vector<IGXSeriesWindowCallback*> m_listeners;
    GXMouseMode2D m_mouseMode = GXMouseNone;
    bool m_synchronising = false;
    // What the images added later are given; emptied with the contents.
    ChosenPresentation m_presentation;
};
