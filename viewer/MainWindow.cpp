#include "MainWindow.h"

#include "PathList.h"
#include "resources/ViewerResources.h"

#include <GXUtil.h>
#include <IGXDcmDataCenter.h>
#include <IGXDcmStudy.h>

#include <string>

namespace {
constexpr char kTitle[] = "OrvaTools DICOM Viewer";
constexpr char kVersion[] = "1.7.1";
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
} // namespace

HWND CMainWindow::CreateMain()
{
    return CreateEx(0, nullptr, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr);
}

int CMainWindow::OnCreate(CREATESTRUCTW&)
{
    SetIcons();
    SetClassLongPtrW(GetHwnd(), GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(CreateSolidBrush(RGB(16, 16, 16))));
    DragAcceptFiles(GetHwnd(), TRUE);

    RECT client{};
    GetClientRect(GetHwnd(), &client);
    const int w = client.right, h = client.bottom;
    statusBar_.Create(GetHwnd(), L"", kChildStyle | WS_VISIBLE, 0, 0, h - kStatusBarHeight, w, kStatusBarHeight);
    seriesList_.Create(GetHwnd(), L"", kChildStyle, 0, 0, kToolbarHeight, kListWidth,
                       h - kToolbarHeight - kStatusBarHeight);
    seriesList_.OnListChange += [this]() { return OnSeriesListChanged(); };

    const std::string title = std::string(kTitle) + " - Ver" + kVersion;
    SetWindowTextW(GetHwnd(), GXUtil::C2WStr(title.c_str()).c_str());
    return 0;
}

void CMainWindow::SetIcons()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [instance](int id, int sizeMetric) {
        const int size = GetSystemMetrics(sizeMetric);
        return LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED);
    };
    SendMessageW(GetHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(IDI_PROGRAM_SMALL, SM_CXSMICON)));
    SendMessageW(GetHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(IDI_PROGRAM_LARGE, SM_CXICON)));
}

void CMainWindow::OnDestroy()
{
    PostQuitMessage(0);
}

LRESULT CMainWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        LayOutChildren();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
        break;
    }
    case WM_DROPFILES:
        return OnDropFiles(reinterpret_cast<HDROP>(wParam));
    default:
        break;
    }
    return WndProcDefault(msg, wParam, lParam);
}

void CMainWindow::LayOutChildren()
{
    RECT client{};
    GetClientRect(GetHwnd(), &client);
    const int w = client.right, h = client.bottom;
    if (statusBar_.GetHWND())
        MoveWindow(statusBar_, 0, h - kStatusBarHeight, w, kStatusBarHeight, TRUE);
    if (seriesList_.GetHWND())
        MoveWindow(seriesList_, 0, kToolbarHeight, kListWidth, h - kToolbarHeight - kStatusBarHeight, TRUE);
}

LRESULT CMainWindow::OnDropFiles(HDROP drop)
{
    GXPtrArray paths;
    AddDroppedPaths(drop, paths);
    DragFinish(drop);
    seriesList_.ClearAll();
    FreePathList(paths);
    return 0;
}

void CMainWindow::WalkDataCenter(IGXDcmDataCenter* center)
{
    if (!center)
        return;
    for (int i = 0; i < center->GetStudyCount(); ++i) {
        IGXDcmStudy* study = center->GetStudyAt(i);
        if (!study)
            continue;
        for (int j = 0; j < study->GetSeriesCount(); ++j)
            if (IGXDcmSeries* series = study->GetSeriesAt(j))
                seriesList_.AddSeries(series);
    }
}

bool CMainWindow::OnSeriesListChanged()
{
    seriesList_.ShowWindow(seriesList_.GetItemCount() > 0, false);
    return true;
}
