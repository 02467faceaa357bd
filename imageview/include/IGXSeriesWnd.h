#pragma once
// The face of a series window for its owner and for hosts, and its owner's listener.
#include "GXColorPalette.h"

#include <GXArray.h>

#include <windows.h>

class IGXImageObject;
class IGXImageWnd;
enum GXMouseMode2D : int;

// A grid of image windows that pages through the images of one series. The adjustments
// (Reset to ResetTransfer) reach every image of the window, shown or not, selected or not.
class IGXSeriesWnd
{
  public:
    virtual HWND GetHWND() const = 0;
    // Rows x columns image windows; false below 1 x 1.
    virtual bool SetLayout(int rows, int columns) = 0;
    virtual int GetImageWindowCount() = 0;
    // Null out of range.
    virtual IGXImageWnd* GetImageWindow(int index) = 0;
    virtual int GetImageObjectCount() = 0;
    // Null out of range; images are in Instance Number order.
    virtual IGXImageObject* GetImageObject(int index) = 0;
    // The selected images in list order.
    virtual GXArray<IGXImageObject*> GetSelectedImageObjects() = 0;
    // Deletes every image; the window shows nothing.
    virtual void Clear() = 0;
    // Deselecting the window also deselects its images.
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() = 0;
    virtual bool IsEmpty() = 0;
    virtual void FirstPage() = 0;
    virtual void LastPage() = 0;
    virtual void NextPage() = 0;
    virtual void PreviousPage() = 0;
    virtual void ShowScrollbar(bool show) = 0;
    virtual void ShowSelectedBorder(bool show) = 0;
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
    // The left-button tool of every image window, also of those made later.
    virtual void SetMouseMode2D(GXMouseMode2D mode) = 0;
    virtual GXMouseMode2D GetMouseMode2D() = 0;
    virtual void DeleteAllGraphics() = 0;
    // The window as shown, as a bitmap on the clipboard; false when the clipboard cannot
    // be opened or set.
    virtual bool CopyToClipboard() = 0;
    virtual void ShowOverInfo(bool show) = 0;
    virtual void HidePatientData(bool hide) = 0;

  protected:
    ~IGXSeriesWnd() = default;
};

// The owner's listener of a series window. The bodies do nothing.
class IGXSeriesWindowCallback
{
  public:
    // WM_CONTEXTMENU of one of its image windows (window may be null).
    virtual void OnSeriesWindowMessageEvent(IGXSeriesWnd* /*series*/, IGXImageWnd* /*window*/, UINT /*msg*/,
                                            WPARAM /*wParam*/, LPARAM /*lParam*/)
    {
    }
    // SetSelected changed the window's selection.
    virtual void OnSeriesWindowSelectedEvent(IGXSeriesWnd* /*series*/, bool /*selected*/) {}
    // The first image window shows another image (or none).
    virtual void OnCurrentImageChangedEvent(IGXSeriesWnd* /*series*/, IGXImageObject* /*image*/) {}

  protected:
    ~IGXSeriesWindowCallback() = default;
};
