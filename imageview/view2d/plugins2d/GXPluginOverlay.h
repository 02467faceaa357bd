#pragma once
// "OVERLAY": the overlay planes of the shown image, drawn with the image's own transform.
#include "IGXCtrlPlugin.h"

class GXPluginOverlay : public IGXCtrlPlugin
{
public:
    const char* GetName() override { return "OVERLAY"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    void Draw(HDC dc, RECT rect) override;

private:
    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
};
