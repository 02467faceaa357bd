// GXMainWindow: loading through the data center and the hand-over of its events.
#include "view2d/control/GXMainWindow.h"

#include "IGXDcmObject.h"
#include "view2d/control/LoadEvents.h"

#include <cstring>

void GXMainWindow::OnLoadProgress(const GXLoadProgress& progress)
{
    // Runs on the loader thread; m_window is read atomically, and the call blocks until the UI
    // thread has handled the copy.
    SendLoadEvent(m_window, kLoadProgressMessage, progress);
}

void GXMainWindow::OnLoadFinished(const GXLoadProgress& result)
{
    SendLoadEvent(m_window, kLoadFinishedMessage, result);
}

void GXMainWindow::OnCleared()
{
    // The clearing thread holds the data center's lock here, so this is safe from any
    // thread: every request made so far is now older than the stamp.
    if (m_dataCenter) {
        const uint64_t stamp = m_dataCenter->NextGeneration();
        // Only ever raises the stamp, so a larger one set meanwhile by Clear on the UI thread
        // stays in place.
        if (stamp > m_closeAllStamp)
            m_closeAllStamp = stamp;
    }
    // Blocks until the UI thread has emptied every series window and told the host.
    SendMessageW(m_window, kDataClearedMessage, 0, 0);
}

LRESULT GXMainWindow::HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled)
{
    auto* event = reinterpret_cast<GXLoadProgress*>(wParam);
    switch (msg) {
    case kLoadProgressMessage:
        // m_releasing is set by the destructor, so events arriving during teardown are dropped
        // unhandled.
        if (event && !m_releasing)
            HandleLoadProgress(event);
        break;
    case kLoadFinishedMessage:
        if (event && !m_releasing)
            HandleLoadFinished(event);
        break;
    case kDataClearedMessage:
        if (!m_releasing)
            HandleDataCleared();
        break;
    default:
        return GXWindowBase::HandleCustomerMessage(msg, wParam, lParam, handled);
    }
    handled = 1;
    return 0;
}

bool GXMainWindow::IsStale(const GXLoadProgress& event) const
{
    // With a stamp of 7, events of generation 7 or lower are stale and generation 8 is not.
    return event.generation <= m_closeAllStamp;
}

void GXMainWindow::HandleLoadProgress(GXLoadProgress* copy)
{
    const bool stale = IsStale(*copy);
    if (!stale && !m_seriesWindows.empty()) {
        GXSeriesWindow* first = m_seriesWindows.front();
        // Decided once before the loop: an empty first window takes every object of this event
        // even after the first one fills it; otherwise each object goes to the window showing its
        // series, or nowhere.
        const bool fillFirst = first->IsEmpty();
        for (int i = 0; i < copy->objects.GetLength(); ++i) {
            if (fillFirst)
                first->AddDcmObject(copy->objects.GetValue(i));
            else
                AddToMatchingWindow(copy->objects.GetValue(i));
        }
    }
    GXViewerLoadProgress progress;
    progress.total = copy->total;
    progress.done = copy->done;
    progress.path = copy->path;
    // A stale event still reports its counts and path, but not its objects, which may already be
    // gone.
    if (!stale)
        progress.objects = copy->objects;
    TellHost([&](IGXViewerCtrlCallback* host) { host->OnObjectsLoaded(progress); });
}

void GXMainWindow::HandleLoadFinished(GXLoadProgress* copy)
{
    GXViewerLoadResult result;
    result.total = copy->total;
    result.done = copy->done;
    if (!IsStale(*copy))
        result.objects = copy->objects;
    TellHost([&](IGXViewerCtrlCallback* host) { host->OnLoadFinished(result); });
}

void GXMainWindow::HandleDataCleared()
{
    // Whoever cleared the data center, its objects are gone: no series window may keep
    // images of them.
    for (GXSeriesWindow* series : m_seriesWindows)
        series->Clear();
    // The host hears of it only after every window has been emptied.
    TellHost([](IGXViewerCtrlCallback* host) { host->OnDataCleared(); });
}

