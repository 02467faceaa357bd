#pragma once
// "3DOrient": a small cube in the lower-right corner of the 3D window that turns with
// the camera and shows the patient-direction letters on its visible faces. Takes no
// input.
#include "IGXCtrlPlugin.h"

class GXPlugin3DOrient : public IGXCtrlPlugin
{
  public:
    // The cube picture's place, from the paint rectangle's right and bottom edges.
    static constexpr int rightInset = 120;
    static constexpr int bottomInset = 140;

    const char* GetName() override { return "3DOrient"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    void Draw(HDC dc, RECT rect) override;

  private:
    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
};
