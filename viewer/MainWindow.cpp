/*
 * Runs the main window and its children: toolbar, series list, 2D view control, status bar and the
 * update notice. OnCreate builds the children, hooks the list and toolbar events and starts the
 * update thread with a shared handoff. The thread's message leads to OnUpdateTexts, which shows
 * the notice; the notice's button leads to ShowUpdateWindow. The control's load callbacks feed
 * WalkDataCenter, which fills the list, and each change to the list shows or hides the list and
 * the control.
 */
#include "MainWindow.h"

#include "PathList.h"
#include "ProgramIcons.h"
#include "ProgramVersion.h"
#include "UpdateCheck.h"
#include "ViewerUpdateWindow.h"
#include "Window3D.h"

#include <GXUtil.h>
#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IGXImageObject.h>
#include <IGXImageWnd.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>
#include <IGXVisualCtrl.h>

#include <string>

namespace {
constexpr char kTitle[] = "OrvaTools DICOM Viewer";
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr unsigned long kSelectionFrameColor = 0xFFAA5533;
} // namespace

CMainWindow::~CMainWindow()
{
    // The control is released here, before the member windows are destroyed.
    ReleaseImagora(control_);
}

HWND CMainWindow::CreateMain()
{
    return CreateEx(0, nullptr, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
}

int CMainWindow::OnCreate(CREATESTRUCTW&)
{
    SetProgramIcons(GetHwnd());
    // The dark brush becomes the class background, so areas not covered by children are painted
    // with it.
    SetClassLongPtrW(GetHwnd(), GCLP_HBRBACKGROUND,
                     reinterpret_cast<LONG_PTR>(CreateSolidBrush(RGB(16, 16, 16))));
    DragAcceptFiles(GetHwnd(), TRUE);

    RECT client{};
    GetClientRect(GetHwnd(), &client);
    const int w = client.right, h = client.bottom;
    toolbar_.Create(GetHwnd(), L"", kChildStyle | WS_VISIBLE, 0, 0, 0, w, kToolbarHeight);
    statusBar_.Create(GetHwnd(), L"", kChildStyle | WS_VISIBLE, 0, 0, h - kStatusBarHeight, w,
                      kStatusBarHeight);
    // The list is created without WS_VISIBLE; OnSeriesListChanged shows it once it has items.
    seriesList_.Create(GetHwnd(), L"", kChildStyle, 0, 0, kToolbarHeight, kListWidth,
                       h - kToolbarHeight - kStatusBarHeight);
    seriesList_.OnSeriesClick += [this](const char* uid) { return OnSeriesClicked(uid); };
    seriesList_.OnListChange += [this]() { return OnSeriesListChanged(); };
    // Returning -1 makes window creation fail, so CreateMain returns null.
    if (!CreateControl(w, h))
        return -1;

    RECT frame{};
    GetWindowRect(GetHwnd(), &frame);
    // The notice is placed from the frame's bottom-right corner. With a frame right of 1000 and
    // bottom of 800, its top-left is (620, 614). It starts hidden until OnUpdateTexts shows it.
    notifyWindow_.Create(GetHwnd(), L"", WS_CLIPCHILDREN, 0, frame.right + kNoticeOffset.x,
                         frame.bottom + kNoticeOffset.y, kNoticeSize.cx, kNoticeSize.cy);
    // The handoff is made before the thread starts, and the thread shares its ownership, so a late
    // post still finds it after the window is gone.
    updateHandoff_ = std::make_shared<UpdateHandoff>(GetHwnd(), kUpdateTextsMessage);

    const std::string title = std::string(kTitle) + " - Ver" + kProgramVersion;
    SetWindowTextW(GetHwnd(), GXUtil::C2WStr(title.c_str()).c_str());
    StartUpdateCheckThread(updateHandoff_);
    return 0;
}

bool CMainWindow::CreateControl(int w, int h)
{
    control_ = CreateImagora();
    // The control fills the area right of the list and between the toolbar and the status bar,
    // just as LayOutChildren later moves it.
    if (!control_ || !control_->Create(GetHwnd(), kListWidth, kToolbarHeight, w - kListWidth,
                                       h - kToolbarHeight - kStatusBarHeight, false))
        return false;
    // This window receives the control's load and selection events from here on.
    control_->RegisterCallback(this);
    toolbar_.SetImagora(control_);
    toolbar_.SetVisualCtrlFactory(VisualCtrlFactory{CreateVisualCtrl, ReleaseVisualCtrl});
    toolbar_.OnPatientDataHidden += [this](bool hidden) {
        seriesList_.HidePatientData(hidden);
        return true;
    };
    control_->ShowImageSelectedBorder(false);
    control_->SetSelectionFrameColor(kSelectionFrameColor);
    // The first series window starts selected, so the series list can follow the selection from
    // the start.
    if (IGXSeriesWnd* first = control_->GetSeriesWindow(0))
        first->SetSelected(true);
    return true;
}

bool CMainWindow::OpenFiles(const GXArray<GXString>& paths)
{
    // A null control or an empty list returns false without calling the control.
    return control_ && paths.GetLength() > 0 && control_->OpenFiles(paths);
}

void CMainWindow::OnDestroy()
{
    // Their controls go with them, and with those the 4D phase files on disk.
    Window3D::CloseAll();
    if (updateHandoff_)
        updateHandoff_->Detach();
    PostQuitMessage(0);
}

LRESULT CMainWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        // When minimised the client area is 0 x 0, so the layout is skipped; the notice is still
        // placed from the frame.
        if (wParam != SIZE_MINIMIZED)
            LayOutChildren();
        PlaceNotice();
        return 0;
    case WM_MOVE:
        PlaceNotice();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
        // After the minimum track size is set, the message still goes on to default handling.
        break;
    }
    case WM_DROPFILES:
        return OnDropFiles(reinterpret_cast<HDROP>(wParam));
    case kUpdateTextsMessage:
        OnUpdateTexts();
        return 0;
    case NotifyWindow::kShowUpdateMessage:
        ShowUpdateWindow();
        return 0;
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
    // Each child is moved only once its handle exists, because WM_SIZE can arrive before OnCreate
    // has made every child.
    if (toolbar_.GetHWND())
        MoveWindow(toolbar_, 0, 0, w, kToolbarHeight, TRUE);
    if (statusBar_.GetHWND())
        MoveWindow(statusBar_, 0, h - kStatusBarHeight, w, kStatusBarHeight, TRUE);
    if (seriesList_.GetHWND())
        MoveWindow(seriesList_, 0, kToolbarHeight, kListWidth, h - kToolbarHeight - kStatusBarHeight, TRUE);
    if (control_)
        control_->Move(kListWidth, kToolbarHeight, w - kListWidth, h - kToolbarHeight - kStatusBarHeight);
}

