#pragma once
// "ORIENT": the patient-orientation letters at the left and bottom edges of the window.
#include "IGXCtrlPlugin.h"

#include <string>

class GXPluginOrient : public IGXCtrlPlugin
{
public:
    const char* GetName() override { return "ORIENT"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    void Draw(HDC dc, RECT rect) override;

    // The labels of the last paint.
    const std::string& GetLeftLabel() const { return m_left; }
    const std::string& GetBottomLabel() const { return m_bottom; }

private:
    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
    std::string m_left;
    std::string m_bottom;
};
