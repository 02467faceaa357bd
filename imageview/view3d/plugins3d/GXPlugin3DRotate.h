#pragma once
// "ROTATE": a drag turns the 3D camera, sideways about the view's vertical axis or
// up and down about its horizontal axis, whichever way the pointer moved more.
#include "view3d/plugins3d/GXPlugin3DDrag.h"

class GXPlugin3DRotate : public GXPlugin3DDrag
{
  public:
    const char* GetName() override { return "ROTATE"; }

  protected:
    void OnDragMove(VRBuilder* builder, int x, int y) override;
};
