#include "view2d/control/LoadEvents.h"

void SendLoadEvent(HWND window, LoadEventMessage message, const GXLoadProgress& progress)
{
    GXLoadProgress copy = progress;
    if (message == kLoadFinishedMessage)
        copy.path = nullptr;
    // SendMessageW returns once the window's thread has handled the message, or at once
    // when the window is gone: either way the copy is no longer in use.
    if (window)
        SendMessageW(window, message, WPARAM(&copy), 0);
}
