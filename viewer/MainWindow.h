#pragma once
// The main window: toolbar strip, study and series list at the left, status bar
// at the bottom; files and folders dropped on it are opened.
#include "ViewerSeriesList.h"
#include "ViewerStatusBar.h"

#include <GXPtrArray.h>
#include <winfw/Window.h>

class IGXDcmDataCenter;

class CMainWindow : public winfw::Window {
public:
    // Client-area geometry.
    static constexpr int kToolbarHeight = 38;
    static constexpr int kStatusBarHeight = 20;
    static constexpr int kListWidth = 200;
    static constexpr int kMinWidth = 600;
    static constexpr int kMinHeight = 500;

    // Creates the window: overlapped, visible, default place and size.
    HWND CreateMain();

    // Adds or refreshes the list entry of every series of the data center.
    void WalkDataCenter(IGXDcmDataCenter* center);

    ViewerSeriesList& GetSeriesList() { return seriesList_; }
    ViewerStatusBar& GetStatusBar() { return statusBar_; }

protected:
    int OnCreate(CREATESTRUCTW& cs) override;
    void OnDestroy() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void SetIcons();
    void LayOutChildren();
    LRESULT OnDropFiles(HDROP drop);
    bool OnSeriesListChanged();

    ViewerStatusBar statusBar_;
    ViewerSeriesList seriesList_;
};
