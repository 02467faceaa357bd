// Loading through the control's own data center, the volume build at the end of the main
// request, the phase volumes of a 4D request and their playback.
#include "view3d/control/GXVisualWindow.h"

#include "view3d/control/VolumeFromSeries.h"
#include "view3d/control/VolumeRefusal.h"
#include "view3d/mpr/EngineImage.h"
#include "view3d/phases/PhaseOrder.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

bool GXVisualWindow::OpenFolder(const char* folder)
{
    Clear();
    m_mainRequest = m_dataCenter ? m_dataCenter->LoadFolderAsync(folder) : 0;
    return true;
}

bool GXVisualWindow::OpenFiles(const GXArray<GXString>& paths)
{
    Clear();
    m_mainRequest = m_dataCenter ? m_dataCenter->LoadFilesAsync(paths) : 0;
    return true;
}

bool GXVisualWindow::Open4DFiles(const GXArray<GXString>& paths)
{
    m_4DRequest = m_dataCenter ? m_dataCenter->LoadFilesAsync(paths) : 0;
    return true;
}

void GXVisualWindow::Clear()
{
    if (m_dataCenter)
        m_dataCenter->Clear();
    // The VR builder first: it holds the blended plane images that the reset deletes.
    m_vrBuilder.Clear();
    m_mprBuilder.Reset();
    // The refused series is gone with the data: the empty panes come back.
    if (!m_refusalText.empty()) {
        m_refusalText.clear();
        if (!m_busy)
            ShowImageWindows();
        PaintNow();
    }
}

bool GXVisualWindow::Play4D()
{
    SetTimer(GetWindow(), PlaybackTimer, PlaybackInterval, nullptr);
    return false;
}

bool GXVisualWindow::Stop4D()
{
    KillTimer(GetWindow(), PlaybackTimer);
    return false;
}

void GXVisualWindow::ShowProgress(int done, int total, const char* text)
{
    EnterBusy(done, total, text);
    PaintNow();
}

void GXVisualWindow::EnterBusy(int done, int total, const char* text)
{
    m_busy = true;
    HideImageWindows();
    if (done >= 0 && total >= 0) {
        m_progressDone = done;
        m_progressTotal = total;
    }
    m_progressText = text ? text : "";
}

void GXVisualWindow::PaintNow()
{
    if (HWND window = GetWindow()) {
        InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
    }
}

void GXVisualWindow::TakeLoadProgress()
{
    LoadCount newest;
    if (m_pendingProgress.Take(newest) && newest.request != 0 && newest.request == m_mainRequest)
        ShowLoadProgress(newest.done, newest.total);
}

void GXVisualWindow::ShowLoadProgress(int done, int total)
{
    EnterBusy(done, total, nullptr);
    if (ProgressPercent() == m_paintedPercent)
        return;
    if (m_progressTimerOn && done < total) {
        m_progressWaits = true;
        return;
    }
    m_progressWaits = false;
    PaintNow();
    if (!m_progressTimerOn && GetWindow()) {
        SetTimer(GetWindow(), ProgressTimer, ProgressInterval, nullptr);
        m_progressTimerOn = true;
    }
}

void GXVisualWindow::OnProgressTimer()
{
    if (m_progressWaits && m_busy) {
        m_progressWaits = false;
        PaintNow();
        return;
    }
    KillTimer(GetWindow(), ProgressTimer);
    m_progressTimerOn = false;
    m_progressWaits = false;
}

void GXVisualWindow::HideImageWindows()
{
    for (GXImageWindow* window : ImageWindows()) {
        if (window)
            window->ShowWindow(false);
    }
}

void GXVisualWindow::ShowImageWindows()
{
    for (GXImageWindow* window : {m_axialWindow, m_sagittalWindow, m_coronalWindow}) {
        if (window)
            window->ShowWindow(m_layout != 2);
    }
    GXImageWindow* fourth = m_viewMode == 0 ? static_cast<GXImageWindow*>(m_pathWindow) : m_volumeWindow;
    if (fourth)
        fourth->ShowWindow(true);
}

