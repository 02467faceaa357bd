/*
 * Formats measured values into label strings, returning an empty string for any value too small to
 * show.
 */
#include "MeasureText.h"

#include <GXUtil.h>

#include <cmath>

namespace {

bool Shown(float value)
{
    // Values below 0.005 in magnitude would print as zero.
    return std::fabs(value) >= 0.005f;
}

} // namespace

GXString LengthLabel(float lengthMm)
{
    GXString text;
    if (Shown(lengthMm))
        text.format("Length=%.1fmm", lengthMm);
    return text;
}

GXString AngleLabel(float degrees)
{
    if (!Shown(degrees))
        return GXString();
    // Formatted as a wide string so the degree sign can be written, then turned into a GXString.
    return GXString(GXUtil::Format(L"%.1f\u00B0", degrees).c_str());
}

GXString RegionLabel(const GXGraphicResult& result)
{
    GXString text;
    if (!Shown(result.area))
        return text;
    // mm^2 to cm^2: 250 mm^2 gives 2.5.
    const double areaCm2 = result.area / 100.0;
    // The statistics lines need at least one counted pixel.
    if (result.pixelCount > 0)
        text.format("Mean=%.2f SD=%.2f\n\rMax=%.f Min=%.f\n\rArea=%.1fcm^2", result.mean, result.standardDeviation,
                    result.maximum, result.minimum, areaCm2);
    else
        text.format("Area=%.1fcm^2", areaCm2);
    return text;
}
