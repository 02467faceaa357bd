#pragma once
// "ZOOM" of the 3D window, on the middle button and the wheel: every move of a drag
// and every wheel notch is one zoom step (in endoscopy one step of the camera).
// Moving up and turning the wheel towards the user zoom out.
#include "view3d/plugins3d/GXPlugin3DDrag.h"

class GXPlugin3DZoom : public GXPlugin3DDrag
{
  public:
    const char* GetName() override { return "ZOOM"; }
    // Mouse messages only (WM_MOUSEMOVE to WM_MOUSEWHEEL); the wheel is consumed even
    // without a builder.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    void OnDragMove(VRBuilder* builder, int x, int y) override;
};