IGXDcmSeries* GXVisualWindow::FirstSeries()
{
    IGXDcmStudy* study =
        m_dataCenter && m_dataCenter->GetStudyCount() > 0 ? m_dataCenter->GetStudyAt(0) : nullptr;
    return study && study->GetSeriesCount() > 0 ? study->GetSeriesAt(0) : nullptr;
}

void GXVisualWindow::OnSeriesLoaded(const GXLoadProgress& record)
{
    // The last progress may still wait behind this event: the bar shows its end first.
    TakeLoadProgress();
    ShowProgress(record.done, record.total, "Initializing...");
    ClearData();
    IGXDcmSeries* series = FirstSeries();
    VolumeRefusal refusal = VolumeRefusal::None;
    if (BuildVolumeFromSeries(series, m_volume, m_voxels, &refusal)) {
        IGXDcmObject* first = series->GetObjectAt(0);
        GXDcmFile* file = first ? first->GetDcmFile() : nullptr;
        m_vrBuilder.Build(m_volume, file, m_voxels.scale);
        m_mprBuilder.Init(m_volume, file, m_voxels.scale);
        m_vrBuilder.SetMPRBuilder(&m_mprBuilder);
        m_mprBuilder.SetSlabEngine(&m_vrBuilder.GetEngine(), &m_vrBuilder.GetEngineLock());
        // Planes switched on in 3D before this volume go into its view.
        if (m_planesIn3D[0] || m_planesIn3D[1] || m_planesIn3D[2]) {
            BlendPlanesShownIn3D();
            Render();
        }
    }
    m_busy = false;
    m_refusalText = refusal == VolumeRefusal::None
                        ? std::string()
                        : std::string("This series cannot be shown in 3D: ") + DescribeVolumeRefusal(refusal) + ".";
    // A refused series leaves the panes hidden: the control says why in their place.
    if (m_refusalText.empty())
        ShowImageWindows();
    else
        PaintNow();
}

void GXVisualWindow::ClearData()
{
    // The builders first: their engines and 4D workers read the slices and the phases.
    // The VR builder before the MPR builder, whose plane images it blends.
    m_vrBuilder.Clear();
    m_mprBuilder.Reset();
    // No 4D pass may start over phase volumes that are about to go.
    m_vrBuilder.GetWorker4D().SetPhases({});
    m_mprBuilder.GetWorker4D().SetPhases({});
    m_vrBuilder.Set4DOn(false);
    m_mprBuilder.Set4DOn(false);
    m_vrBuilder.SetShownPhase(-1);
    m_mprBuilder.SetShownPhase(-1);
    m_voxels = VolumeVoxels{};
    m_volume = V3VolumeData{};
    for (PhaseVolume* phase : m_phases)
        delete phase;
    m_phases.clear();
}

void GXVisualWindow::OnPhasesLoaded()
{
    IGXDcmStudy* study =
        m_dataCenter && m_dataCenter->GetStudyCount() > 0 ? m_dataCenter->GetStudyAt(0) : nullptr;
    if (!study || study->GetSeriesCount() <= 0)
        return;
    // Both workers take the phases in the order they were acquired.
    std::vector<IGXDcmSeries*> series;
    for (int i = 0; i < study->GetSeriesCount(); ++i)
        series.push_back(study->GetSeriesAt(i));
    IGXDcmSeries* shown = FirstSeries(); // the series of the volume
    std::vector<V3VolumeData> volumes;
    size_t shownPhase = SIZE_MAX;
    for (IGXDcmSeries* phaseSeries : InAcquisitionOrder(series)) {
        auto* phase = new PhaseVolume(phaseSeries);
        phase->MapSeriesVolume(m_voxels.scale);
        const V3VolumeData& volume = phase->Volume();
        if (volume.slices && volume.dimX == m_volume.dimX && volume.dimY == m_volume.dimY &&
            volume.dimZ == m_volume.dimZ) {
            if (phaseSeries == shown)
                shownPhase = volumes.size();
            m_phases.push_back(phase);
            volumes.push_back(volume);
        } else {
            delete phase; // its file goes with it
        }
    }
    // Playback goes on after the phase on show; without it, the first phase comes next.
    m_playbackCounter = uint32_t(shownPhase < volumes.size() ? shownPhase : volumes.size() - 1);
    m_vrBuilder.GetWorker4D().SetPhases(volumes);
    m_vrBuilder.Set4DOn(true);
    // The planes already shown in 3D are drawn from each phase as its frame renders.
    m_vrBuilder.StartPass4D();

    MPRBuilder4D& mprWorker = m_mprBuilder.GetWorker4D();
    mprWorker.SetPhases(volumes);
    m_mprBuilder.Set4DOn(true);
    mprWorker.Request(m_mprBuilder.GetRequestCounter());

    TellHost([](IGXVisualCtrlCallback* host) { host->On4DReady(); });
}

