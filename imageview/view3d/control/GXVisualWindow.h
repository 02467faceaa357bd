#pragma once
// The 3D and MPR view control: one child window with four panes (axial, sagittal and
// coronal MPR windows, and a fourth pane shared by the 3D window and the window of the
// planned-slice path) over a data center of its own. The data center's events come on its
// loader thread and are handed to the control's window, so that everything here runs on
// the UI thread: the newest progress through a posted message, the loader going on; the
// finished event while the loader thread waits.
#include "core/Listeners.h"
#include "view3d/control/PaneLayout.h"
#include "view3d/control/PendingProgress.h"
#include "view3d/control/VolumeVoxels.h"
#include "view3d/mpr/MPRBuilder.h"
#include "view3d/phases/PhaseVolume.h"
#include "view3d/vr/VRBuilder.h"
#include "view3d/windows/GXImageWindow3D.h"
#include "view3d/windows/GXImageWindowMPR.h"

#include <GXImageWindow.h>
#include <GXWindowBase.h>
#include <IGXDcmDataCenter.h>
#include <IGXGraphicMgr.h>
#include <IGXMPRImageWindowCallback.h>
#include <IGXVisualCtrl.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The data center, the MPR builder and the VR builder name some events alike; these give
// each its own name in the control.
class VisualDataCenterListener : public IGXDcmDataCenterCallback
{
  public:
    // The control ignores the cleared event of its data center.
    void OnCleared() final {}
};

class VisualMPRListener : public IMPRBuilderCallback
{
  public:
    void OnBuilt() final { OnPlanesBuilt(); }
    void OnCleared() final { OnPlanesCleared(); }
    void OnImageUpdated(IGXImageObject* plane) final { OnPlaneUpdated(plane); }
    virtual void OnPlanesBuilt() = 0;
    virtual void OnPlanesCleared() = 0;
    virtual void OnPlaneUpdated(IGXImageObject* plane) = 0;
};

class VisualVRListener : public IVRBuilderCallback
{
  public:
    // The 3D window follows the VR image itself.
    void OnBuilt() final {}
    void OnCleared() final {}
    void OnImageUpdated(IGXImageObject*) final {}
};

