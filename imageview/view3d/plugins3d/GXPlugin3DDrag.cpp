#include "view3d/plugins3d/GXPlugin3DDrag.h"

#include "IPluginHost.h"
#include "view3d/vr/VRBuilder.h"

#include <windowsx.h>

void GXPlugin3DDrag::SetPluginHost(IPluginHost* host)
{
    m_host = host;
}

VRBuilder* GXPlugin3DDrag::GetVRBuilder()
{
    return m_host ? static_cast<VRBuilder*>(m_host->GetUserData(0)) : nullptr;
}

bool GXPlugin3DDrag::OnMessage(UINT msg, WPARAM, LPARAM lParam)
{
    if (!m_host)
        return false;
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    VRBuilder* builder = GetVRBuilder();
    switch (msg) {
    case WM_LBUTTONDOWN:
        m_lastX = x;
        m_lastY = y;
        m_dragging = true;
        if (builder && !builder->IsInteracting()) {
            builder->SetInteracting(true);
            // The worker must be idle before this thread calls into the engine.
            builder->GetWorker4D().Clear();
            builder->GetWorker4D().ClearFrames();
        }
        return true;
    case WM_LBUTTONUP:
        if (!m_dragging)
            return false;
        // The release carries its own position, which the last move need not have reached:
        // the drag ends there, before the full-size render.
        if (x != m_lastX || y != m_lastY)
            DragStep(builder, x, y);
        m_dragging = false;
        if (builder && builder->IsInteracting()) {
            builder->SetInteracting(false);
            builder->Render();
        }
        return true;
    case WM_MOUSEMOVE:
        if (!m_dragging)
            return false;
        DragStep(builder, x, y);
        return true;
    default:
        return false;
    }
}

void GXPlugin3DDrag::DragStep(VRBuilder* builder, int x, int y)
{
    OnDragMove(builder, x, y);
    m_lastX = x;
    m_lastY = y;
}
