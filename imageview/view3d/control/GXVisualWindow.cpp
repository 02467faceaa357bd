/*
 * Sets up and tears down the 3D and MPR view control, lays out and shows its panes by layout and
 * view mode, and hands loader-thread events to the UI thread. Progress goes into a pending slot
 * that at most one posted message announces. A finished event comes as a sent message that carries
 * a pointer to its record. The message handler runs the playback and progress timers and takes
 * pending progress. It passes a finished record on only when its id matches the stored main or 4D
 * request id. Once the destructor sets the releasing flag, load messages are no longer acted on.
 */
#include "view3d/control/GXVisualWindow.h"

#include "core/display/GXDisplayConfig.h"
#include "view2d/control/LoadEvents.h"
#include "core/Listeners.h"

#include <gdiplus.h>

GXVisualWindow::GXVisualWindow()
{
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    // Without a data center nothing is registered with it, and the destructor skips its release.
    m_dataCenter = CreateDcmDataCenter();
    if (m_dataCenter)
        m_dataCenter->RegisterCallback(this);
    m_mprBuilder.RegisterCallback(this);
    m_vrBuilder.RegisterCallback(this);
    // Called only for the instance; the result is not kept.
    GXDisplayConfig::GetInstance();
}

GXVisualWindow::~GXVisualWindow()
{
    // Events that the data center lets through while it waits for its loader thread
    // find nothing to do.
    m_releasing = true;
    // With no host callbacks left, nothing cleared from here on reaches the host.
    m_callbacks.clear();
    ClearData();
    if (m_dataCenter) {
        m_dataCenter->UnRegisterCallback(this);
        ReleaseDcmDataCenter(m_dataCenter);
        m_dataCenter = nullptr;
    }
    // The builders outlive this body and tell the listeners still registered when they go.
    m_mprBuilder.UnRegisterCallback(this);
    m_vrBuilder.UnRegisterCallback(this);
    DestroyImageWindows();
    if (HWND window = GetWindow())
        DestroyWindow(window);
    // GDI+ is shut down last, after the windows, and only when startup gave a token.
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

HWND GXVisualWindow::Create(HWND parent, int x, int y, int width, int height)
{
    // A second call returns the existing window without making the image windows again.
    if (GetWindow())
        return GetWindow();
    HWND window = GXWindowBase::Create(parent, x, y, width, height);
    if (!window)
        return nullptr;
    MakeImageWindows();
    LayoutPanes();
    return window;
}

bool GXVisualWindow::Move(int x, int y, int width, int height)
{
    HWND window = GetWindow();
    // False before Create or when MoveWindow fails; TRUE asks for a repaint.
    return window && ::MoveWindow(window, x, y, width, height, TRUE);
}

void GXVisualWindow::SetLayout(int layout)
{
    if (layout == m_layout)
        return;
    m_maximised = false;
    m_layout = layout;
    // While busy or refused the windows stay hidden; the end of loading shows them.
    for (GXImageWindow* window : {m_axialWindow, m_sagittalWindow, m_coronalWindow}) {
        if (window && !PanesWithheld())
            window->ShowWindow(layout != 2);
    }
    LayoutPanes();
}

int GXVisualWindow::GetLayout()
{
    return m_layout;
}

void GXVisualWindow::SetViewMode(int mode)
{
    // The mode is stored even while the panes are withheld, so that showing them later can follow
    // it.
    m_viewMode = mode;
    if (PanesWithheld())
        return;
    // Mode 0 plans slices: path window, the "SLICES" left-mouse tool, the "LOC" plug-in and
    // visible slices. Any other mode gives the 3D window and no left-mouse tool.
    const bool planning = mode == 0;
    if (m_pathWindow)
        m_pathWindow->ShowWindow(planning);
    if (m_volumeWindow)
        m_volumeWindow->ShowWindow(!planning);
    for (GXImageWindow* window : {m_axialWindow, m_coronalWindow, m_sagittalWindow}) {
        if (!window)
            continue;
        window->SetMouseLeft(planning ? "SLICES" : nullptr);
        window->EnablePlugin("LOC", planning, true);
        if (IGXImageObject* image = window->GetImageObject()) {
            if (IGXGraphicMgr* graphics = image->GetGraphicMgr())
                graphics->SetSlicesVisible(planning);
        }
    }
}

int GXVisualWindow::GetViewMode()
{
    return m_viewMode;
}

void GXVisualWindow::RegisterCallback(IGXVisualCtrlCallback* callback)
{
    AddListener(m_callbacks, callback);
}

void GXVisualWindow::UnRegisterCallback(IGXVisualCtrlCallback* callback)
{
    RemoveListener(m_callbacks, callback);
}

void GXVisualWindow::OnLoadProgress(const GXLoadProgress& progress)
{
    // The request id is compared on the UI thread: the loader may report before the
    // control has stored the id that its request returned.
    LoadCount ignored;
    // Only the first progress since the last take posts a message; later ones just replace the
    // newest count.
    if (m_pendingProgress.Put({progress.id, progress.done, progress.total}) &&
        !PostMessageW(GetWindow(), kLoadProgressMessage, 0, 0))
        m_pendingProgress.Take(ignored); // no window to tell: the next progress tries again
}

void GXVisualWindow::OnLoadFinished(const GXLoadProgress& result)
{
    SendLoadEvent(GetWindow(), kLoadFinishedMessage, result);
}

const wchar_t* GXVisualWindow::GetWindowClassName() const
{
    return L"GXVisualWindowClass";
}

unsigned long GXVisualWindow::GetWindowClassStyle() const
{
    // These styles repaint the whole client area on every width or height change.
    return CS_VREDRAW | CS_HREDRAW;
}

const wchar_t* GXVisualWindow::GetWindowName() const
{
    return L"GXVisualWindow";
}

unsigned long GXVisualWindow::GetWndStyle() const
{
    // WS_CLIPCHILDREN keeps the control's own painting off its pane windows.
    return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}

unsigned long GXVisualWindow::GetWndStyleEx() const
{
    return 0;
}

LRESULT GXVisualWindow::HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled)
{
    // Other timer ids go on to the base handler.
    if (msg == WM_TIMER && (wParam == PlaybackTimer || wParam == ProgressTimer)) {
        if (wParam == PlaybackTimer)
            PlaybackTick();
        else
            OnProgressTimer();
        handled = 1;
        return 0;
    }
    // While releasing, these messages fall through to the base handler.
    if (msg == kLoadProgressMessage && !m_releasing) {
        TakeLoadProgress();
        return 0;
    }
    if (msg == kLoadFinishedMessage && wParam && !m_releasing) {
        // wParam points to the finished record, which the sender keeps alive only while this
        // message is handled.
        const GXLoadProgress& record = *reinterpret_cast<const GXLoadProgress*>(wParam);
        // Id 0 never matches, and finished events of older requests are consumed with no effect.
        if (record.id != 0 && record.id == m_mainRequest)
            OnSeriesLoaded(record);
        else if (record.id != 0 && record.id == m_4DRequest)
            OnPhasesLoaded();
        return 0;
    }
    return GXWindowBase::HandleCustomerMessage(msg, wParam, lParam, handled);
}
