#pragma once
// "WW" of the volume rendering: a vertical drag shifts the tissue palette by one CT
// value per pixel.
#include "view3d/plugins3d/GXPlugin3DDrag.h"

class GXPlugin3DWW : public GXPlugin3DDrag
{
  public:
    const char* GetName() override { return "WW"; }

  protected:
    void OnDragMove(VRBuilder* builder, int x, int y) override;
};
