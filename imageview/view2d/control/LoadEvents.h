#pragma once
// The hand-over of data-center events from the loader thread to a view control's window:
// a copy of the event record is sent to the window, which handles it on the UI thread
// while the loader thread waits.
#include <IGXDcmDataCenter.h>

#include <windows.h>

enum LoadEventMessage : UINT {
    kLoadProgressMessage = 8045, // wParam: GXLoadProgress* copy
    kLoadFinishedMessage = 8046, // wParam: GXLoadProgress* copy
    kDataClearedMessage = 8047,  // no payload
};

// Sends a copy of the record (its own object list, the objects shared; the finished
// event's copy has no path) to the window, which handles it before this returns.
void SendLoadEvent(HWND window, LoadEventMessage message, const GXLoadProgress& progress);
