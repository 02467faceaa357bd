#pragma once
// The 3D and MPR view control: one child window with three MPR panes, a path pane and a
// 3D pane, and a data center of its own. Every call belongs to the UI thread that made it.
#include "GXColorPalette.h"
#include "IGXVisualCtrlCallback.h"
#include "ImagoraApi.h"

#include <GXArray.h>
#include <GXString.h>

#include <vector>

#include <windows.h>

class Engine3D;
class GXDcmFile;
class IGXDcmObject;
class IGXImageObject;
struct V3Palette;

// Plane numbers: 1 axial, 2 sagittal, 3 coronal, 4 path. Pane numbers of CaptureToBitmap and
// GetImageObject: 0 axial, 1 coronal, 2 sagittal, 3 path window, 4 3D window (5 the whole
// control, capture only). The order of the operations is fixed: host and control are built apart.
class IGXVisualCtrl
{
  public:
    virtual ~IGXVisualCtrl() {}

    // Creates the control window and its five image windows; null on failure.
    virtual HWND Create(HWND parent, int x, int y, int width, int height) = 0;
    // False before Create.
    virtual bool Move(int x, int y, int width, int height) = 0;
    // Clear, then load asynchronously; the first series becomes the volume.
    virtual bool OpenFolder(const char* folder) = 0;
    virtual bool OpenFiles(const GXArray<GXString>& paths) = 0;
    // Loads the other phases of a 4D series beside the main one.
    virtual bool Open4DFiles(const GXArray<GXString>& paths) = 0;
    // Start and stop 4D playback; both return false.
    virtual bool Play4D() = 0;
    virtual bool Stop4D() = 0;
    virtual void Clear() = 0;
    virtual void RotateH(float angle) = 0;
    virtual void RotateV(float angle) = 0;
    virtual void RotateToSagittal() = 0;
    virtual void RotateToCoronal() = 0;
    virtual void RotateToAxial() = 0;
    virtual void RotateToZ() = 0;
    virtual void RotateToX() = 0;
    virtual void RotateToY() = 0;
    virtual void RotateToBack() = 0;
    virtual void Step(float distance) = 0;
    virtual void SetViewAngle(float angle) = 0;
    virtual void SetVROption(int value) = 0;
    // 0 "kyBone", 1 "kySkin", 2 "kyLung", 3 "kyTrans"; others nothing.
    virtual void SetVRPreset(int preset) = 0;
    virtual void SetVRPalette(const V3Palette* palette, bool redraw) = 0;
    virtual bool GetVRPalette(V3Palette& palette) = 0;
    // 0 volume rendering, 1 endoscopy from the MPR centre.
    virtual void SetRenderType(int type) = 0;
    virtual void RotateScreen(float degrees) = 0;
    // 0 the path window in the fourth pane, any other value the 3D window.
    virtual void SetViewMode(int mode) = 0;
    virtual int GetViewMode() = 0;
    // 0 three MPR panes beside the fourth, 1 a 2 x 2 grid, 2 the fourth pane alone.
    virtual void SetLayout(int layout) = 0;
    virtual int GetLayout() = 0;
    // 0 none, 1 window and level, 2 length, 3 angle, 4 slice planning.
    virtual void SetMouseMode2D(int mode) = 0;
    virtual void SetMouseLeft(const char* name) = 0;
    virtual void SetMouseLeft3D(const char* name) = 0;
    // 0 VR, 1 MIP, 2 AIP, 3 MinIP.
    virtual void SetImagingMode(int mode) = 0;
    virtual void DeleteAllGraphics() = 0;
    // Owned by the control.
    virtual Engine3D* GetEngine3D() = 0;
    // The caller owns the bitmap; null for an unknown pane.
    virtual HBITMAP CaptureToBitmap(int pane) = 0;
    // whole: the control window; otherwise the first highlighted window, else the control.
    virtual void CopyToClipboard(bool whole) = 0;
    virtual void ShowOverInfo(bool show) = 0;
    virtual void Show3DMPR(bool show) = 0;
    virtual void ShowAllPlanesIn3D(bool show) = 0;
    virtual void ShowPlaneIn3D(int plane, bool show) = 0;
    virtual bool IsPlaneShownIn3D(int plane) = 0;
    virtual void Show3DBox(bool show) = 0;
    virtual void ResetVisibleBox() = 0;
    virtual void ShowMPRCross(bool show) = 0;
    // Objects of the first series of the first study.
    virtual int GetImageCount() = 0;
    virtual IGXDcmObject* GetImage(int index) = 0;
    virtual IGXImageObject* GetImageObject(int pane) = 0;
    // Slice planning on the sagittal image: index of the first graphic added, -1 when none.
    virtual int AddSlices(int count) = 0;
    virtual bool AddSlices(const GXArray<GXString>& titles) = 0;
    virtual bool SetSlicesTitle(int index, const char* title) = 0;
    virtual void DeleteAllSlices() = 0;
    virtual void SetPathRenderMode(int mode) = 0;
    virtual int GetPathRenderMode() = 0;
    virtual bool SupportGPU() = 0;
    // False when the engine refuses; rendering then stays on the processor.
    virtual bool SetGPUEnabled(bool enable) = 0;
    virtual bool IsGPUEnabled() = 0;
    // Every voxel back to uncut; true.
    virtual bool ResetCut() = 0;
    // mode 0 MPR, 1 AIP, 2 MIP, 3 MinIP.
    virtual void SetPlaneRenderMode(int plane, int mode) = 0;
    virtual int GetPlaneRenderMode(int plane) = 0;
    virtual void SetSlabThickness(int plane, float thickness) = 0;
    virtual float GetSlabThickness(int plane) = 0;
    virtual void SetSliceStep(int plane, float step) = 0;
    virtual float GetSliceStep(int plane) = 0;
    // A stack of planes as the files of one new series, which the caller then owns.
    virtual void ExportSeries(int plane, float spacing, std::vector<GXDcmFile*>& files) = 0;
    virtual void SetWindowLevel(double centre, double width) = 0;
    virtual void ResetWindowLevel() = 0;
    virtual void ResetMPR() = 0;
    // False, changing nothing, for a name the display configuration does not know.
    virtual bool SetColorPalette(const char* name) = 0;
    virtual void SetColorPalette(GXColorPalette palette) = 0;
    virtual bool SetVRColorPalette(const char* name) = 0;
    virtual void SetVRColorPalette(int index) = 0;
    // Null and duplicates are ignored.
    virtual void RegisterCallback(IGXVisualCtrlCallback* callback) = 0;
    virtual void UnRegisterCallback(IGXVisualCtrlCallback* callback) = 0;
    // Masks patient data in the corner texts of every pane, as the 2D view does; kept for the
    // windows of a later Create too. Last in the table, so that hosts built before keep theirs.
    virtual void HidePatientData(bool hide) = 0;
    virtual bool IsHidePatientData() = 0;
};

// A new control without a window; free it with ReleaseVisualCtrl.
IMAGORA_API IGXVisualCtrl* CreateVisualCtrl();
// Null is ignored.
IMAGORA_API void ReleaseVisualCtrl(IGXVisualCtrl* control);
