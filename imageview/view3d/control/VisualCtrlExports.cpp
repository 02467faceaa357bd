// The exported factory of the 3D and MPR view control and its release.
#include "view3d/control/GXVisualWindow.h"

IGXVisualCtrl* CreateVisualCtrl()
{
    return new GXVisualWindow;
}

void ReleaseVisualCtrl(IGXVisualCtrl* control)
{
    delete control;
}