void CMainWindow::PlaceNotice()
{
    RECT frame{};
    GetWindowRect(GetHwnd(), &frame);
    if (notifyWindow_.GetHWND())
        MoveWindow(notifyWindow_, frame.right + kNoticeOffset.x, frame.bottom + kNoticeOffset.y,
                   kNoticeSize.cx, kNoticeSize.cy, TRUE);
}

void CMainWindow::OnUpdateTexts()
{
    std::optional<UpdateTexts> texts = updateHandoff_->Take();
    // A message that finds nothing pending, or arrives after Detach, changes nothing.
    if (!texts)
        return;
    updateTexts_ = *texts;
    // Element 4 holds the notice text in UTF-8; the whole array is kept for ShowUpdateWindow.
    notifyWindow_.SetText(GXUtil::UTF82WStr(updateTexts_[4].c_str()));
    notifyWindow_.ShowWindow(true, false);
}

void CMainWindow::ShowUpdateWindow()
{
    // Nothing happens until texts with both an installer name and a download address have arrived.
    if (!updateTexts_[1].empty() && !updateTexts_[3].empty())
        RunUpdateWindow(GetHwnd(), updateTexts_);
}

LRESULT CMainWindow::OnDropFiles(HDROP drop)
{
    GXArray<GXString> paths;
    AddDroppedPaths(drop, paths);
    // The drop handle is released once its paths are read.
    DragFinish(drop);
    if (control_) {
        // Unlike OpenFiles, a drop first clears what the control has loaded.
        control_->Clear();
        control_->OpenFiles(paths);
    }
    return 0;
}

void CMainWindow::WalkDataCenter(IGXDcmDataCenter* center)
{
    if (!center)
        return;
    // Null studies and series are skipped. The walk is repeated as loading goes on, so the list
    // has to cope with a series it already holds.
    for (int i = 0; i < center->GetStudyCount(); ++i) {
        IGXDcmStudy* study = center->GetStudyAt(i);
        if (!study)
            continue;
        for (int j = 0; j < study->GetSeriesCount(); ++j)
            if (IGXDcmSeries* series = study->GetSeriesAt(j))
                seriesList_.AddSeries(series);
    }
}

void CMainWindow::OnObjectsLoaded(const GXViewerLoadProgress& progress)
{
    // After the 9th, 19th, 29th ... file.
    if (progress.done % 10 == 9)
        WalkDataCenter(control_->GetDataCenter());
}

void CMainWindow::OnLoadFinished(const GXViewerLoadResult&)
{
    WalkDataCenter(control_->GetDataCenter());
}

void CMainWindow::OnDataCleared()
{
    seriesList_.ClearAll();
}

void CMainWindow::OnSeriesWindowSelected(IGXSeriesWnd* window)
{
    // The series is found through the first image window of the chosen series window; any null
    // link in that chain leaves the list selection unchanged.
    IGXImageWnd* imageWindow = window ? window->GetImageWindow(0) : nullptr;
    IGXImageObject* image = imageWindow ? imageWindow->GetImageObject() : nullptr;
    IGXDcmObject* object = image ? image->GetDcmObject() : nullptr;
    IGXDcmSeries* series = object ? object->GetSeries() : nullptr;
    if (series)
        seriesList_.SelectSeries(series->GetSeriesInstanceUID());
}

bool CMainWindow::OnSeriesClicked(const char* seriesInstanceUID)
{
    if (seriesInstanceUID && control_)
        control_->ShowSeries(seriesInstanceUID);
    return true;
}

bool CMainWindow::OnSeriesListChanged()
{
    const bool hasItems = seriesList_.GetItemCount() > 0;
    // With no items, the list and the control are hidden and the toolbar buttons are disabled.
    seriesList_.ShowWindow(hasItems, false);
    toolbar_.EnableButtons(hasItems);
    if (control_)
        control_->Show(hasItems);
    return true;
}
