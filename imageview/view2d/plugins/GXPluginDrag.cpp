/*
 * Each tool tracks its own drag. The press records the start point and the last point, and each
 * move, or a release at a new point, calls the tool's step. The last point is updated only after
 * the step, so the step can still form its move from the previous point.
 */
#include "view2d/plugins/GXPluginDrag.h"

#include "IPluginHost.h"

#include <windowsx.h>

void GXPluginDrag::SetPluginHost(IPluginHost* host)
{
    m_host = host;
}

bool GXPluginDrag::OnMessage(UINT msg, WPARAM, LPARAM lParam)
{
    // Every message is declined while the host shows no image, so a press at that time starts no
    // drag.
    IGXImageObject* image = m_host ? m_host->GetDataObject() : nullptr;
    if (!image)
        return false;
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        m_pressed = true;
        m_lastX = m_pressX = x;
        m_lastY = m_pressY = y;
        return true;
    case WM_LBUTTONUP:
        if (!m_pressed)
            return false;
        m_pressed = false;
        // The release carries its own position, which the last move need not have reached:
        // the drag ends there.
        if (x != m_lastX || y != m_lastY)
            DragStep(image, x, y);
        return true;
    case WM_MOUSEMOVE:
        if (!m_pressed)
            return false;
        DragStep(image, x, y);
        return true;
    default:
        return false;
    }
}

void GXPluginDrag::DragStep(IGXImageObject* image, int x, int y)
{
    OnDragMove(image, x, y);
    m_lastX = x;
    m_lastY = y;
}
