#include "view2d/control/LoadEvents.h"

GXLoadProgress* CopyLoadProgress(const GXLoadProgress& progress)
{
    return new GXLoadProgress(progress);
}

void ReleaseLoadProgress(GXLoadProgress* copy)
{
    delete copy;
}

void SendLoadEvent(HWND window, LoadEventMessage message, const GXLoadProgress& progress)
{
    GXLoadProgress* copy = CopyLoadProgress(progress);
    if (message == kLoadFinishedMessage)
        copy->path = nullptr;
    // SendMessageW returns once the window's thread has handled the message, or at once
    // when the window is gone: either way the copy is no longer in use.
    if (window)
        SendMessageW(window, message, WPARAM(copy), 0);
    ReleaseLoadProgress(copy);
}
