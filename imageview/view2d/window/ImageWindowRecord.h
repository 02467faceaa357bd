#pragma once
// The private record of GXImageWindow.
#include "GXPluginMgr.h"
#include "IGXImageWnd.h"
#include "IPluginHost.h"
#include "core/image/MemoryCanvas.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

class GXImageObject;

struct GXImageWindowData
{
    GXImageObject* image = nullptr; // shown, not owned
    GXPluginMgr plugins;
    std::vector<IGXImageWindowCallback*> listeners;
    std::vector<IPluginHostCallback*> hostListeners;
    std::map<int, void*> userData;
    int imageIndex = 0;
    RECT renderRect{}; // where the image was last drawn
    bool showSelectedBorder = true;
    bool hidePatientData = false;
    LPARAM rightDownPoint = 0;
    LPARAM rightUpPoint = 0;
    std::unique_ptr<MemoryCanvas> composed; // the picture kept for the next paint
    SIZE composedSize{};
};
