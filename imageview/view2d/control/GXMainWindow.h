#pragma once
// The 2D view control: a child window with a grid of series windows over a data center of
// its own. The data center's events come on its loader thread and are handed to the
// control's window, so that all placing of objects and every host callback happen on the
// UI thread while the loader thread waits.
#include "IGXDcmDataCenter.h"
#include "IGXImagora.h"
#include "IGXSeriesWnd.h"
#include "GXMouseMode2D.h"
#include "GXWindowBase.h"
#include "view2d/series/GXSeriesWindow.h"
#include "core/Listeners.h"

#include <atomic>
#include <cstdint>
#include <vector>

class GXMainWindow : public GXWindowBase,
                     public IGXImagora,
                     public IGXDcmDataCenterCallback,
                     public IGXSeriesWindowCallback
{
  public:
    // Starts GDI+, makes the data center and listens to it; no window yet.
    GXMainWindow();
    // Stops listening and handling late events, deletes the series windows and the own
    // data center, shuts GDI+ down, then destroys the window.
    ~GXMainWindow() override;
    GXMainWindow(const GXMainWindow&) = delete;
    GXMainWindow& operator=(const GXMainWindow&) = delete;

    // The separators of the last layout, in client coordinates.
    const std::vector<GXLineSegment>& GetSeparators() const { return m_separators; }

    HWND Create(HWND parent, int x, int y, int width, int height, bool visible) override;
    HWND GetHWND() override;
    void Show(bool show) override;
    bool Move(int x, int y, int width, int height) override;
    bool SetLayout(int rows, int columns) override;
    bool OpenFolder(const char* folder, int windowIndex) override;
    bool OpenFiles(const GXArray<GXString>& paths) override;
    bool OpenFile(const char* path, int windowIndex) override;
    bool ShowSeries(const char* seriesInstanceUID) override;
    void Clear() override;
    int GetSeriesWindowCount() override;
    IGXSeriesWnd* GetSeriesWindow(int index) override;
    IGXSeriesWnd* GetSelectedSeriesWindow() override;
    bool SelectSeriesWindow(int index) override;
    void ShowSelectionFrame(bool show) override;
    void ShowImageSelectedBorder(bool show) override;
    void SetDataCenter(IGXDcmDataCenter* center) override;
    IGXDcmDataCenter* GetDataCenter() override;
    void RegisterCallback(IGXViewerCtrlCallback* callback) override;
    void UnRegisterCallback(IGXViewerCtrlCallback* callback) override;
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
    bool ReservedCheck(unsigned int value) override;
    void ShowOverInfo(bool show) override;
    void* ReservedLookup(unsigned int value) override;
    void ReservedNotify(unsigned int first, unsigned int second) override;
    void SetReservedFlag(bool value) override;
    void DeleteAllGraphics() override;
    bool CopyToClipboard() override;
    HBITMAP CaptureToBitmap(int what, IGXImageObject** image) override;
    void HidePatientData(bool hide) override;
    bool IsHidePatientData() override;
    void SetSelectionFrameColor(unsigned long argb) override;

    // Loader thread: a copy of the record is sent to the window.
    void OnLoadProgress(const GXLoadProgress& progress) override;
    void OnLoadFinished(const GXLoadProgress& result) override;
    // The thread that clears: objects of requests made before are not placed any more.
    void OnCleared() override;

    void OnSeriesWindowMessageEvent(IGXSeriesWnd* series, IGXImageWnd* window, UINT msg, WPARAM wParam,
                                    LPARAM lParam) override;
    void OnSeriesWindowSelectedEvent(IGXSeriesWnd* series, bool selected) override;
    void OnCurrentImageChangedEvent(IGXSeriesWnd* series, IGXImageObject* image) override;

    const wchar_t* GetWindowClassName() const override;
    unsigned long GetWindowClassStyle() const override;
    const wchar_t* GetWindowName() const override;
    unsigned long GetWndStyle() const override;
    LRESULT HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnSize(WPARAM wParam, LPARAM lParam, int& handled) override;

  private:
    // Places the objects of a progress event and tells the host.
    void HandleLoadProgress(GXLoadProgress* copy);
    void HandleLoadFinished(GXLoadProgress* copy);
    void HandleDataCleared();
    // An event of a request made before the last clear: its objects may be gone.
    bool IsStale(const GXLoadProgress& event) const;
    // Adds the object to the first series window whose first image is of its series.
    bool AddToMatchingWindow(IGXDcmObject* object);
    // The first selected series window's first shown image, drawn as a reference line in
    // the first image window of every other series window.
    void UpdateLocationLines();
    void RecalcLayout();
    bool FindCaptureTarget(GXSeriesWindow** series, IGXImageWnd** window, IGXImageObject** image);
    GXSeriesWindow* MakeSeriesWindow();
    void DeleteSeriesWindow(GXSeriesWindow* series);
    // The series windows whose IsSelected is true, in grid order.
    std::vector<GXSeriesWindow*> SelectedSeriesWindows();
    GXSeriesWindow* FirstEmptySeriesWindow();
    // Tells every host callback; a callback may unregister meanwhile.
    template <typename Tell> void TellHost(Tell tell) { TellListeners(m_callbacks, tell); }

    ULONG_PTR m_gdiplusToken = 0;
    int m_rows = 0;
    int m_columns = 0;
    bool m_showSelectionFrame = true;
    bool m_showImageSelectedBorder = true;
    bool m_showCornerText = true;
    std::atomic<uint64_t> m_closeAllStamp{0};
    IGXDcmDataCenter* m_ownDataCenter = nullptr;
    IGXDcmDataCenter* m_dataCenter = nullptr;
    std::vector<GXSeriesWindow*> m_seriesWindows;
    std::vector<GXLineSegment> m_separators;
    std::vector<IGXViewerCtrlCallback*> m_callbacks;
    GXMouseMode2D m_mouseMode = GXMouseNone;
    bool m_reservedFlag = true;
    bool m_hidePatientData = false;
    std::atomic<HWND> m_window{nullptr}; // read by the loader thread
    bool m_createdVisible = true;
    unsigned long m_selectionFrameColour = 0xFF16D9D6;
    bool m_releasing = false; // late events are dropped while the control goes
};
