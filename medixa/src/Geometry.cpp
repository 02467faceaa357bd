/*
 * Maps points between image pixel coordinates and patient coordinates on the plane given by an
 * image's position, row and column direction cosines and pixel spacing, and gives the plane's unit
 * normal. The double versions do the work; the GXPointF and GXPoint3F overloads convert to double,
 * call them, and narrow the results back to float. Every entry point first checks the plane with
 * HasPlane, and the two mappings also check the spacing with HasSpacing.
 */
#include "GXDcmUtil.h"

#include <cmath>

namespace {

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Row and column direction cosines that span a plane.
bool HasPlane(const GXDcmImageProject& plane)
{
    const double* row = plane.orientation;
    const double* column = plane.orientation + 3;
    const double rr = Dot(row, row), cc = Dot(column, column), rc = Dot(row, column);
    // The Gram determinant rr*cc - rc*rc equals the squared length of row x column. Compared
    // against rr*cc, it requires the squared sine of the angle between them to exceed 1e-12, so
    // zero-length or parallel cosines fail at any scale.
    return rr > 0 && cc > 0 && rr * cc - rc * rc > 1e-12 * rr * cc;
}

bool HasSpacing(const GXDcmImageProject& plane)
{
    return plane.spacing[0] > 0 && plane.spacing[1] > 0 && std::isfinite(plane.spacing[0]) &&
           std::isfinite(plane.spacing[1]);
}

} // namespace

// P = S + X * spacing between columns * column + Y * spacing between rows * row, with X the
// row direction (along a row, as the column index grows) and Y the column direction.
bool GXDcmUtil::ImageToPatientCoords(const GXDcmImageProject& plane, const double image[2], double patient[3])
{
    if (!image || !patient || !HasPlane(plane) || !HasSpacing(plane))
        return false;
    // spacing[0] is the distance between rows and scales Y; spacing[1] is the distance between
    // columns and scales X. Example: spacing {0.5, 0.8}, cosines (1,0,0) and (0,1,0), position at
    // the origin and image point (10, 4) give along 8 and down 2, so the patient point is (8, 2,
    // 0).
    const double along = image[0] * plane.spacing[1];
    const double down = image[1] * plane.spacing[0];
    for (int i = 0; i < 3; ++i)
        patient[i] = plane.position[i] + plane.orientation[i] * along + plane.orientation[3 + i] * down;
    return true;
}

// The inverse for the point's projection onto the plane: solves the 2 x 2 normal equations,
// so that direction cosines need not be exactly orthonormal.
bool GXDcmUtil::PatientToImageCoords(const GXDcmImageProject& plane, const double patient[3], double image[2])
{
    if (!image || !patient || !HasPlane(plane) || !HasSpacing(plane))
        return false;
    const double* row = plane.orientation;
    const double* column = plane.orientation + 3;
    const double d[3] = {patient[0] - plane.position[0], patient[1] - plane.position[1], patient[2] - plane.position[2]};
    const double rr = Dot(row, row), cc = Dot(column, column), rc = Dot(row, column);
    const double rd = Dot(row, d), cd = Dot(column, d);
    const double determinant = rr * cc - rc * rc;
    // Cramer's rule on [rr rc; rc cc] [along; down] = [rd; cd], where HasPlane keeps the
    // determinant positive. The earlier example's d = (8,2,0) gives rd 8 and cd 2, then along 8
    // and down 2, and so image (10, 4).
    const double along = (rd * cc - cd * rc) / determinant;
    const double down = (cd * rr - rd * rc) / determinant;
    image[0] = along / plane.spacing[1];
    image[1] = down / plane.spacing[0];
    return true;
}

bool GXDcmUtil::ImageToPatientCoords(const GXDcmImageProject& plane, const GXPointF& image, GXPoint3F& patient)
{
    const double in[2] = {image.x, image.y};
    double out[3];
    if (!ImageToPatientCoords(plane, in, out))
        return false;
    patient = GXPoint3F{float(out[0]), float(out[1]), float(out[2])};
    return true;
}

bool GXDcmUtil::PatientToImageCoords(const GXDcmImageProject& plane, const GXPoint3F& patient, GXPointF& image)
{
    const double in[3] = {patient.x, patient.y, patient.z};
    double out[2];
    if (!PatientToImageCoords(plane, in, out))
        return false;
    image = GXPointF{float(out[0]), float(out[1])};
    return true;
}

bool GXDcmUtil::ImageNormalVector(const GXDcmImageProject& plane, GXPoint3F& normal)
{
    double out[3];
    if (!ImageNormalVector(plane, out))
        return false;
    normal = GXPoint3F{float(out[0]), float(out[1]), float(out[2])};
    return true;
}

bool GXDcmUtil::ImageNormalVector(const GXDcmImageProject& plane, double normal[3])
{
    if (!normal || !HasPlane(plane))
        return false;
    const double* r = plane.orientation;
    const double* c = plane.orientation + 3;
    const double n[3] = {r[1] * c[2] - r[2] * c[1], r[2] * c[0] - r[0] * c[2], r[0] * c[1] - r[1] * c[0]};
    // The length is non-zero because HasPlane rejects parallel cosines, so the division is
    // defined.
    const double length = std::sqrt(Dot(n, n));
    for (int i = 0; i < 3; ++i)
        normal[i] = n[i] / length;
    return true;
}
