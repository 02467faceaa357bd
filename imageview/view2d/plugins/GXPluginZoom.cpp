/*
 * The zoom tool scales the image by vertical pointer moves relative to the screen rect's height;
 * horizontal moves are ignored.
 */
#include "IGXImageObject.h"
#include "IPluginHost.h"
#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"
#include "view2d/plugins/DragFormulas.h"
#include "view2d/plugins/GXPluginDrag.h"

HCURSOR GXPluginZoom::GetCursor()
{
    return LoadImagoraCursor(IDC_IMAGORA_ZOOM);
}

void GXPluginZoom::OnDragMove(IGXImageObject* image, int, int y)
{
    const RECT screen = m_host->GetScreenRect();
    float zoom = 0.0f;
    if (ZoomAfterMove(image->GetImagePresentationState().zoom, screen.bottom - screen.top, y - m_lastY, zoom))
        image->Zoom(zoom);
}
