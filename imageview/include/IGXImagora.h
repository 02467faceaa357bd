#pragma once
// The 2D view control: one child window with a grid of series windows and a data center
// of its own. Every call belongs to the UI thread.
#include "GXColorPalette.h"
#include "IGXViewerCtrlCallback.h"
#include "ImagoraApi.h"

#include <GXArray.h>
#include <GXString.h>

#include <windows.h>

class IGXDcmDataCenter;
class IGXImageObject;
class IGXSeriesWnd;
enum GXMouseMode2D : int;

// The selected series windows are those whose IsSelected is true, in grid order; the
// adjustments from Reset to ResetTransfer act on them.
class IGXImagora
{
  public:
    virtual ~IGXImagora() {}

    // Creates the control window as a child of parent with one series window; null on failure.
    virtual HWND Create(HWND parent, int x, int y, int width, int height, bool visible) = 0;
    virtual HWND GetHWND() = 0;
    virtual void Show(bool show) = 0;
    // False before Create.
    virtual bool Move(int x, int y, int width, int height) = 0;
    // Rows x columns series windows; false below 1 x 1.
    virtual bool SetLayout(int rows, int columns) = 0;
    // Loads asynchronously; false when no request was made (no data center, a null or
    // unlistable folder, an empty list). The caller keeps its list.
    virtual bool OpenFolder(const char* folder, int windowIndex) = 0;
    virtual bool OpenFiles(const GXArray<GXString>& paths) = 0;
    // Loads one file on the calling thread into series window windowIndex (any other
    // index: the first empty window, else the window of its series); true when it loaded.
    virtual bool OpenFile(const char* path, int windowIndex) = 0;
    // The series replaces the contents of the first selected series window, else of
    // window 0; false for a null or unknown UID.
    virtual bool ShowSeries(const char* seriesInstanceUID) = 0;
    // Empties every series window and clears the data center; objects of earlier requests
    // are not placed any more.
    virtual void Clear() = 0;
    virtual int GetSeriesWindowCount() = 0;
    // Null out of range.
    virtual IGXSeriesWnd* GetSeriesWindow(int index) = 0;
    // The first selected series window, else null.
    virtual IGXSeriesWnd* GetSelectedSeriesWindow() = 0;
    // Selects one series window and deselects the others; false out of range.
    virtual bool SelectSeriesWindow(int index) = 0;
    virtual void ShowSelectionFrame(bool show) = 0;
    virtual void ShowImageSelectedBorder(bool show) = 0;
    // A data center that the control uses instead of its own (not owned; null allowed).
    virtual void SetDataCenter(IGXDcmDataCenter* center) = 0;
    virtual IGXDcmDataCenter* GetDataCenter() = 0;
    // Null and duplicates are ignored.
    virtual void RegisterCallback(IGXViewerCtrlCallback* callback) = 0;
    virtual void UnRegisterCallback(IGXViewerCtrlCallback* callback) = 0;
    virtual void Reset() = 0;
    virtual void Zoom(float zoom) = 0;
    virtual void Rotate(bool anticlockwise) = 0;
    virtual void FlipX() = 0;
    virtual void FlipY() = 0;
    virtual void Pan(float x, float y) = 0;
    virtual void Inverse() = 0;
    // False, changing nothing, for a palette name the display configuration does not know.
    virtual bool SetColorPalette(const char* name) = 0;
    virtual void SetColorPalette(GXColorPalette palette) = 0;
    virtual void WW(double centre, double width) = 0;
    virtual void ResetWW() = 0;
    virtual void ResetTransfer() = 0;
    // The left-button tool of every series window, also of those made later.
    virtual void SetMouseMode2D(GXMouseMode2D mode) = 0;
    virtual GXMouseMode2D GetMouseMode2D() = 0;
    // Always false; no effect.
    virtual bool ReservedCheck(unsigned int value) = 0;
    virtual void ShowOverInfo(bool show) = 0;
    // Always null; no effect.
    virtual void* ReservedLookup(unsigned int value) = 0;
    // No effect.
    virtual void ReservedNotify(unsigned int first, unsigned int second) = 0;
    // Stored; nothing reads it.
    virtual void SetReservedFlag(bool value) = 0;
    // In every series window, selected or not.
    virtual void DeleteAllGraphics() = 0;
    // The whole control as shown, as a bitmap on the clipboard; false when the clipboard
    // cannot be opened or set.
    virtual bool CopyToClipboard() = 0;
    // what 0: the chosen image window less its border; 1: the chosen series window; 2: the
    // whole control. The series window is the first selected one holding images, else the
    // first holding images; the image window the first with a selected image, else window 0.
    // Null when there is none (or what is unknown); image receives the chosen image when
    // there is one. The caller owns the bitmap.
    virtual HBITMAP CaptureToBitmap(int what, IGXImageObject** image) = 0;
    virtual void HidePatientData(bool hide) = 0;
    virtual bool IsHidePatientData() = 0;
    // The colour of the frame around selected series windows from the next paint on.
    virtual void SetSelectionFrameColor(unsigned long argb) = 0;
};

// A new control without a window; free it with ReleaseImagora.
IMAGORA_API IGXImagora* CreateImagora();
// Null is ignored.
IMAGORA_API void ReleaseImagora(IGXImagora* control);

// The text every image window that shows an image draws near its bottom edge, from its
// next paint on; empty (the default) draws nothing.
IMAGORA_API void SetForegroundText(char* text);

extern "C" {
IMAGORA_API IGXImagora* CreateImagora_C();
IMAGORA_API void ReleaseImagora_C(IGXImagora* control);
}
