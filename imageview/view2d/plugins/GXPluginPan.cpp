/*
 * The pan tool moves the image with the pointer, one move at a time, as fractions of the screen
 * rect's size.
 */
#include "IGXImageObject.h"
#include "IPluginHost.h"
#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"
#include "view2d/plugins/DragFormulas.h"
#include "view2d/plugins/GXPluginDrag.h"

HCURSOR GXPluginPan::GetCursor()
{
    return LoadImagoraCursor(IDC_IMAGORA_PAN);
}

void GXPluginPan::OnDragMove(IGXImageObject* image, int x, int y)
{
    const RECT screen = m_host->GetScreenRect();
    const GXImagePresentationState& state = image->GetImagePresentationState();
    float panX = 0.0f;
    float panY = 0.0f;
    // The move is measured from the last point, not the press, so each step adds only the new
    // offset. A screen with no size leaves the pan unchanged.
    if (PanAfterMove(state.panX, state.panY, screen.right - screen.left, screen.bottom - screen.top, x - m_lastX,
                     y - m_lastY, panX, panY))
        image->Pan(panX, panY);
}
