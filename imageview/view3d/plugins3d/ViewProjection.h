#pragma once
// Patient points of the volume into the window that shows the VR image: through the
// raster geometry the VR builder stores with every render, then through the window's
// image-to-window mapping.
#include <GXDcmUtil.h>

class IGXImageObject;
class IPluginHost;

class ViewProjection
{
  public:
    // False without geometry in the image.
    bool Take(IGXImageObject* image);
    // Window point of a patient point; false when either mapping fails.
    bool ToWindow(IPluginHost* host, const double patient[3], double window[2]) const;
    // The view direction (row direction x column direction, into the screen) divided by
    // its length + 1e-6.
    void ViewDirection(double direction[3]) const;
    // Distance of a patient point from the plane of the raster.
    double DepthOf(const double patient[3]) const;

  private:
    GXDcmImageProject m_raster;
};
