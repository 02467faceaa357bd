#pragma once
#include <GXPoint.h>

class GXImageWindow;

// What the plug-ins of an MPR image window ask of the view control. window is always the
// MPR window that raises the event. Every event has an empty default.
class IGXMPRImageWindowCallback
{
  public:
    // plane 1 axial, 2 sagittal, 3 coronal; angle in radians.
    virtual void OnRotatePlane(GXImageWindow* /*window*/, int /*plane*/, float /*angle*/) {}
    // The MPR centre should move to position (patient mm).
    virtual void OnMoveCross(GXImageWindow* /*window*/, const GXPoint3F& /*position*/) {}
    // mode 0 MPR, 1 AIP, 2 MIP, 3 MinIP.
    virtual void OnSetRenderMode(GXImageWindow* /*window*/, int /*mode*/) {}
    // thickness in mm.
    virtual void OnSetSlabThickness(GXImageWindow* /*window*/, float /*thickness*/) {}

  protected:
    ~IGXMPRImageWindowCallback() = default;
};
