#pragma once
// The mapping between patient points and window points of a shown MPR plane, worked
// out from the plane's DICOM geometry and the fitted rectangle of the window: a plane of
// c columns and r rows at zoom 1 fills the inner rectangle W x H at the scale
// s = min(W / c, H / r), centred; image point (column, row) (c / 2, r / 2) lies at the
// rectangle's middle.
#include "view3d/mpr/GXImageObjectEx.h"

#include <GXPoint.h>

#include <algorithm>

struct PlaneProjection
{
    double position[3], rowDir[3], colDir[3], spacing[2];
    double columns, rows;
    double left, top, width, height;

    PlaneProjection(GXImageObjectEx& plane, RECT inner)
    {
        const double* orientation = plane.GetImageOrientationPatient();
        for (int a = 0; a < 3; ++a) {
            position[a] = plane.GetImagePositionPatient()[a];
            rowDir[a] = orientation[a];
            colDir[a] = orientation[3 + a];
        }
        spacing[0] = plane.GetPixelSpacing()[0];
        spacing[1] = plane.GetPixelSpacing()[1];
        columns = plane.GetColumns();
        rows = plane.GetRows();
        left = inner.left;
        top = inner.top;
        width = inner.right - inner.left;
        height = inner.bottom - inner.top;
    }

    double Scale() const { return std::min(width / columns, height / rows); }

    GXPointF ToWindow(const double p[3]) const
    {
        double column = 0, row = 0;
        for (int a = 0; a < 3; ++a) {
            column += (p[a] - position[a]) * rowDir[a] / spacing[1];
            row += (p[a] - position[a]) * colDir[a] / spacing[0];
        }
        return GXPointF{float(left + width / 2 + (column - columns / 2) * Scale()),
                        float(top + height / 2 + (row - rows / 2) * Scale())};
    }

    void ToPatient(double x, double y, double p[3]) const
    {
        const double column = (x - left - width / 2) / Scale() + columns / 2;
        const double row = (y - top - height / 2) / Scale() + rows / 2;
        for (int a = 0; a < 3; ++a)
            p[a] = position[a] + column * spacing[1] * rowDir[a] + row * spacing[0] * colDir[a];
    }
};
