#pragma once
// "3DMPR": in volume rendering, the axial, sagittal and coronal MPR images laid onto
// the far walls of the volume's bounding box, warped into the view, 80 % opaque, each
// with a grey outline of its wall. Drawn before the image, so the rendered volume
// covers them where it is opaque. Off until switched on.
#include "IGXCtrlPlugin.h"

class GXPlugin3DMPR : public IGXCtrlPlugin
{
  public:
    const char* GetName() override { return "3DMPR"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    void DrawBefore(HDC dc, RECT rect) override;

  private:
    bool m_enabled = false;
    IPluginHost* m_host = nullptr;
};
