// The exported factory of the 2D view control and its release.
#include "IGXImagora.h"

#include "view2d/control/GXMainWindow.h"

IGXImagora* CreateImagora()
{
    return new GXMainWindow;
}

void ReleaseImagora(IGXImagora* control)
{
    delete control;
}

IGXImagora* CreateImagora_C()
{
    return CreateImagora();
}

void ReleaseImagora_C(IGXImagora* control)
{
    ReleaseImagora(control);
}
