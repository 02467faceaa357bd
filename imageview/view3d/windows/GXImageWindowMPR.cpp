#include "GXImageWindowMPR.h"

#include "GXPluginMgr.h"
#include "view3d/mprplugins/GXPluginMPRCross.h"
#include "view3d/mprplugins/GXPluginMPRInfo.h"

GXImageWindowMPR::GXImageWindowMPR()
{
    // Insertion leaves the button bindings alone; the removal binds them again by
    // keyword, so right stays on "WW" and middle on "ZOOM".
    GXPluginMgr* plugins = GetPluginMgr();
    plugins->InsertPlugin(1, new GXPluginMPRCross);
    plugins->RemovePlugin("OVERINFO");
    plugins->InsertPlugin(1, new GXPluginMPRInfo);
}

GXImageWindowMPR* GXImageWindowMPR::FromHost(IPluginHost* host)
{
    return host ? dynamic_cast<GXImageWindowMPR*>(host) : nullptr;
}
