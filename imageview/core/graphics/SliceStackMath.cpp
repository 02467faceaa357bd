/*
 * Computes the patient-space geometry of a slice stack from image points on its plane. ToPatient
 * and ToImage map points through GXDcmUtil and also reject non-finite results. LayOutSliceStack
 * builds a whole stack from two points; DragStackEnd and DragStackSide change its extent or side
 * from the pointer, and RotateStack turns the stack as it was at the press. Directions within a
 * small tolerance of a patient axis are snapped onto it.
 */
#include "SliceStackMath.h"

#include "Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool ToPatient(const GXDcmImageProject& plane, GXPointF image, Vector3& patient)
{
    const double in[2] = {image.x, image.y};
    double out[3];
    if (!GXDcmUtil::ImageToPatientCoords(plane, in, out))
        return false;
    patient = Vector3::From(out);
    // A degenerate plane can map to NaN or infinity; such points are refused.
    return std::isfinite(patient.x) && std::isfinite(patient.y) && std::isfinite(patient.z);
}

bool ToImage(const GXDcmImageProject& plane, Vector3 patient, double image[2])
{
    const double in[3] = {patient.x, patient.y, patient.z};
    return GXDcmUtil::PatientToImageCoords(plane, in, image) && std::isfinite(image[0]) && std::isfinite(image[1]);
}

// One slice per full spacing of the distance, plus the first.
uint16_t SliceCount(double distance, double spacing)
{
    // 12 mm at 5 mm spacing gives floor(3.4) = 3 slices, at 0, 5 and 10 mm; distance 0 gives 1,
    // and the clamp keeps the count within 1 to 65535.
    const double count = std::floor(distance / spacing + 1.0);
    return uint16_t(std::clamp(count, 1.0, double(UINT16_MAX)));
}

Vector3 Snapped(Vector3 direction, double tolerance)
{
    double v[3];
    direction.To(v);
    SnapToAxis(v, tolerance);
    return Vector3::From(v);
}

} // namespace

void SnapToAxis(double direction[3], double tolerance)
{
    // Axes are tried x, y, z and + before -, and the first match wins; (0.9995, 0.0316, 0) at
    // tolerance 0.002 becomes (1, 0, 0).
    for (int i = 0; i < 3; ++i)
        for (double sign : {1.0, -1.0})
            if (std::fabs(direction[i] - sign) < tolerance) {
                direction[0] = direction[1] = direction[2] = 0.0;
                direction[i] = sign;
                return;
            }
}

int MinimumSliceFov(const GXDcmImageProject& plane)
{
    // Row spacing 0.4 gives 0.8, cut to 0 and raised to 1; 1.5 gives 3. The 1e6 cap keeps the int
    // conversion in range.
    return std::max(1, int(std::min(2.0 * plane.spacing[0], 1e6)));
}

bool LayOutSliceStack(const GXDcmImageProject& plane, GXPointF first, GXPointF second, GXSlicesParam& stack)
{
    Vector3 p0, p1;
    if (!ToPatient(plane, first, p0) || !ToPatient(plane, second, p1))
        return false;
    const Vector3 row = Vector3::From(plane.orientation);
    const Vector3 column = Vector3::From(plane.orientation + 3);
    const double distance = (p1 - p0).Length();

    Vector3 direction = p1 - p0;
    // A drag shorter than one spacing, or of length zero, stacks along the image's column
    // direction.
    if (stack.spacing > distance || !Normalize(direction)) {
        direction = column;
        if (!Normalize(direction))
            return false;
    }
    direction = Snapped(direction, 0.002);
    Vector3 normal = Cross(row, column);
    if (!Normalize(normal))
        return false;
    // The slice line runs in the image plane across the stacking direction.
    Vector3 axis = Cross(direction, normal);
    if (!Normalize(axis))
        return false;

    const double rowSpacing = plane.spacing[0];
    // Raised before the count is taken, so the count uses the raised spacing.
    stack.thickness = std::max(stack.thickness, rowSpacing);
    stack.spacing = std::max(stack.spacing, rowSpacing);
    stack.fov = std::max(stack.fov, int32_t(MinimumSliceFov(plane)));
    stack.count = SliceCount(distance, stack.spacing);
    p0.To(stack.start);
    normal.To(stack.planeNormal);
    axis.To(stack.axis);
    direction.To(stack.stackDirection);
    return true;
}

