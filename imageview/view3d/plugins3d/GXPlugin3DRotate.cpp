#include "view3d/plugins3d/GXPlugin3DRotate.h"

#include "IPluginHost.h"
#include "view3d/vr/VRBuilder.h"

#include <algorithm>
#include <cstdlib>

void GXPlugin3DRotate::OnDragMove(VRBuilder* builder, int x, int y)
{
    if (!builder)
        return;
    const RECT rect = m_host->GetScreenRect();
    const int size = std::min(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    // An empty window would turn the camera by an infinite angle.
    if ((dx == 0 && dy == 0) || size < 1)
        return;
    // A drag across the smaller side turns by 2 x 3.14 radians.
    {
        std::lock_guard<std::mutex> lock(builder->GetEngineLock());
        if (std::abs(dy) <= std::abs(dx))
            builder->GetEngine().RotateH(float(2.0 * (-3.14 * dx / size)));
        else
            builder->GetEngine().RotateV(float(2.0 * (3.14 * dy / size)));
    }
    builder->Render();
}
