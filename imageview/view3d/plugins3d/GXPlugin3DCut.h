#pragma once
// "CUT": a free-hand outline drawn with the left button over the 3D view; at the release
// the VR builder cuts away every voxel that projects inside it.
#include "IGXCtrlPlugin.h"

#include <vector>

class GXPlugin3DCut : public IGXCtrlPlugin
{
  public:
    // The first move must leave the press point by more than this (pixels) to count.
    static constexpr double FirstStep = 2.0;

    const char* GetName() override { return "CUT"; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc, RECT rect) override;

    bool IsDrawing() const { return m_drawing; }
    // Window points of the outline, kept until the next press.
    const std::vector<POINT>& GetOutline() const { return m_outline; }

  private:
    void AddPoint(int x, int y);
    void Cut();

    IPluginHost* m_host = nullptr;
    bool m_drawing = false;
    std::vector<POINT> m_outline;
};
