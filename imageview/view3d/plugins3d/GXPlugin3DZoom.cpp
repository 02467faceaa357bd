/*
 * Zoom plug-in. Each wheel message becomes one fixed-size zoom step. Presses, moves and releases
 * go to the drag base, which calls OnDragMove with each move.
 */
#include "view3d/plugins3d/GXPlugin3DZoom.h"

#include "view3d/vr/VRBuilder.h"

#include <windowsx.h>

namespace {

// The builder uses only the sign of a step.
const float wheelStep = 50.0f;

} // namespace

bool GXPlugin3DZoom::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Any message that is not a mouse message, and every message when there is no host, returns
    // false.
    if (!m_host || msg < WM_MOUSEMOVE || msg > WM_MOUSEWHEEL)
        return false;
    if (msg != WM_MOUSEWHEEL)
        return GXPlugin3DDrag::OnMessage(msg, wParam, lParam);
    if (VRBuilder* builder = GetVRBuilder())
        builder->ZoomStep(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -wheelStep : wheelStep);
    return true;
}

void GXPlugin3DZoom::OnDragMove(VRBuilder* builder, int, int y)
{
    // Moving up makes y smaller, so the step is positive; from 90 to 87 the step is 3.
    if (builder)
        builder->ZoomStep(float(m_lastY - y));
}
