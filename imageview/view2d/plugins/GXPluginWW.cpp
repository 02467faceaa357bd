/*
 * The window-level tool changes the image's window centre and width by the pointer's move, scaled
 * by the rescale slope.
 */
#include "IGXDcmObject.h"
#include "IGXImageObject.h"
#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"
#include "view2d/plugins/DragFormulas.h"
#include "view2d/plugins/GXPluginDrag.h"

HCURSOR GXPluginWW::GetCursor()
{
    return LoadImagoraCursor(IDC_IMAGORA_WINDOW_LEVEL);
}

void GXPluginWW::OnDragMove(IGXImageObject* image, int x, int y)
{
    // Inside the dead zone the step is skipped, but the last point still advances, so leaving the
    // zone counts only the move beyond it.
    if (InWindowLevelDeadZone(x, y, m_pressX, m_pressY))
        return;
    IGXDcmObject* object = image->GetDcmObject();
    // Without an object, the slope is 1.
    const double slope = object ? object->GetRescaleSlope() : 1.0;
    const GXImagePresentationState& state = image->GetImagePresentationState();
    const WindowLevel changed =
        WindowLevelAfterMove(state.windowCentre, state.windowWidth, slope, x - m_lastX, y - m_lastY);
    image->WW(changed.centre, changed.width);
}
