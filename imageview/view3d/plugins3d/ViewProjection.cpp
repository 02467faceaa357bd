/*
 * Maps patient points into the window through the raster geometry taken from the image, and
 * measures a point's depth along the raster's normal.
 */
#include "view3d/plugins3d/ViewProjection.h"

#include "IPluginHost.h"
#include "core/graphics/Vector3.h"
#include "core/image/ImagePlane.h"

#include <cmath>

bool ViewProjection::Take(IGXImageObject* image)
{
    return ImagePlaneOf(image, m_raster);
}

bool ViewProjection::ToWindow(IPluginHost* host, const double patient[3], double window[2]) const
{
    double pixel[2];
    // The patient point is converted to a raster pixel first, then through the host's
    // image-to-window mapping; the second step is skipped if the first fails.
    return GXDcmUtil::PatientToImageCoords(m_raster, patient, pixel) &&
           host->ImageToScreenCoords(pixel, window);
}

void ViewProjection::ViewDirection(double direction[3]) const
{
    const Vector3 n = Cross(Vector3::From(m_raster.orientation), Vector3::From(m_raster.orientation + 3));
    (n * (1.0 / (n.Length() + 1e-6))).To(direction);
}

double ViewProjection::DepthOf(const double patient[3]) const
{
    double n[3];
    ViewDirection(n);
    double depth = 0.0;
    for (int i = 0; i < 3; ++i)
        depth += n[i] * (patient[i] - m_raster.position[i]);
    // Points on either side of the plane both give a positive depth: 3 mm in front or 3 mm behind
    // gives about 3.
    return std::fabs(depth);
}