class GXVisualWindow : public GXWindowBase,
                       public IGXVisualCtrl,
                       public VisualDataCenterListener,
                       public VisualMPRListener,
                       public IGXImageWindowCallback,
                       public IGXMPRImageWindowCallback,
                       public VisualVRListener,
                       public IGXGraphicCallback
{
  public:
    // Pane numbers of SelectPane.
    enum Pane { NoPane = 0, AxialPane = 1, SagittalPane = 2, CoronalPane = 3, VolumePane = 4, PathPane = 5 };
    // Messages of the control window.
    static constexpr UINT_PTR PlaybackTimer = 34;
    static constexpr UINT PlaybackInterval = 100;
    // The bar follows the loader at most once in this interval.
    static constexpr UINT_PTR ProgressTimer = 35;
    static constexpr UINT ProgressInterval = 100;

    // Starts GDI+, makes the data center and listens to it and to both builders; no window.
    GXVisualWindow();
    // Clears the builders before the data they read, deletes the data center, then the
    // windows: no phase file stays on disk.
    ~GXVisualWindow() override;
    GXVisualWindow(const GXVisualWindow&) = delete;
    GXVisualWindow& operator=(const GXVisualWindow&) = delete;

    // IGXVisualCtrl
    HWND Create(HWND parent, int x, int y, int width, int height) override;
    bool Move(int x, int y, int width, int height) override;
    bool OpenFolder(const char* folder) override;
    bool OpenFiles(const GXArray<GXString>& paths) override;
    bool Open4DFiles(const GXArray<GXString>& paths) override;
    bool Play4D() override;
    bool Stop4D() override;
    void Clear() override;
    void RotateH(float angle) override;
    void RotateV(float angle) override;
    void RotateToSagittal() override;
    void RotateToCoronal() override;
    void RotateToAxial() override;
    void RotateToZ() override;
    void RotateToX() override;
    void RotateToY() override;
    void RotateToBack() override;
    void Step(float distance) override;
    void SetViewAngle(float angle) override;
    void SetVROption(int value) override;
    void SetVRPreset(int preset) override;
    void SetVRPalette(const V3Palette* palette, bool redraw) override;
    bool GetVRPalette(V3Palette& palette) override;
    void SetRenderType(int type) override;
    void RotateScreen(float degrees) override;
    void SetViewMode(int mode) override;
    int GetViewMode() override;
    void SetLayout(int layout) override;
    int GetLayout() override;
    void SetMouseMode2D(int mode) override;
    void SetMouseLeft(const char* name) override;
    void SetMouseLeft3D(const char* name) override;
    void SetImagingMode(int mode) override;
    void DeleteAllGraphics() override;
    Engine3D* GetEngine3D() override;
    HBITMAP CaptureToBitmap(int pane) override;
    void CopyToClipboard(bool whole) override;
    void ShowOverInfo(bool show) override;
    void Show3DMPR(bool show) override;
    void ShowAllPlanesIn3D(bool show) override;
    void ShowPlaneIn3D(int plane, bool show) override;
    bool IsPlaneShownIn3D(int plane) override;
    void Show3DBox(bool show) override;
    void ResetVisibleBox() override;
    void ShowMPRCross(bool show) override;
    int GetImageCount() override;
    IGXDcmObject* GetImage(int index) override;
    IGXImageObject* GetImageObject(int pane) override;
    int AddSlices(int count) override;
    bool AddSlices(const GXArray<GXString>& titles) override;
    bool SetSlicesTitle(int index, const char* title) override;
    void DeleteAllSlices() override;
    void SetPathRenderMode(int mode) override;
    int GetPathRenderMode() override;
    bool SupportGPU() override;
    bool SetGPUEnabled(bool enable) override;
    bool IsGPUEnabled() override;
    bool ResetCut() override;
    void SetPlaneRenderMode(int plane, int mode) override;
    int GetPlaneRenderMode(int plane) override;
    void SetSlabThickness(int plane, float thickness) override;
    float GetSlabThickness(int plane) override;
    void SetSliceStep(int plane, float step) override;
    float GetSliceStep(int plane) override;
    void ExportSeries(int plane, float spacing, std::vector<GXDcmFile*>& files) override;
    void SetWindowLevel(double centre, double width) override;
    void ResetWindowLevel() override;
    void ResetMPR() override;
    bool SetColorPalette(const char* name) override;
    void SetColorPalette(GXColorPalette palette) override;
    bool SetVRColorPalette(const char* name) override;
    void SetVRColorPalette(int index) override;
    void RegisterCallback(IGXVisualCtrlCallback* callback) override;
    void UnRegisterCallback(IGXVisualCtrlCallback* callback) override;
    void HidePatientData(bool hide) override;
    bool IsHidePatientData() override { return m_hidePatientData; }

    // IGXDcmDataCenterCallback (loader thread): the progress waits for the window, which
    // is told by a posted message; a copy of the finished event is sent to the window.
    void OnLoadProgress(const GXLoadProgress& progress) override;
    void OnLoadFinished(const GXLoadProgress& result) override;

    // IMPRBuilderCallback
    void OnPlanesBuilt() override;
    void OnPlanesCleared() override;
    void OnPlaneUpdated(IGXImageObject* plane) override;
    void OnOriginChanged() override;
    void OnPathUpdated(float thickness) override;

    // IVRBuilderCallback
    void OnCameraMoved() override;

    // IGXMPRImageWindowCallback
    void OnRotatePlane(GXImageWindow* window, int plane, float angle) override;
    void OnMoveCross(GXImageWindow* window, const GXPoint3F& position) override;
    void OnSetRenderMode(GXImageWindow* window, int mode) override;
    void OnSetSlabThickness(GXImageWindow* window, float thickness) override;

    // IGXImageWindowCallback: selection, maximising and wheel paging.
    void OnImageWindowMessageEvent(GXImageWindow* window, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // IGXGraphicCallback: slice planning.
    void OnGraphicObjectAddedEvent(IGXImageObject* image, IGXGraphic* graphic) override;
    void OnGraphicObjectDeletedEvent(IGXImageObject* image, IGXGraphic* graphic) override;
    void OnGraphicObjectChangedEvent(IGXImageObject* image, IGXGraphic* graphic) override;

    // GXWindowBase
    const wchar_t* GetWindowClassName() const override;
    unsigned long GetWindowClassStyle() const override;
    const wchar_t* GetWindowName() const override;
    unsigned long GetWndStyle() const override;
    unsigned long GetWndStyleEx() const override;
    LRESULT HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnSize(WPARAM wParam, LPARAM lParam, int& handled) override;

    // Pane rectangles and separators for the client size, and the windows moved to them.
    void LayoutPanes();
    // Highlights the window of a pane number (1 axial, 2 sagittal, 3 coronal, 4 3D,
    // 5 path), keeping the other highlights when add; 0 clears every highlight.
    void SelectPane(int pane, bool add);
    // Busy: the image windows hidden and the bar painted; a negative done or total keeps
    // the stored ones; text null shows the percentage.
    void ShowProgress(int done, int total, const char* text);
    // Makes the path from the "SLICES" graphics of image and shows it in the path window.
    void UpdatePath(IGXImageObject* image);

    // Read-outs for tests and plug-ins.
    const PaneRect& GetPaneRect(int pane) const { return m_panes[pane]; }
    const std::vector<GXLineSegment>& GetSeparators() const { return m_separators; }
    // Highlight flags in the order axial, sagittal, coronal, path, 3D.
    bool IsHighlighted(int pane) const;
    bool IsMaximised() const { return m_maximised; }
    bool IsBusy() const { return m_busy; }
    const std::string& GetProgressText() const { return m_progressText; }
    // Why the last series loaded could not be shown, painted in place of the panes; empty
    // while a volume (or nothing) is shown.
    const std::string& GetRefusalText() const { return m_refusalText; }
    int GetProgressDone() const { return m_progressDone; }
    int GetProgressTotal() const { return m_progressTotal; }
    const V3VolumeData& GetVolume() const { return m_volume; }
    const VoxelScale& GetVoxelScale() const { return m_voxels.scale; }
    IGXDcmDataCenter* GetDataCenter() { return m_dataCenter; }
    MPRBuilder& GetMPRBuilder() { return m_mprBuilder; }
    VRBuilder& GetVRBuilder() { return m_vrBuilder; }
    const std::vector<PhaseVolume*>& GetPhases() const { return m_phases; }
    IGXImageObject* GetPlanImage() { return m_planImage; }
    GXImageWindowMPR* GetAxialWindow() { return m_axialWindow; }
    GXImageWindowMPR* GetSagittalWindow() { return m_sagittalWindow; }
    GXImageWindowMPR* GetCoronalWindow() { return m_coronalWindow; }
    GXImageWindowMPR* GetPathWindow() { return m_pathWindow; }
    GXImageWindow3D* GetVolumeWindow() { return m_volumeWindow; }
    // The control's playback counter: its low 16 bits are the phase shown.
    uint32_t GetPlaybackCounter() const { return m_playbackCounter; }
    void SetPlaybackCounter(uint32_t value) { m_playbackCounter = value; }

  private:
    // VisualWindows.cpp: the five image windows and what each is told about the builders.
    void MakeImageWindows();
    void DestroyImageWindows();

    // The axial, sagittal, coronal, 3D and path windows (null before Create).
    std::array<GXImageWindow*, 5> ImageWindows() const
    {
        return {m_axialWindow, m_sagittalWindow, m_coronalWindow, m_volumeWindow, m_pathWindow};
    }

    // VisualLoading.cpp
    // Takes the newest progress of the main request to the bar.
    void TakeLoadProgress();
    // The bar painted when its percentage changed, at most once a progress interval
    // except at its end, which is painted at once.
    void ShowLoadProgress(int done, int total);
    void OnProgressTimer();
    // Busy, the image windows hidden and the bar's numbers and text stored.
    void EnterBusy(int done, int total, const char* text);
    void PaintNow();
    void OnSeriesLoaded(const GXLoadProgress& record);
    void OnPhasesLoaded();
    // Clears both builders, then frees what they read: voxels and phase volumes.
    void ClearData();
    void PlaybackTick();
    // Shows the next phase in every pane once the 4D workers hold it for the views on show.
    void ShowNextPhase();
    // The phase that playback shows after the one on show, of count phases.
    int NextPhase(int count) const;
    // The first series of the first study, or null.
    IGXDcmSeries* FirstSeries();
    // The axial, sagittal and coronal windows, then the window that the view mode names.
    void ShowImageWindows();
    void HideImageWindows();

    // VisualPanes.cpp
    // The bar's fraction done / total (0 when total is 0) and its percentage.
    float ProgressFraction() const;
    int ProgressPercent() const;
    void DrawProgress(HDC dc, const RECT& client);
    void DrawSeparators(HDC dc);
    void DrawRefusal(HDC dc, const RECT& client);
    // Loading or a refused series: the image windows stay hidden.
    bool PanesWithheld() const { return m_busy || !m_refusalText.empty(); }
    void OnWheel(GXImageWindow* window, WPARAM wParam);
    void Highlight(int flag, bool add);

    // VisualOperations.cpp: renders the 3D view again.
    void Render();
    // The MPR centre as the 3D engine's origin ((0, 0, 0) without one).
    void CopyMPRCentreToOrigin();
    // Windows by the pane numbers of CaptureToBitmap (0 axial, 1 coronal, 2 sagittal,
    // 3 path, 4 3D) and by plane numbers (1 axial, 2 sagittal, 3 coronal, 4 path).
    GXImageWindow* WindowOfCapturePane(int pane);
    GXImageWindow* WindowOfPlane(int plane);
    // Adds the axial, sagittal and coronal planes to the 3D view, or removes them, by their
    // shown-in-3D flags; the caller renders.
    void BlendPlanesShownIn3D();
    // The plug-in of a keyword in each window that has one, enabled or disabled and repainted.
    static void EnablePlugin(std::initializer_list<GXImageWindow*> windows, const char* keyword, bool enable);
    // The plane images of the axial, coronal, sagittal and path planes, each when it exists.
    template <typename Do> void ForEachPlaneImage(Do action);
    // Tells every host callback in registration order; a callback may unregister meanwhile.
    template <typename Tell> void TellHost(Tell tell) { TellListeners(m_callbacks, tell); }

    // VisualSlicePlanning.cpp
    int AddSlicesToSagittal(int count, const GXArray<GXString>* titles);
    // The graphic managers of the images the axial, sagittal and coronal windows show.
    std::vector<IGXGraphicMgr*> OrthogonalGraphicMgrs(IGXImageObject* except);

    ULONG_PTR m_gdiplusToken = 0;
    // Set by the destructor: late load events are dropped.
    bool m_releasing = false;
    unsigned int m_mainRequest = 0;
    unsigned int m_4DRequest = 0;
    GXImageWindowMPR* m_axialWindow = nullptr;
    GXImageWindowMPR* m_sagittalWindow = nullptr;
    GXImageWindowMPR* m_coronalWindow = nullptr;
    GXImageWindowMPR* m_pathWindow = nullptr;
    GXImageWindow3D* m_volumeWindow = nullptr;
    IGXImageObject* m_planImage = nullptr;
    PaneRect m_panes[4] = {};
    // Highlight flags: axial, sagittal, coronal, path, 3D.
    bool m_highlight[5] = {};
    IGXDcmDataCenter* m_dataCenter = nullptr;
    V3VolumeData m_volume{};
    int m_viewMode = 1;
    int m_layout = 0;
    MPRBuilder m_mprBuilder;
    VRBuilder m_vrBuilder;
    std::vector<GXLineSegment> m_separators;
    bool m_busy = false;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    std::string m_progressText;
    std::string m_refusalText;
    PendingProgress m_pendingProgress;
    // The percentage on screen.
    static constexpr int NoPercent = -1;
    int m_paintedPercent = NoPercent;
    bool m_progressTimerOn = false;
    // A percentage waits for the progress timer.
    bool m_progressWaits = false;
    std::vector<IGXVisualCtrlCallback*> m_callbacks;
    // The voxels of the volume, modality values on one scale.
    VolumeVoxels m_voxels;
    std::vector<PhaseVolume*> m_phases;
    uint32_t m_playbackCounter = 0;
    // Planes blended into the 3D view: axial, sagittal, coronal, path.
    bool m_planesIn3D[4] = {};
    // Set while a playback tick puts a phase's images into the planes.
    bool m_showingPhase = false;
    // Kept for hosts that set it; nothing reads it.
    int m_vrOption = 1;
    bool m_maximised = false;
    GXImageWindow* m_maximisedWindow = nullptr;
    bool m_hidePatientData = false;
};
