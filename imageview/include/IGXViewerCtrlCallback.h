#pragma once
// What the 2D view control tells its host, on the UI thread.
#include <GXArray.h>

#include <windows.h>

class IGXDcmObject;
class IGXImageWnd;
class IGXSeriesWnd;

// One processed file of an asynchronous load. Built for the duration of the call; the
// objects belong to the data center.
struct GXViewerLoadProgress
{
    int total = 0;                  // files of the request
    int done = 0;                   // files processed, this one included
    const char* path = nullptr;     // the file just processed
    GXArray<IGXDcmObject*> objects; // the objects of that file
};

// The end of an asynchronous load request.
struct GXViewerLoadResult
{
    int total = 0;
    int done = 0;
    // The objects of the whole request; empty when a clear overtook it.
    GXArray<IGXDcmObject*> objects;
};

class IGXViewerCtrlCallback
{
  public:
    // A file of a load request was processed and its objects placed. After a Clear the
    // late files of older requests come with no objects.
    virtual void OnObjectsLoaded(const GXViewerLoadProgress& progress) = 0;
    // Once per asynchronous load request.
    virtual void OnLoadFinished(const GXViewerLoadResult& result) = 0;
    // The data center was cleared: every pointer into its model is invalid.
    virtual void OnDataCleared() = 0;
    // A series window whose selection changed (the deselected ones come first).
    virtual void OnSeriesWindowSelected(IGXSeriesWnd* window) = 0;
    // WM_CONTEXTMENU of an image window (imageWindow may be null).
    virtual void OnSeriesWindowMessage(IGXSeriesWnd* window, IGXImageWnd* imageWindow, UINT msg,
                                       WPARAM wParam, LPARAM lParam) = 0;

  protected:
    ~IGXViewerCtrlCallback() = default;
};