bool DragStackEnd(const GXDcmImageProject& plane, GXPointF now, GXSlicesParam& stack)
{
    double startOnImage[2];
    Vector3 start, end;
    // The negated test also refuses a NaN spacing. Start is projected onto the image and back so
    // that the distance to the pointer is measured in the image plane.
    if (!(stack.spacing > 0.0) || !ToImage(plane, Vector3::From(stack.start), startOnImage) ||
        !ToPatient(plane, GXPointF{float(startOnImage[0]), float(startOnImage[1])}, start) ||
        !ToPatient(plane, now, end))
        return false;
    const uint16_t count = SliceCount((end - start).Length(), stack.spacing);
    // A drag that gives one slice keeps the old direction and axis; only the count falls to 1.
    if (count > 1) {
        Vector3 direction = end - start;
        Normalize(direction);
        direction = Snapped(direction, 0.001);
        Vector3 axis = Cross(direction, Vector3::From(stack.planeNormal));
        if (!Normalize(axis))
            return false;
        direction.To(stack.stackDirection);
        axis.To(stack.axis);
    }
    stack.count = count;
    return true;
}

bool DragStackSide(const GXDcmImageProject& plane, GXPointF now, GXSlicesParam& stack)
{
    Vector3 pointer;
    if (!ToPatient(plane, now, pointer))
        return false;
    const double side = 2.0 * std::fabs(Dot(Vector3::From(stack.start) - pointer, Vector3::From(stack.axis)));
    // A pointer 40 mm off the centre line gives fov 80; the side is capped at 1e6 before the int
    // conversion.
    stack.fov = std::max(int32_t(std::min(side, 1e6)), int32_t(MinimumSliceFov(plane)));
    return true;
}

bool RotateStack(const GXDcmImageProject& plane, const GXSlicesParam& saved, GXPointF down, GXPointF now,
                 GXSlicesParam& stack)
{
    const Vector3 start = Vector3::From(saved.start);
    // Integer half of the saved fov, at least 1: fov 101 reaches 50 mm.
    const double reach = std::max(saved.fov / 2, 1);
    double a[2], b[2];
    if (!ToImage(plane, start, a) || !ToImage(plane, start + Vector3::From(saved.axis) * reach, b))
        return false;
    // The turn (with a scale) that takes the press onto the pointer, about a, as the
    // complex quotient (now - a) / (down - a).
    const double wdx = down.x - a[0], wdy = down.y - a[1];
    const double wnx = now.x - a[0], wny = now.y - a[1];
    const double square = wdx * wdx + wdy * wdy;
    if (!(square > 0.0))
        return false;
    // With a at the origin, down (10, 0) and now (0, 10): square 100, sine 1, cosine 0, a quarter
    // turn. A pointer twice as far also scales the pair by 2; Normalize below drops that scale.
    const double sine = (wdx * wny - wnx * wdy) / square;
    const double cosine = (wdx * wnx + wdy * wny) / square;
    const double vx = b[0] - a[0], vy = b[1] - a[1];
    const GXPointF turned{float(a[0] + cosine * vx - sine * vy), float(a[1] + sine * vx + cosine * vy)};
    Vector3 centre, end;
    if (!ToPatient(plane, GXPointF{float(a[0]), float(a[1])}, centre) || !ToPatient(plane, turned, end))
        return false;
    Vector3 axis = end - centre;
    if (!Normalize(axis))
        return false;
    axis = Snapped(axis, 0.001);
    // The stacking direction is rebuilt from the saved normal so it stays square to the new axis;
    // start, count and fov are left as they are.
    const Vector3 direction = Cross(Vector3::From(saved.planeNormal), axis);
    axis.To(stack.axis);
    direction.To(stack.stackDirection);
    return true;
}
