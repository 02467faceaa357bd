/*
 * Projects a patient-space point onto an image plane as two pixel coordinates measured from the
 * plane's position. The float overload widens its input to double, calls the double version and
 * narrows the result, so both overloads share one formula.
 */
#include "V3Records.h"

// Copy assignment copies nothing and just returns the object itself.
VolumeUtil& VolumeUtil::operator=(const VolumeUtil&)
{
    return *this;
}

void VolumeUtil::PatientToImageCoords(const KyImageParam& param, const double p[3], double out[2])
{
    // The offset from the plane position is projected onto rowDir and divided by spacing[1] for
    // out[0], and onto colDir and divided by spacing[0] for out[1]; e.g. 7 mm along rowDir with
    // spacing[1] 0.7 gives out[0] = 10.
    const double dx = p[0] - param.position[0];
    const double dy = p[1] - param.position[1];
    const double dz = p[2] - param.position[2];
    // Each term is divided on its own; callers compare results bit for bit.
    out[0] = dx * param.rowDir[0] / param.spacing[1] + dy * param.rowDir[1] / param.spacing[1] +
             dz * param.rowDir[2] / param.spacing[1];
    out[1] = dx * param.colDir[0] / param.spacing[0] + dy * param.colDir[1] / param.spacing[0] +
             dz * param.colDir[2] / param.spacing[0];
}

void VolumeUtil::PatientToImageCoords(const KyImageParam& param, const float p[3], float out[2])
{
    const double point[3] = {p[0], p[1], p[2]};
    double coords[2];
    PatientToImageCoords(param, point, coords);
    out[0] = static_cast<float>(coords[0]);
    out[1] = static_cast<float>(coords[1]);
}
