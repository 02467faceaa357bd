#pragma once
// "RULER": a centimetre scale along the right edge of the window at the current zoom.
#include "IGXCtrlPlugin.h"

class GXPluginRuler : public IGXCtrlPlugin
{
public:
    const char* GetName() override { return "RULER"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    void Draw(HDC dc, RECT rect) override;
    // Both the ticks and the spine take the colour.
    void SetLineColor(unsigned long argb) override;

private:
    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
    unsigned long m_tickColor = 0xFFFF6464;
    unsigned long m_spineColor = 0xFFFF1F1F;
};