// The interval runs from the end of the tick, the phase painted: however long that takes
// on a busy machine, the window has time for its other messages between two ticks.
void GXVisualWindow::PlaybackTick()
{
    HWND window = GetWindow();
    KillTimer(window, PlaybackTimer);
    // Every pane draws its new picture before any is shown, so that the panes change together.
    GXImageWindow* panes[] = {m_axialWindow, m_sagittalWindow, m_coronalWindow, m_volumeWindow};
    for (GXImageWindow* pane : panes)
        if (pane)
            pane->HoldPaints(true);
    ShowNextPhase();
    for (GXImageWindow* pane : panes)
        if (pane) {
            pane->HoldPaints(false);
            pane->ComposeForNextPaint();
        }
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (GXImageWindow* pane : panes)
        if (pane)
            pane->DropComposed();
    SetTimer(window, PlaybackTimer, PlaybackInterval, nullptr);
}

int GXVisualWindow::NextPhase(int count) const
{
    const uint32_t next = (m_playbackCounter & 0xFFFF) + 1;
    return next < uint32_t(count) ? int(next) : 0;
}

// Every pane shows the same phase, made for the view it shows: until both workers hold
// the next phase for the views on show, the panes keep what they show.
void GXVisualWindow::ShowNextPhase()
{
    const int count = m_vrBuilder.GetWorker4D().PhaseCount();
    if (count <= 0)
        return;
    const int phase = NextPhase(count);
    // A projection keeps its still picture: the 3D frames are volume renderings.
    const bool volumeFrames = m_vrBuilder.GetImagingMode() == VRBuilder::VolumeImaging;
    // A 3D frame that no pass has made yet is rendered here while the worker leaves the
    // engine free: the still render of the phase as it comes round.
    if (volumeFrames && m_mprBuilder.Has4DPhase(phase) && !m_vrBuilder.Has4DFrame(phase))
        m_vrBuilder.Render4DFrame(phase);
    if (m_mprBuilder.Has4DPhase(phase) && (!volumeFrames || m_vrBuilder.Has4DFrame(phase))) {
        m_playbackCounter = uint32_t(phase);
        EngineImage image;
        // The 3D frame of the phase carries the planes shown in 3D already: blending them
        // again would render and start the 4D pass over.
        m_showingPhase = true;
        for (int type : {1, 3, 2}) {
            GXImageObjectEx* plane = m_mprBuilder.GetPlane(type);
            // A slab keeps its still picture: the worker resamples plain planes only.
            if (plane && plane->renderMode == MPRBuilder::PlainPlane &&
                m_mprBuilder.GetWorker4D().GetPhaseImage(phase, type, &image.image))
                m_mprBuilder.CopyImageToPlane(plane, image.image);
        }
        m_showingPhase = false;
        if (volumeFrames)
            m_vrBuilder.Show4DFrame(uint16_t(phase));
        // A new view shows the phase on show until its passes hold the next one.
        m_mprBuilder.SetShownPhase(phase);
        m_vrBuilder.SetShownPhase(phase);
    }
    // The passes of the views to come begin with the phase that playback shows next.
    const int next = NextPhase(count);
    m_mprBuilder.GetWorker4D().StartPassesAt(next);
    m_vrBuilder.GetWorker4D().StartPassesAt(next);
}
