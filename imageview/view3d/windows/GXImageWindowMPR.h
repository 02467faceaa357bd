#pragma once
// The image window of one MPR plane: the 2D image window with the cross-hair and the MPR
// corner text in place of the plain corner text. Its plug-ins reach the view control
// through the window's MPR callback.
#include "GXImageWindow.h"
#include "IGXMPRImageWindowCallback.h"

class IPluginHost;

class GXImageWindowMPR : public GXImageWindow
{
  public:
    // Drawing order: "OVERLAY", "OVERINFO" (MPR), "MPRCROSS", then the 2D plug-ins from
    // "ORIENT" on; the right button drives the 2D "WW", the middle button the 2D "ZOOM".
    GXImageWindowMPR();

    // Not owned; null until the view control sets it.
    void SetMPRCallback(IGXMPRImageWindowCallback* callback) { m_mprCallback = callback; }
    IGXMPRImageWindowCallback* GetMPRCallback() const { return m_mprCallback; }

    // The MPR window that hosts a plug-in, or null for any other host.
    static GXImageWindowMPR* FromHost(IPluginHost* host);

  private:
    IGXMPRImageWindowCallback* m_mprCallback = nullptr;
};