bool GXMainWindow::AddToMatchingWindow(IGXDcmObject* object)
{
    const char* seriesInstanceUID = object->GetSeriesInstanceUID();
    for (GXSeriesWindow* series : m_seriesWindows) {
        // Compares with each window's first image only, in grid order; the first match takes the
        // object, and an empty window never matches.
        IGXImageObject* first = series->GetImageObject(0);
        IGXDcmObject* shown = first ? first->GetDcmObject() : nullptr;
        if (shown && std::strcmp(shown->GetSeriesInstanceUID(), seriesInstanceUID) == 0)
            return series->AddDcmObject(object) != nullptr;
    }
    return false;
}

bool GXMainWindow::OpenFolder(const char* folder, int /*windowIndex*/)
{
    // windowIndex is unused; objects are placed later by progress events as they arrive.
    return m_dataCenter && m_dataCenter->LoadFolderAsync(folder) != 0;
}

bool GXMainWindow::OpenFiles(const GXArray<GXString>& paths)
{
    return m_dataCenter && m_dataCenter->LoadFilesAsync(paths) != 0;
}

bool GXMainWindow::OpenFile(const char* path, int windowIndex)
{
    if (!m_dataCenter)
        return false;
    // Taken before the synchronous load: if a clear happens while LoadFile runs, the stamp reaches
    // this generation and the objects are reported loaded but not placed.
    const uint64_t generation = m_dataCenter->NextGeneration();
    GXArray<IGXDcmObject*> objects;
    if (!path || !m_dataCenter->LoadFile(path, objects))
        return false;
    if (generation <= m_closeAllStamp)
        return true;
    for (int i = 0; i < objects.GetLength(); ++i) {
        IGXDcmObject* object = objects.GetValue(i);
        if (!object)
            continue;
        // Placement order: the given window if its index is valid, else the first empty window,
        // else the window already showing that series.
        if (windowIndex >= 0 && windowIndex < int(m_seriesWindows.size()))
            m_seriesWindows[size_t(windowIndex)]->AddDcmObject(object);
        else if (GXSeriesWindow* empty = FirstEmptySeriesWindow())
            empty->AddDcmObject(object);
        else
            AddToMatchingWindow(object);
    }
    return true;
}

bool GXMainWindow::ShowSeries(const char* seriesInstanceUID)
{
    if (!m_dataCenter || !seriesInstanceUID)
        return false;
    IGXDcmSeries* found = m_dataCenter->FindSeries(seriesInstanceUID);
    if (!found)
        return false;
    const std::vector<GXSeriesWindow*> selected = SelectedSeriesWindows();
    // The first selected window, else the first in the grid; false when there are no windows.
    GXSeriesWindow* target = !selected.empty()         ? selected.front()
                             : m_seriesWindows.empty() ? nullptr
                                                       : m_seriesWindows.front();
    return target && target->SetSeries(found);
}

void GXMainWindow::Clear()
{
    if (!m_dataCenter)
        return;
    // The stamp is raised before anything is cleared, so events of earlier requests still on their
    // way count as stale.
    m_closeAllStamp = m_dataCenter->NextGeneration();
    for (GXSeriesWindow* series : m_seriesWindows)
        series->Clear();
    m_dataCenter->Clear();
}

void GXMainWindow::SetDataCenter(IGXDcmDataCenter* center)
{
    if (center == m_dataCenter)
        return;
    if (m_dataCenter)
        m_dataCenter->UnRegisterCallback(this);
    m_dataCenter = center;
    // Stamps are counted per data center.
    m_closeAllStamp = 0;
    if (m_dataCenter)
        m_dataCenter->RegisterCallback(this);
}

IGXDcmDataCenter* GXMainWindow::GetDataCenter()
{
    return m_dataCenter;
}
