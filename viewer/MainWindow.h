#pragma once
// The main window: toolbar strip, study and series list at the left, the 2D view
// control beside it, status bar at the bottom, and the update notice near its bottom
// right corner. Files and folders dropped on it are opened; the control's load events
// rebuild the list.
#include "NotifyWindow.h"
#include "UpdateHandoff.h"
#include "ViewerSeriesList.h"
#include "ViewerStatusBar.h"
#include "ViewerToolBar.h"

#include <GXArray.h>
#include <GXString.h>
#include <IGXViewerCtrlCallback.h>
#include <winfw/Window.h>

#include <memory>

#include <windows.h>
#include <shellapi.h>

class IGXDcmDataCenter;
class IGXImagora;

class CMainWindow : public winfw::Window, public IGXViewerCtrlCallback
{
  public:
    // Client-area geometry.
    static constexpr int kToolbarHeight = 38;
    static constexpr int kStatusBarHeight = 20;
    static constexpr int kListWidth = 200;
    static constexpr int kMinWidth = 600;
    static constexpr int kMinHeight = 500;
    // The notice: its size, and its top-left corner from the main window's bottom right.
    static constexpr SIZE kNoticeSize{360, 150};
    static constexpr POINT kNoticeOffset{-380, -186};
    // Tells the window that update texts wait in its handoff.
    static constexpr UINT kUpdateTextsMessage = WM_APP + 1;

    CMainWindow() = default;
    // Releases the 2D view control before every other child.
    ~CMainWindow() override;

    // Creates the window: overlapped, visible, default place and size; null when it or
    // its 2D view control cannot be made.
    HWND CreateMain();

    // Hands the paths to the 2D view control (nothing is cleared first); false when no
    // load was started.
    bool OpenFiles(const GXArray<GXString>& paths);

    // Adds or refreshes the list entry of every series of the data center.
    void WalkDataCenter(IGXDcmDataCenter* center);

    IGXImagora* GetControl() const { return control_; }
    ViewerToolBar& GetToolBar() { return toolbar_; }
    ViewerSeriesList& GetSeriesList() { return seriesList_; }
    ViewerStatusBar& GetStatusBar() { return statusBar_; }
    NotifyWindow& GetNotifyWindow() { return notifyWindow_; }
    // Where a worker thread leaves the texts of an offered update.
    std::shared_ptr<UpdateHandoff> GetUpdateHandoff() const { return updateHandoff_; }
    const UpdateTexts& GetUpdateTexts() const { return updateTexts_; }

    // The 2D view control's events.
    void OnObjectsLoaded(const GXViewerLoadProgress& progress) override;
    void OnLoadFinished(const GXViewerLoadResult& result) override;
    void OnDataCleared() override;
    void OnSeriesWindowSelected(IGXSeriesWnd* window) override;
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT, WPARAM, LPARAM) override {}

  protected:
    int OnCreate(CREATESTRUCTW& cs) override;
    void OnDestroy() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool CreateControl(int width, int height);
    void LayOutChildren();
    void PlaceNotice();
    void OnUpdateTexts();
    // Downloads and opens the offered installer in a modal window.
    void ShowUpdateWindow();
    LRESULT OnDropFiles(HDROP drop);
    bool OnSeriesClicked(const char* seriesInstanceUID);
    bool OnSeriesListChanged();

    ViewerToolBar toolbar_;
    ViewerSeriesList seriesList_;
    ViewerStatusBar statusBar_;
    NotifyWindow notifyWindow_;
    IGXImagora* control_ = nullptr;
    std::shared_ptr<UpdateHandoff> updateHandoff_;
    UpdateTexts updateTexts_;
};
