#include "view3d/plugins3d/GXPlugin3DWW.h"

#include "view3d/vr/VRBuilder.h"

void GXPlugin3DWW::OnDragMove(VRBuilder* builder, int x, int y)
{
    if (!builder || (x == m_lastX && y == m_lastY))
        return;
    // A sideways move renders too, with a shift of 0. One pixel is one modality unit.
    builder->ShiftPalette(y - m_lastY);
    builder->Render();
}
