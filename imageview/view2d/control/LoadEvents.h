#pragma once
// The hand-over of data-center events from the loader thread to a view control's window:
// the event record is copied to the heap and sent to the window, which handles it on the
// UI thread while the loader thread waits.
#include <IGXDcmDataCenter.h>

#include <windows.h>

enum LoadEventMessage : UINT {
    kLoadProgressMessage = 8045, // wParam: GXLoadProgress* copy
    kLoadFinishedMessage = 8046, // wParam: GXLoadProgress* copy
    kDataClearedMessage = 8047,  // no payload
};

// A heap copy of an event record: its own object list, the objects shared. The finished
// event's copy has no path.
GXLoadProgress* CopyLoadProgress(const GXLoadProgress& progress);
// Frees a copy with its list; null is ignored.
void ReleaseLoadProgress(GXLoadProgress* copy);

// Sends a copy of the record to the window and frees it once the window has handled it
// (or when there is no window to deliver it to).
void SendLoadEvent(HWND window, LoadEventMessage message, const GXLoadProgress& progress);
