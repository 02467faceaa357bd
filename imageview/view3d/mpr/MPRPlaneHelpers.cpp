#include "MPRBuilder.h"

#include "view3d/common/CopyAttributes.h"

#include "GXGraphicData.h"

#include <GXDcmFile.h>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The attributes a synthetic image takes from its source series.
const unsigned long headerTags[] = {
    0x00080005, // Specific Character Set
    0x00100010, // Patient's Name
    0x0020000D, // Study Instance UID
    0x00101010, // Patient's Age
    0x00100040, // Patient's Sex
    0x00100020, // Patient ID
    0x00080080, // Institution Name
    0x00080070, // Manufacturer
    0x00080060, // Modality
    0x00281051, // Window Width
    0x00281050, // Window Center
};

} // namespace

bool MPRBuilder::CopyHeader(GXDcmFile* source, GXDcmFile* target)
{
    return CopyAttributes(source, target, headerTags, std::size(headerTags));
}

void NormalizeWithEpsilon(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) + 1e-6;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

void NormalizeSlicePlane(const GXSlicesParam& in, GXSlicesParam& out)
{
    out = in;
    double* row = out.axis;
    double* column = out.planeNormal;
    if (std::fabs(column[0]) > std::fabs(row[0]))
        for (int i = 0; i < 3; ++i)
            std::swap(row[i], column[i]);
    if (row[0] < 0)
        for (int i = 0; i < 3; ++i)
            row[i] = -row[i];
    const bool yDecides = std::fabs(column[1]) > std::fabs(column[2]);
    if ((yDecides && column[1] < 0) || (!yDecides && column[2] > 0))
        for (int i = 0; i < 3; ++i)
            column[i] = -column[i];
}
